#include "platform/core/strings.h"
#include "server/call.h"

namespace orvalen {
namespace {

const MasterQuest& RequestedQuest(const Call& call) {
  const MasterQuest& quest = call.GetRow(call.tables.MasterQuest, "QuestID");
  Require(quest.Type != "Daily");
  return quest;
}

// Most progress is counted on the device alone. A cleared dungeon is on the server's own record.
bool IsDone(const MasterQuest& quest, const UserInfo& user) {
  if (quest.GetQuestState(user) != EQuestState::Cleared) {
    return false;
  }
  return quest.CheckType != "CheckDungeonCleared" ||
         user.GetClearRecord(ParseInt(quest.Condition1)) >= 0;
}

void Leave(UserInfo& user, const MasterQuest& quest, int value) {
  quest.SetQuestStateValue(user, value);
  std::erase(user.AcceptedQuests, quest.ID);
}

}  // namespace

// These three are tried again when their reply is lost, so asking twice succeeds twice.

CLOUD_FUNCTION(StartQuest) {
  const MasterQuest& quest = RequestedQuest(call);
  if (quest.GetQuestStateValue(call.user) < 0) {
    Require(quest.GetQuestState(call.user) == EQuestState::Open, "QUEST_NOT_OPEN");
    quest.SetQuestStateValue(call.user, 0);
    call.user.AcceptedQuests.push_back(quest.ID);
  }
}

CLOUD_FUNCTION(FinishQuest) {
  const MasterQuest& quest = RequestedQuest(call);
  if (quest.GetQuestState(call.user) != EQuestState::Finished) {
    Require(IsDone(quest, call.user), "QUEST_NOT_CLEARED");
    Leave(call.user, quest, QUEST_FINISH_VALUE);
    for (const GeneralReward& reward : quest.Rewards) {
      call.Grant(reward, "REWARD_QUEST");
    }
    call.LogAction("FinishQuest", {{"QuestID", quest.ID}});
  }
  call.SendPlayer();
}

CLOUD_FUNCTION(DiscardQuest) {
  const MasterQuest& quest = RequestedQuest(call);
  Require(quest.GetQuestState(call.user) != EQuestState::Finished);
  Leave(call.user, quest, QUEST_INIT_VALUE);
}

}  // namespace orvalen
