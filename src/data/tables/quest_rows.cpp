/*
 * Decides when a quest is open, puts quests and achievements into words, and advances achievement
 * progress. CheckType drives most of it, because it determines what Condition1, Condition2 and
 * DropInfo mean. SubjectsOf turns them into the two phrases that GetDesc puts into the localized
 * text, and TargetChapter turns them into the chapter whose tag GetUITag returns. A new CheckType
 * may therefore need a branch in both. Names come from MasterTable, which must be loaded first,
 * while progress is read from and written to the UserInfo passed in.
 */
#include "data/tables/quest_rows.h"

#include <algorithm>
#include <optional>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(MasterQuest, BASE(MasterData), FIELD(StartNpc), FIELD(EndNpc), FIELD(ReqLevel),
        FIELD(ReqCardID), FIELD(PrevQuest), FIELD(Type), FIELD(StartEvent), FIELD(IngEvent),
        FIELD(EndEvent), FIELD(BattleEvent), FIELD(CheckOnServer), FIELD(CheckType),
        FIELD(Condition1), FIELD(Condition2), FIELD(Repeat), FIELD(OneBattle), FIELD(Rewards),
        FIELD(DropInfo));

REFLECT(MasterAchievement, BASE(MasterData), FIELD(ConditionType), FIELD(RewardType),
        FIELD(ProcessBy), FIELD(ConditionValue), FIELD(RewardValue), FIELD(Repeat),
        FIELD(Accumulate), FIELD(Order), FIELD(GooglePlay), FIELD(GameCenter));

REFLECT(MasterUserLevel, BASE(MasterData), FIELD(Level), FIELD(Stamina), FIELD(TotalCost),
        FIELD(Exp), FIELD(TotalExp), FIELD(FriendGiftStamina), FIELD(FPForGiveStm));

namespace {

using ClientUtil::GetLocalStr;

// Marks an ID that is not restricted. It must be tested before the ID is used to look up a row.
constexpr int kAny = -1;

bool IsSet(std::string_view text) {
  return !Util::IsNullOrEmptyOrNone(text);
}

// Stays empty when the condition has no known key, since Condition2_To_Str then leaves its output
// alone.
std::string ConditionText(std::string_view condition) {
  std::string text;
  MasterQuest::Condition2_To_Str(condition, text);
  return text;
}

// Where, or from what, an item drops.
std::string DropSourceText(const MaterMonsterDropInfo& drop) {
  // The first restriction that is set wins, from chapter to dungeon to the filters, so a drop with
  // both a chapter and a dungeon is described by its chapter alone.
  if (drop.ChapterID != kAny) {
    return MasterQuest::GetChapterName(drop.ChapterID);
  }
  if (drop.DungeonID != kAny) {
    return MasterQuest::GetDungeonName(drop.DungeonID);
  }
  for (const std::string& filter : {drop.CardAtb, drop.MonsterAtb, drop.Debuff}) {
    if (IsSet(filter)) {
      return GetLocalStr("SCNDT_" + filter);
    }
  }
  return "";
}

std::string MonsterName(int monsterID) {
  return MasterTable::Instance().MasterMonster[monsterID].GetName();
}

// The name of the row whose ID a condition holds; empty when the condition is not set.
std::string NameIfSet(const std::string& condition, std::string (*nameOf)(int)) {
  // The check comes before ParseInt, so an unset condition is never parsed as a number.
  // GetDungeonName and GetChapterName can be passed as nameOf because they are static and take a
  // single int.
  return IsSet(condition) ? nameOf(ParseInt(condition)) : "";
}

// What a quest's description says it is about, and where or how.
struct Subjects {
  std::string what;
  std::string where;
};

// Condition1 is a card ID and Condition2 the number of one of its skills, counted from 1, so "1"
// reads index 0.
Subjects CardSkillSubjects(const MasterQuest& quest) {
  const MasterCard& card = MasterTable::Instance().MasterCard[ParseInt(quest.Condition1)];
  return {GetLocalStr(card.Name), card.GetSkills().at(ParseInt(quest.Condition2) - 1)->GetName()};
}

// The order of the pair matters: the first phrase fills the first place of the localized text and
// the second fills the next. A side with nothing to say is left empty, not dropped, so that the
// places do not shift.
Subjects SubjectsOf(const MasterQuest& quest) {
  const std::string& check = quest.CheckType;
  const std::string& first = quest.Condition1;
  const std::string& second = quest.Condition2;
  if (check == "CheckDungeonCleared") {
    return {"", NameIfSet(first, MasterQuest::GetDungeonName)};
  }
  if (check == "DungeonClear") {
    return {NameIfSet(first, MasterQuest::GetChapterName),
            NameIfSet(second, MasterQuest::GetDungeonName)};
  }
  if (check == "TakeItem") {
    const MaterMonsterDropInfo& drop = quest.DropInfo;
    return {drop.MonsterID == kAny ? "" : MonsterName(drop.MonsterID), DropSourceText(drop)};
  }
  if (check == "KillMonster" || check == "AttackMonster") {
    return {NameIfSet(first, MonsterName), ConditionText(second)};
  }
  if (check == "BattleEventScene") {
    return {"", ConditionText(second)};
  }
  if (check == "Attack" || check == "AfterDiscard") {
    // Condition1 completes the key of a card combination's name; when it is unset the phrase is
    // left out.
    return {IsSet(first) ? GetLocalStr("Combination" + first) : "", ""};
  }
  if (check == "CardSkillLevel") {
    return CardSkillSubjects(quest);
  }
  if (check == "CardSkillLevelByJobCategory" || check == "CardCount") {
    return {GetLocalStr("SCNDT_" + first), ""};
  }
  if (check == "CardLevel") {
    return {GetLocalStr("SCNDT_" + first), GetLocalStr(second)};
  }
  // With any other check the raw conditions go into the text as they are.
  return {first, second};
}

int ChapterOfDungeon(int dungeonID) {
  return MasterTable::Instance().MasterDungeon[dungeonID].ChapterID;
}

// Accepts the key in any letter case by comparing a lowered copy, then reads the number from the
// original text. "DungeonID:12" gives the chapter of dungeon 12, "ChapterID:3" gives 3, and any
// other key gives kAny.
int ChapterOfCondition(std::string_view condition) {
  constexpr std::string_view kDungeon = "dungeonid:";
  constexpr std::string_view kChapter = "chapterid:";
  const std::string lower = ToLower(condition);
  if (lower.starts_with(kDungeon)) {
    return ChapterOfDungeon(ParseInt(condition.substr(kDungeon.size())));
  }
  return lower.starts_with(kChapter) ? ParseInt(condition.substr(kChapter.size())) : kAny;
}

int TargetChapter(const MasterQuest& quest) {
  const std::string& check = quest.CheckType;
  if (check == "TakeItem") {
    const MaterMonsterDropInfo& drop = quest.DropInfo;
    // The dungeon is asked first because it leads to its own chapter; ChapterID is used only when
    // no dungeon is set.
    return drop.DungeonID == kAny ? drop.ChapterID : ChapterOfDungeon(drop.DungeonID);
  }
  if (check == "KillMonster" || check == "AttackMonster" || check == "BattleEventScene") {
    return ChapterOfCondition(quest.Condition2);
  }
  // The dungeon in Condition2 is more exact than the chapter in Condition1, so it has to be tested
  // first.
  if (check == "DungeonClear" && IsSet(quest.Condition2)) {
    return ChapterOfDungeon(ParseInt(quest.Condition2));
  }
  if (check == "DungeonClear" && IsSet(quest.Condition1)) {
    return ParseInt(quest.Condition1);
  }
  if (check == "CheckDungeonCleared" && IsSet(quest.Condition1)) {
    return ChapterOfDungeon(ParseInt(quest.Condition1));
  }
  return kAny;
}

}  // namespace

bool MasterQuest::IsOpen(const UserInfo& user) const {
  const auto isDone = [&user](int questID) {
    // A -1 in PrevQuest counts as done, and an empty list passes as a whole.
    return questID == kAny || user.GetQuestStateValue(questID) == QUEST_FINISH_VALUE;
  };
  return user.Level >= ReqLevel && std::ranges::all_of(PrevQuest, isDone) &&
         (ReqCardID == kAny || user.OwnsMasterCard(ReqCardID));
}

EQuestState MasterQuest::GetQuestState(const UserInfo& user) const {
  return user.GetQuestState(ID);
}

int MasterQuest::GetQuestStateValue(const UserInfo& user) const {
  // A daily group has no count of its own: its value is the number of daily quests already
  // rewarded, so three in the list with two rewarded give 2.
  if (Type == "DailyGroup") {
    return static_cast<int>(
        std::ranges::count(user.DailyQuestList, true, &UserDailyQuest::Rewarded));
  }
  return user.GetQuestStateValue(ID);
}

void MasterQuest::SetQuestStateValue(UserInfo& user, int value) const {
  user.SetQuestStateValue(ID, value);
}

std::string MasterQuest::GetDesc() const {
  if (!IsSet(Desc)) {
    return "";
  }
  const Subjects subjects = SubjectsOf(*this);
  return Format(GetLocalStr(Desc), subjects.what, subjects.where, Repeat);
}

// Adds "(3/5)" to the goal for a count of 3 with Repeat 5, or the clear label once it is done. A
// quest with Repeat below 1 has nothing to count and gets the plain description.
std::string MasterQuest::GetDesc(int curCount, bool forQuestToast) const {
  if (!IsSet(Desc) || Repeat < 1) {
    return GetDesc();
  }
  const bool collects = CheckType == "TakeItem";
  // For an item quest the goal is just the item's name; the full description moves into the
  // how-to-get hint, which toasts omit.
  const std::string goal = collects ? GetLocalStr(DropInfo.RewardType) : GetDesc();
  // The finish value is -99, so it needs its own test: the count comparison would miss it and the
  // quest would show as 0 done.
  if (curCount == QUEST_FINISH_VALUE || curCount >= Repeat) {
    return fmt::format("{} ({})", goal, GetLocalStr("QUEST_CLEAR"));
  }
  const std::string hint =
      collects && !forQuestToast ? Format(GetLocalStr("CODE_HOW_TO_GET_ITEM"), GetDesc()) : "";
  // A count of -1, the initial value, is shown as 0.
  return fmt::format("{} ({}/{}){}", goal, std::max(curCount, 0), Repeat, hint);
}

std::string MasterQuest::GetDungeonName(int dungeonID) {
  const MasterDungeon& dungeon = MasterTable::Instance().MasterDungeon[dungeonID];
  return GetChapterName(dungeon.ChapterID) + " - " + dungeon.GetName();
}

std::string MasterQuest::GetChapterName(int chapterID) {
  const MasterChapter& chapter = MasterTable::Instance().MasterChapter[chapterID];
  return Format(GetLocalStr("CODE_CHAPTER_SIMPLE"), chapter.ChapterNumber) + " " +
         chapter.GetName();
}

void MasterQuest::Condition2_To_Str(std::string_view condition, std::string& text) {
  const std::vector<std::string> parts = Split(condition, ':');
  // Without a colon there is no value to read; parts after the second are ignored.
  if (parts.size() < 2) {
    return;
  }
  if (parts[0] == "CardAtb" || parts[0] == "MonsterAtb") {
    text = GetLocalStr("SCNDT_" + parts[1]);
  } else if (parts[0] == "ChapterID") {
    text = GetChapterName(ParseInt(parts[1]));
  } else if (parts[0] == "DungeonID") {
    text = GetDungeonName(ParseInt(parts[1]));
  }
}

bool MasterQuest::IsContinuousAttack() const {
  return CheckType == "Attack" && IsSet(Condition1) && IsSet(Condition2);
}

std::string MasterQuest::GetUITag() const {
  const int chapterID = TargetChapter(*this);
  // kAny must not reach the table, as it is no chapter's ID.
  return chapterID == kAny ? "" : MasterTable::Instance().MasterChapter[chapterID].UITag;
}

int64_t MasterAchievement::Advance(int64_t progress, int value) const {
  // A ProcessBy other than these three never matches, so the progress stays as it is.
  const bool meets = (ProcessBy == "Equal" && value == ConditionValue) ||
                     (ProcessBy == "Greater" && value > ConditionValue) ||
                     (ProcessBy == "GreaterOrEqual" && value >= ConditionValue);
  // The limit is checked only before adding, so an accumulating row can pass it: with Repeat 10,
  // progress 8 and value 5 the result is 13. Without Accumulate the same event gives 9.
  return progress >= Repeat || !meets ? progress : progress + (Accumulate ? value : 1);
}

std::string MasterAchievement::GetDesc() const {
  return Format(MasterData::GetDesc(), ConditionValue, Repeat);
}

}  // namespace orvalen
