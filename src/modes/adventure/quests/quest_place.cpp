/*
 * Decides which accepted quests can be advanced at one place in the adventure, and shows a marker
 * with their names. SetData, enabling the component and each user data update heard while enabled
 * all lead to Refresh, which filters the user's quests through IsSuitable. That method turns away
 * quests tagged for another place and then applies the rules of its own UITag. Only NormalDungeon
 * goes on to the Place helpers, which compare chapters, dungeons and monsters from the master
 * tables. There -1 means that nothing is specified, and an empty optional matches nothing.
 */
#include "modes/adventure/quests/quest_place.h"

#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(QuestPlace, FIELD(UITag), FIELD(chapterID), FIELD(dungeonID), FIELD(objQuest),
          FIELD(tooltip));

namespace {

const MasterDungeon& DungeonRow(int id) {
  return MasterTable::Instance().MasterDungeon[id];
}

// A chapter, a dungeon, or with neither the whole story.
struct Place {
  int chapter = -1;
  int dungeon = -1;

  bool IsAnywhere() const { return chapter == -1 && dungeon == -1; }
  bool IsDungeon(std::optional<int> id) const { return dungeon != -1 && id == dungeon; }
  // A dungeon lies in the chapter of its own row: for dungeon 12 with ChapterID 3, LiesIn(3) holds
  // and LiesIn(4) does not.
  bool LiesIn(std::optional<int> chapterID) const {
    return (chapter != -1 && chapterID == chapter) ||
           (dungeon != -1 && chapterID == DungeonRow(dungeon).ChapterID);
  }
  // Needs a chapter or a dungeon, since with neither it would look up chapter -1; the callers test
  // IsAnywhere first. A dungeon takes precedence over a chapter.
  std::vector<int> Dungeons() const {
    return dungeon != -1 ? std::vector{dungeon}
                         : MasterTable::Instance().MasterChapter[chapter].Dungeons;
  }
  bool Includes(std::optional<int> dungeonID) const {
    return dungeonID && Contains(Dungeons(), *dungeonID);
  }
  // Stage monsters are compared by their base ID, so any monster sharing that base counts, and
  // monsterID has to be a base ID to match.
  bool Holds(int monsterID) const {
    return IsAnywhere() || std::ranges::any_of(Dungeons(), [monsterID](int id) {
             return std::ranges::any_of(DungeonRow(id).Stage, [monsterID](const auto& stage) {
               return std::ranges::any_of(stage, [monsterID](int inStage) {
                 return MasterTable::Instance().MasterMonster[inStage].GetBaseID() == monsterID;
               });
             });
           });
  }
};

// The number of a condition such as "ChapterID:3".
std::optional<int> NumberAfter(std::string_view prefix, const std::string& condition) {
  // The prefix must be in lower case, as the condition is lowered before the comparison. With
  // "chapterid:", "ChapterID:3" leaves "3" and gives 3.
  return ToLower(condition).starts_with(prefix) ? TryParseInt(condition.substr(prefix.size()))
                                                : std::nullopt;
}

// A -1 in the drop lifts that restriction, and the remaining ones must all hold. A drop with only
// ChapterID 3 set suits chapter 3 and the dungeons in it. The whole story suits any drop, because
// Holds accepts it too.
bool DropsAt(const Place& place, const MaterMonsterDropInfo& drop) {
  const bool rightDungeon = drop.DungeonID == -1 || place.IsDungeon(drop.DungeonID);
  const bool rightChapter = drop.ChapterID == -1 || place.LiesIn(drop.ChapterID);
  return (place.IsAnywhere() || (rightDungeon && rightChapter)) &&
         (drop.MonsterID == -1 || place.Holds(drop.MonsterID));
}

bool CanFightAt(const Place& place, const MasterQuest& quest) {
  const std::string where = ToLower(quest.Condition2);
  const bool rightDungeon =
      !Contains(where, "dungeonid") || place.IsDungeon(NumberAfter("dungeonid:", where));
  const bool rightChapter =
      !Contains(where, "chapterid") || place.LiesIn(NumberAfter("chapterid:", where));
  // A quest that names no monster suits no place, not even the whole story.
  if (Util::IsNullOrEmptyOrNone(quest.Condition1)) {
    return false;
  }
  // A Condition1 that is not a number can still suit the whole story, but no single chapter or
  // dungeon.
  const std::optional<int> monster = TryParseInt(quest.Condition1);
  return place.IsAnywhere() || (rightDungeon && rightChapter && monster && place.Holds(*monster));
}

bool SuitsStory(const Place& place, const MasterQuest& quest) {
  const std::string& check = quest.CheckType;
  if (check == "TakeItem") {
    return DropsAt(place, quest.DropInfo);
  }
  if (check == "KillMonster" || check == "AttackMonster") {
    return CanFightAt(place, quest);
  }
  // Condition1 is read as a chapter and Condition2 as a dungeon, and one match is enough.
  // IsAnywhere has to come first, because Includes needs a chapter or a dungeon to list.
  if (check == "DungeonClear") {
    return place.IsAnywhere() || place.LiesIn(TryParseInt(quest.Condition1)) ||
           place.Includes(TryParseInt(quest.Condition2));
  }
  if (check == "CheckDungeonCleared") {
    return place.IsAnywhere() || place.Includes(TryParseInt(quest.Condition1));
  }
  if (check == "BattleEventScene") {
    return place.IsAnywhere() || place.LiesIn(NumberAfter("chapterid:", quest.Condition2)) ||
           place.Includes(NumberAfter("dungeonid:", quest.Condition2));
  }
  return false;
}

// IsSuitable rejects these drops, so a quest that could be advanced in any fight marks no place at
// all.
bool DropsAnywhere(const MaterMonsterDropInfo& drop) {
  // A quest without an item has a blank description, which names no place either.
  return !drop.RewardType.empty() && drop.Chance > 0 && drop.MonsterID == -1 &&
         drop.ChapterID == -1 && drop.DungeonID == -1;
}

}  // namespace

void QuestPlace::SetData(std::string tag, int chapter, int dungeon) {
  UITag = std::move(tag);
  chapterID = chapter;
  dungeonID = dungeon;
  Refresh();
}

void QuestPlace::Refresh() {
  std::vector<std::string> names;
  for (const MasterQuest* quest : Hub().user.GetAllQuests()) {
    if (quest->GetQuestState() == EQuestState::Accepted && IsSuitable(*quest)) {
      names.push_back(" - " + quest->GetName());
    }
  }
  objQuest->SetActive(!names.empty());
  tooltip->SetActive(!names.empty());
  tooltip->TOOLTIP_STRING =
      ClientUtil::GetLocalStr("TOOLTIP_QUEST_PLACE") + "\n" + Join(names, "\n");
}

// An untagged quest is open to every UITag, a tagged one only to its own. A UITag that none of the
// branches knows suits nothing.
bool QuestPlace::IsSuitable(const MasterQuest& mq) const {
  if (const std::string tag = mq.GetUITag();
      (!Util::IsNullOrEmptyOrNone(tag) && tag != UITag) || DropsAnywhere(mq.DropInfo)) {
    return false;
  }
  const std::string& check = mq.CheckType;
  if (UITag == "NormalDungeon") {
    return SuitsStory({chapterID, dungeonID}, mq);
  }
  // The lab compares chapterID directly, without the Place rules. A condition that fails to parse
  // is an empty optional, which differs even from a chapterID of -1.
  if (UITag == "DoctorsLab") {
    return (check == "DungeonClear" && TryParseInt(mq.Condition1) == chapterID) ||
           (check == "BattleEventScene" && NumberAfter("chapterid:", mq.Condition2) == chapterID);
  }
  if (UITag == "MonsterDungeon") {
    return check == "MonsterDungeonClear" || (check == "CardCount" && mq.Condition1 == "Monster");
  }
  return UITag == "Mine" && check == "KillRegenMonster";
}

void QuestPlace::OnEnabled() {
  // Updates are heard only while enabled, so the Refresh below catches up with whatever changed in
  // between.
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &QuestPlace::Refresh);
  Refresh();
}

}  // namespace orvalen
