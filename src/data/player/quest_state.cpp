/*
 * Works out the state of daily quests and finds the design row behind locally counted progress.
 * Daily quests are looked up by ID in a player's own list, because each entry there is design row
 * and progress in one, while other quests come from the master table.
 */
#include "data/player/quest_state.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(UserDailyQuest, BASE(MasterQuest), FIELD(Discardable), FIELD(Count),
        FIELD(DiscardableCount), FIELD(Rewarded));

REFLECT(LocalQuestState, FIELD(ID), FIELD(Count));

REFLECT(LocalDailyQuestState, BASE(LocalQuestState));

std::string UserDailyQuest::GetName() const {
  const std::vector<UserDailyQuest>& quests = CurrentPlayer().DailyQuestList;
  const auto found = std::ranges::find(quests, ID, &UserDailyQuest::ID);
  // The position counts from 1, so the third quest is number 3; a quest that is not in the list
  // gets 0.
  const auto number = found == quests.end() ? 0 : found - quests.begin() + 1;
  return fmt::format("{} - {}", ClientUtil::GetLocalStr("DAILY_QUEST_TITLE"), number);
}

EQuestState UserDailyQuest::GetQuestState(const UserInfo& /*user*/) const {
  // Rewarded is tested first because a claimed quest can still have a full count and would
  // otherwise show as Cleared.
  if (Rewarded) {
    return EQuestState::Finished;
  }
  return Count >= Repeat ? EQuestState::Cleared : EQuestState::Accepted;
}

int UserDailyQuest::GetQuestStateValue(const UserInfo& /*user*/) const {
  return Count;
}

// Writes to the entry in the list of `user`, not to this object, so a copy keeps its old Count. An
// unknown ID changes nothing.
void UserDailyQuest::SetQuestStateValue(UserInfo& user, int value) const {
  const auto quest = std::ranges::find(user.DailyQuestList, ID, &UserDailyQuest::ID);
  if (quest != user.DailyQuestList.end()) {
    quest->Count = value;
  }
}

const MasterQuest* LocalQuestState::GetMasterQuest(const UserInfo& /*user*/) const {
  const Table<MasterQuest>& quests = MasterTable::Instance().MasterQuest;
  return quests.Has(ID) ? &quests[ID] : nullptr;
}

const MasterQuest* LocalDailyQuestState::GetMasterQuest(const UserInfo& user) const {
  const auto quest = std::ranges::find(user.DailyQuestList, ID, &UserDailyQuest::ID);
  // Points into DailyQuestList itself, so the pointer must not be kept across changes to that
  // list.
  return quest == user.DailyQuestList.end() ? nullptr : &*quest;
}

}  // namespace orvalen
