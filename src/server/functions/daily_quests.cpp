#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"
#include "server/call.h"

namespace orvalen {
namespace {

// The quests of a day are claimed and changed on that day only: yesterday's list waits for the
// next deal, and refusing leaves it exactly as it was.
UserDailyQuest& RequestedDailyQuest(Call& call, std::string_view indexKey) {
  std::vector<UserDailyQuest>& quests = call.user.DailyQuestList;
  const int index = call.Get<int>(indexKey);
  Require(index >= 0 && index < std::ssize(quests));
  Require(Util::IsServerToday(call.user.DailyQuestLastGetTime), "DAILY_QUEST_EXPIRED");
  return quests[index];
}

// A design row of the daily kind that the player does not hold today.
const MasterQuest* PickReplacement(Call& call) {
  std::vector<const MasterQuest*> free;
  for (const MasterQuest& row : call.tables.MasterQuest) {
    if (row.Type == "Daily" && row.Enabled &&
        std::ranges::find(call.user.DailyQuestList, row.ID, &UserDailyQuest::ID) ==
            call.user.DailyQuestList.end()) {
      free.push_back(&row);
    }
  }
  return free.empty() ? nullptr : call.Pick(free);
}

// Today's list: as many different quests of the daily kind as the design deals, drawn from those
// that are enabled, each with the changes it allows.
std::vector<UserDailyQuest> DealDailyQuests(Call& call) {
  const ConstValue& constants = call.tables.Constants();
  std::vector<const MasterQuest*> pool;
  for (const MasterQuest& row : call.tables.MasterQuest) {
    if (row.Type == "Daily" && row.Enabled) {
      pool.push_back(&row);
    }
  }
  std::vector<UserDailyQuest> dealt;
  while (std::ssize(dealt) < constants.DailyQuestCount && !pool.empty()) {
    const int drawn = call.Roll(pool.size());
    UserDailyQuest quest;
    static_cast<MasterQuest&>(quest) = *pool[drawn];
    quest.DiscardableCount = constants.DailyQuestChangeCount;
    dealt.push_back(quest);
    pool.erase(pool.begin() + drawn);
  }
  return dealt;
}

}  // namespace

// Once a server day. Yesterday's quests, finished or not, give way to today's.
CLOUD_FUNCTION(GetNewDailyQuest) {
  Require(!Util::IsServerToday(call.user.DailyQuestLastGetTime), "DAILY_QUEST_ALREADY_GIVEN");
  std::vector<UserDailyQuest> dealt = DealDailyQuests(call);
  Require(!dealt.empty(), "DAILY_QUEST_NONE_LEFT");
  call.user.DailyQuestList = std::move(dealt);
  call.user.DailyQuestLastGetTime = call.now;
  call.LogAction("GetNewDailyQuest");
  call.SendPlayer();
}

// Each quest pays once; the last of the day to be claimed also pays for finishing them all.
CLOUD_FUNCTION(ClaimDailyQuestReward) {
  UserDailyQuest& quest = RequestedDailyQuest(call, "RewardIndex");
  Require(!quest.Rewarded, "DAILY_QUEST_REWARDED");
  Require(quest.GetQuestState(call.user) == EQuestState::Cleared, "QUEST_NOT_CLEARED");
  quest.Rewarded = true;
  for (const GeneralReward& reward : quest.Rewards) {
    call.Grant(reward, "REWARD_QUEST");
  }
  if (std::ranges::all_of(call.user.DailyQuestList, &UserDailyQuest::Rewarded)) {
    call.Grant({"Cash", call.tables.Constants().DailyQuestAllFinishCash}, "REWARD_DAILY_ALL");
  }
  call.reply.Set("QuestInfo", ToValue(quest));
  call.LogAction("ClaimDailyQuestReward", {{"QuestID", quest.ID}});
  call.SendPlayer();
}

// A quest that is not finished may be changed for another of the day's kind, as often as it
// allows: one that is always discardable costs nothing, otherwise it uses up a change.
CLOUD_FUNCTION(DiscardDailyQuest) {
  UserDailyQuest& quest = RequestedDailyQuest(call, "DiscardIndex");
  Require(!quest.Rewarded && quest.CanDiscard(), "DAILY_QUEST_NOT_CHANGEABLE");
  const MasterQuest* replacement = PickReplacement(call);
  Require(replacement != nullptr, "DAILY_QUEST_NONE_LEFT");
  UserDailyQuest next;
  static_cast<MasterQuest&>(next) = *replacement;
  next.Discardable = quest.Discardable;
  next.DiscardableCount = quest.Discardable ? quest.DiscardableCount : quest.DiscardableCount - 1;
  quest = next;
  call.reply.Set("NewQuestInfo", ToValue(quest));
  call.LogAction("DiscardDailyQuest", {{"QuestID", quest.ID}});
  call.SendPlayer();
}

}  // namespace orvalen
