// The player's timers, and what has been cleared, achieved and collected.

#include <algorithm>

#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "platform/core/error.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The fallback takes no part in deducing T, so a plain 0 also works for a list of int64_t.
template <class T>
T EntryOr(const std::vector<T>& list, int index, std::type_identity_t<T> fallback) {
  return index >= 0 && index < std::ssize(list) ? list[index] : fallback;
}

// Storing at index 5 of a three-entry list grows it to six and fills 3 and 4 with the padding. A
// negative index skips the resize and makes at() throw.
template <class T>
void StorePadded(std::vector<T>& list, int index, T value, std::type_identity_t<T> padding) {
  if (index >= std::ssize(list)) {
    list.resize(index + 1, padding);
  }
  list.at(index) = value;
}

}  // namespace

void UserInfo::UpdateUserStatTimer() {
  UpdateUserStamina();
  UpdateUserElixir();
}

void UserInfo::UpdateUserStamina() {
  const int interval = MasterTable::Instance().Constants().StaminaChargeTimeByMinute;
  const int due =
      TruncateToInt((Util::GetServerTime() - LastStaminaSpent).TotalMinutes() / interval);
  const int gained = std::min(due, MaxStamina - Stamina);
  if (gained > 0) {
    Stamina += gained;
    // Only the time paid out as whole points is used up: with an interval of 5, 17 minutes give 3
    // points and move the mark by 15, leaving 2 minutes towards the next point.
    LastStaminaSpent = LastStaminaSpent.AddMinutes(static_cast<double>(gained) * interval);
  }
}

void UserInfo::UpdateUserElixir() {
  // Leaving early while full keeps OnElixirFull to the one update that reaches the maximum.
  if (ExpElixir >= MaxExpElixir) {
    return;
  }
  const DateTime now = Util::GetServerTime();
  ExpElixir = std::min(MaxExpElixir,
                       ExpElixir + RechargeElixirPerHour * (now - LastElixirUpdated).TotalHours());
  // Fractions are kept in ExpElixir, so the mark can move to now without losing time: at 2.5 per
  // hour, 30 minutes add 1.25.
  LastElixirUpdated = now;
  if (ExpElixir >= MaxExpElixir) {
    GameContext::Current().OnElixirFull();
  }
}

bool UserInfo::IsDoubleMember() const {
  const DateTime now = Util::GetServerTime();
  return (DiamondMemberDate > now) + (ChainLoginBoostDate > now) + (GoldMemberDate > now) >= 2;
}

bool UserInfo::CheckNewUserPresent() const {
  return MasterTable::Instance().NewUserPresent.Has(NewUserPresentDay - 1) &&
         !Util::IsServerToday(NewUserPresentTakenDate);
}

int UserInfo::GetElementalGemCnt(CardAttribute element) const {
  switch (element) {
    case CardAttribute::Fire:
      return FireGem;
    case CardAttribute::Water:
      return WaterGem;
    case CardAttribute::Earth:
      return EarthGem;
    default:
      return SuperGem;
  }
}

int UserInfo::GetClearRecord(int dungeonID) const {
  // A negative ID yields 0, unlike the -1 of a dungeon without a record.
  return dungeonID < 0 ? 0 : EntryOr(ClearRecord, dungeonID, -1);
}

int UserInfo::GetDungeonStarRecord(int dungeonID) const {
  return EntryOr(DungeonStarRecord, dungeonID, 0);
}

int UserInfo::GetLastDungeon() const {
  const MasterTable& tables = MasterTable::Instance();
  int lastOrder = -1;
  // The walk goes by ID, so the cleared story dungeon with the highest ID sets lastOrder, and it
  // ends at the first ID that the table lacks.
  for (int id = 0; id < std::ssize(ClearRecord) && tables.MasterDungeon.Has(id); ++id) {
    if (ClearRecord[id] < 0) {
      continue;
    }
    const MasterDungeon& dungeon = tables.MasterDungeon[id];
    const MasterChapter& chapter = tables.MasterChapter[dungeon.ChapterID];
    if (chapter.Enabled && chapter.ChapterType == MasterChapter::kStoryType) {
      lastOrder = dungeon.Order;
    }
  }
  // After Order 4 this looks for 5, then settles for 4. With nothing cleared, lastOrder is -1 and
  // the search starts at 0.
  for (const int order : {lastOrder + 1, lastOrder}) {
    if (const MasterDungeon* dungeon = tables.MasterDungeon.Find(
            [order](const auto& row) { return row.Enabled && row.Order == order; })) {
      return dungeon->ID;
    }
  }
  throw Error("Design table MasterDungeon has no enabled row with Order {}", lastOrder + 1);
}

int UserInfo::GetLastChapterID() const {
  const Table<MasterDungeon>& dungeons = MasterTable::Instance().MasterDungeon;
  return dungeons[std::min(GetLastDungeon(), dungeons.size() - 1)].ChapterID;
}

int UserInfo::GetLastChapterNumber() const {
  return MasterTable::Instance().MasterChapter[GetLastChapterID()].ChapterNumber;
}

// A null chapter counts as cleared, and so does one without dungeons; otherwise each dungeon needs
// at least one star.
bool UserInfo::CheckChapterClear(const MasterChapter* chapter) const {
  return !chapter || std::ranges::all_of(chapter->Dungeons,
                                         [this](int id) { return GetDungeonStarRecord(id) > 0; });
}

bool UserInfo::CheckChapterClear(const OpenCondition* condition) const {
  if (!condition || condition->ChapterNumber < 1) {
    return true;
  }
  // A chapter number that no row has gives null, which the other overload takes as cleared.
  return CheckChapterClear(MasterTable::Instance().MasterChapter.Find(
      [condition](const auto& row) { return row.ChapterNumber == condition->ChapterNumber; }));
}

int64_t UserInfo::GetAchieveProgress(int id) const {
  return EntryOr(AchievementProgress, id, 0);
}

void UserInfo::SetAchieveProgress(int id, int64_t progress) {
  StorePadded(AchievementProgress, id, progress, 0);
}

std::vector<const MasterQuest*> UserInfo::GetAllQuests() const {
  std::vector<const MasterQuest*> quests;
  for (const int questID : AcceptedQuests) {
    quests.push_back(&MasterTable::Instance().MasterQuest[questID]);
  }
  for (const UserDailyQuest& quest : DailyQuestList) {
    quests.push_back(&quest);
  }
  return quests;
}

EQuestState UserInfo::GetQuestState(int questID) const {
  const Table<MasterQuest>& quests = MasterTable::Instance().MasterQuest;
  if (!quests.Has(questID)) {
    return EQuestState::Upcoming;
  }
  const MasterQuest& quest = quests[questID];
  const int value = GetQuestStateValue(questID);
  // Values from 0 up count progress: with Repeat 3, a value of 2 is Accepted and 3 is Cleared.
  // Among negative values, any but the finish marker leaves the answer to IsOpen.
  if (value >= 0) {
    return value < quest.Repeat ? EQuestState::Accepted : EQuestState::Cleared;
  }
  if (value == QUEST_FINISH_VALUE) {
    return EQuestState::Finished;
  }
  return quest.IsOpen(*this) ? EQuestState::Open : EQuestState::Upcoming;
}

int UserInfo::GetQuestStateValue(int questID) const {
  return EntryOr(QuestState, questID, QUEST_INIT_VALUE);
}

void UserInfo::SetQuestStateValue(int questID, int value) {
  // The padding equals what GetQuestStateValue returns for a missing entry, so growing the list
  // changes no other quest. Zeros would read as progress already begun.
  StorePadded(QuestState, questID, value, QUEST_INIT_VALUE);
}

}  // namespace orvalen
