// The town's quests and Pip's errands, through the same cloud functions as the town's screens.

#include <algorithm>

#include "campaign/upkeep.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/lists.h"

namespace orvalen {
namespace {

// The character stands in a place of the town that the player may visit.
bool CanVisit(int npcID, const UserInfo& user) {
  const MasterTable& tables = MasterTable::Instance();
  if (!tables.MasterNPC.Has(npcID)) {
    return false;
  }
  const MasterNPC& npc = tables.MasterNPC[npcID];
  return npc.IsOpen(user) && tables.MasterKingdom.Has(npc.KingdomID) &&
         tables.MasterKingdom[npc.KingdomID].IsOpen(user);
}

// The reply names no quest, so the town marks it taken at once, as the server has.
void TakeQuest(Device& device, int questID) {
  device.Require("StartQuest", {{"QuestID", questID}});
  UserInfo& user = device.user();
  user.SetQuestStateValue(questID, 0);
  if (!Contains(user.AcceptedQuests, questID)) {
    user.AcceptedQuests.push_back(questID);
  }
  device.quests().Measure(user);
}

// Pip deals the day's errands when the player first speaks to him that day.
int FetchErrands(Device& device) {
  const MasterNPC* pip = MasterTable::Instance().MasterNPC.Find(
      [](const MasterNPC& npc) { return npc.Func == "DailyQuest"; });
  if (pip == nullptr || !CanVisit(pip->ID, device.user()) ||
      Util::IsServerToday(device.user().DailyQuestLastGetTime)) {
    return 0;
  }
  device.Require("GetNewDailyQuest");
  device.quests().ForgetErrands();
  return 1;
}

int ClaimErrands(Device& device) {
  int actions = 0;
  for (int index = 0; index < std::ssize(device.user().DailyQuestList); ++index) {
    const UserDailyQuest& quest = device.user().DailyQuestList[index];
    if (!quest.Rewarded && quest.GetQuestState(device.user()) == EQuestState::Cleared) {
      device.Require("ClaimDailyQuestReward", {{"RewardIndex", index}});
      ++actions;
    }
  }
  return actions;
}

bool IsTownQuest(const MasterQuest& quest) {
  return quest.Enabled && (quest.Type == "Main" || quest.Type == "Sub");
}

// Each quest that a character of the town offers is taken, and handed in when it is done.
int TakeAndHandIn(Device& device) {
  int actions = 0;
  for (const MasterQuest& quest : MasterTable::Instance().MasterQuest) {
    const UserInfo& user = device.user();
    if (!IsTownQuest(quest) || !CanVisit(quest.StartNpc, user)) {
      continue;
    }
    if (quest.GetQuestState(user) == EQuestState::Open) {
      TakeQuest(device, quest.ID);
      ++actions;
    }
    if (quest.GetQuestState(device.user()) == EQuestState::Cleared &&
        CanVisit(quest.EndNpc, device.user())) {
      device.Require("FinishQuest", {{"QuestID", quest.ID}});
      ++actions;
    }
  }
  return actions;
}

// The prologue's first row takes its quest and its last hands it in; the town's quests follow it.
int PlayPrologueQuest(Device& device) {
  const int intro = MasterTable::Instance().Constants().IntroQuestID;
  if (device.user().GetQuestState(intro) != EQuestState::Open) {
    return 0;
  }
  TakeQuest(device, intro);
  device.Require("FinishQuest", {{"QuestID", intro}});
  return 2;
}

}  // namespace

int TendQuests(Device& device) {
  int actions = PlayPrologueQuest(device) + FetchErrands(device);
  device.quests().Measure(device.user());
  actions += ClaimErrands(device);
  return actions + TakeAndHandIn(device);
}

}  // namespace orvalen
