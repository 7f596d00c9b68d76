/*
 * Moves the player's quests forward from two sources: events, which add to a count, and values
 * measured from the player's data, which replace a lower one. The event overloads reduce their
 * arguments to two condition lists and meet in one overload, which splits story from daily quests
 * and has CountQuestEvent treat each group. SetLocalCount writes the local record and the player's
 * quest state together, so that they agree. The lists of quests advanced by the last attack live
 * on between calls and keep pairs of attacks from overlapping.
 */
#include <algorithm>

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "data/battle/card_combination_info.h"
#include "data/quest_counting.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

// Borrows the caller's condition lists, so it must not outlive the call that made it.
struct GameManager::QuestEvent {
  std::string_view checkType;
  int addCount;
  const Conditions& condition1;
  const Conditions& condition2;
};

namespace {

using Conditions = GameManager::Conditions;

// An unset text gives an empty list, which is not the same as a list holding one empty text.
Conditions ListOf(std::string_view text, bool isSet) {
  return isSet ? Conditions{std::string(text)} : Conditions();
}

// The pointer leads into the vector and is good only until the vector grows.
template <class Record>
Record* FindRecord(std::vector<Record>& records, int questID) {
  const auto found = std::ranges::find(records, questID, &Record::ID);
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

Conditions GameManager::ToStrList(const Combos& combos) {
  Conditions kinds;
  for (const CardCombinationInfo& combo : combos) {
    kinds.push_back(EnumName(combo.Type));
  }
  return kinds;
}

void GameManager::OnQuestEvent(std::string_view checkType, int addCount,
                               std::string_view condition1, std::string_view condition2) {
  OnQuestEvent(checkType, addCount, ListOf(condition1, !Util::IsNullOrEmptyOrNone(condition1)),
               ListOf(condition2, !Util::IsNullOrEmptyOrNone(condition2)));
}

void GameManager::OnQuestEvent(std::string_view checkType, int addCount,
                               std::string_view condition1, const Conditions& condition2) {
  // Only an empty text counts as unset here, while the overload above also drops what
  // IsNullOrEmptyOrNone recognizes.
  OnQuestEvent(checkType, addCount, ListOf(condition1, !condition1.empty()), condition2);
}

void GameManager::OnQuestEvent(std::string_view checkType, int addCount, const Combos& combos) {
  OnQuestEvent(checkType, addCount, ToStrList(combos), Conditions());
}

void GameManager::OnQuestEvent(std::string_view checkType, int addCount,
                               std::span<const Combos> comboHistory) {
  // The newest attack is last: with three in the history, 0 reads index 2 and 1 reads index 1. The
  // size check keeps the unsigned subtraction from wrapping and gives an empty list when there was
  // no such attack.
  const auto attacksAgo = [&](size_t back) {
    return back < comboHistory.size() ? ToStrList(comboHistory[comboHistory.size() - 1 - back])
                                      : Conditions();
  };
  OnQuestEvent(checkType, addCount, attacksAgo(0), attacksAgo(1));
}

void GameManager::OnQuestEvent(std::string_view checkType, int addCount,
                               const Conditions& condition1, const Conditions& condition2) {
  // A replay repeats a battle already fought, so its events must not count again.
  if (GameView::gv && GameView::gv->replaying) {
    return;
  }
  std::vector<const MasterQuest*> story;
  std::vector<const MasterQuest*> daily;
  for (const MasterQuest* quest : user.GetAllQuests()) {
    (IsDaily(*quest) ? daily : story).push_back(quest);
  }
  const QuestEvent event{checkType, addCount, condition1, condition2};
  // Both groups are counted before the results are joined; calling them inside the || would skip
  // the daily quests whenever a story quest counted. Listeners also get one update instead of two.
  const bool storyCounted = CountQuestEvent(story, ignoreQuests, event);
  const bool dailyCounted = CountQuestEvent(daily, ignoreDailyQuests, event);
  if (storyCounted || dailyCounted) {
    RadioStation::UserDataUpdated(user);
  }
}

bool GameManager::CountQuestEvent(const std::vector<const MasterQuest*>& quests,
                                  std::vector<int>& ignored, const QuestEvent& event) {
  bool counted = false;
  // Collects the continuous-attack quests that this event advances. If attacks A and B advance
  // such a quest, B and C cannot, but C and D can again.
  std::vector<int> advanced;
  for (const MasterQuest* quest : quests) {
    // The attack that completed one pair cannot also begin the next.
    const bool overlaps = quest->IsContinuousAttack() && Contains(ignored, quest->ID);
    if (quest->CheckOnServer || quest->CheckType != event.checkType || overlaps ||
        !QuestCounting::Accepts(*quest, event.condition1, event.condition2)) {
      continue;
    }
    const int before = quest->GetQuestStateValue(user);
    const LocalQuestState* record = FindLocalRecord(*quest);
    // The local record wins over the state value when there is one. Without it a negative state
    // counts as 0, so -1 with an addCount of 1 gives 1.
    const int count = (record ? record->Count : std::max(before, 0)) + event.addCount;
    SetLocalCount(*quest, count);
    // Healing adds up all through a battle, so only its completion is announced.
    if (before < count && before < quest->Repeat &&
        (quest->CheckType != "AccHeal" || count >= quest->Repeat)) {
      // A quest that was already complete goes on counting without a toast. For AccHeal with a
      // Repeat of 100, going from 60 to 90 is silent and from 90 to 110 is announced.
      ToastQuest(*quest, count);
    }
    if (quest->IsContinuousAttack()) {
      advanced.push_back(quest->ID);
    }
    counted = true;
  }
  // Each attack replaces the list, even with an empty one, so a quest is barred for one attack
  // only. Other kinds of event leave it alone and so do not break up a pair.
  if (event.checkType == "Attack" && !quests.empty()) {
    ignored = std::move(advanced);
  }
  return counted;
}

bool GameManager::IsDaily(const MasterQuest& quest) {
  return dynamic_cast<const UserDailyQuest*>(&quest) != nullptr;
}

// Story and daily records are kept in separate lists, so equal ids do not collide. Null means that
// nothing has been recorded yet.
LocalQuestState* GameManager::FindLocalRecord(const MasterQuest& quest) {
  return IsDaily(quest) ? FindRecord(userInfoInternal.mLocalDailyQuestState, quest.ID)
                        : FindRecord(userInfoInternal.mLocalQuestState, quest.ID);
}

void GameManager::SetLocalCount(const MasterQuest& quest, int count) {
  LocalQuestState* record = FindLocalRecord(quest);
  if (!record) {
    // Adding a record may move the others in memory, so a pointer from an earlier FindLocalRecord
    // must not be used after this.
    record = IsDaily(quest) ? &userInfoInternal.mLocalDailyQuestState.emplace_back()
                            : &userInfoInternal.mLocalQuestState.emplace_back();
  }
  record->ID = quest.ID;
  record->Count = count;
  quest.SetQuestStateValue(user, count);
}

void GameManager::UpdateLocalQuestState() {
  for (const MasterQuest* quest : user.GetAllQuests()) {
    // Quests without a measured value are skipped here and move only through events.
    if (const std::optional<int> count = QuestCounting::Measured(*quest, user)) {
      UpdateLocalQuestState(*quest, *count);
    }
  }
}

void GameManager::UpdateLocalQuestState(const MasterQuest& mq, int count) {
  const int before = mq.GetQuestStateValue(user);
  // A measured value can only raise the count, so a drop in what is measured takes no progress
  // back.
  if (before >= count) {
    return;
  }
  SetLocalCount(mq, count);
  RadioStation::UserDataUpdated(user);
  // With a Repeat of 5, going from 3 to 7 is announced, while going from 5 to 7 is only stored.
  if (before < mq.Repeat) {
    ToastQuest(mq, count);
  }
}

}  // namespace orvalen
