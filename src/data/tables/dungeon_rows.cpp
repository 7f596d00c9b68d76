/*
 * Registers the fields of the chapter, dungeon and loading-tip rows and works out what those rows
 * leave implicit: the stars for a number of turns, the name of an unnamed dungeon, the boss of a
 * dungeon and the title of a trial. The names and the boss draw on other rows through MasterTable,
 * so those tables must be loaded before they are asked for.
 */
#include "data/tables/dungeon_rows.h"

#include <algorithm>
#include <limits>

#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"

namespace orvalen {

REFLECT(MasterChapter, BASE(MasterData), FIELD(ClearReward), FIELD(PerfectReward),
        FIELD(ChapterType), FIELD(ChapterNumber), FIELD(TrueClearDungeonID), FIELD(UITag),
        FIELD(Dungeons), FIELD(EnterLimitInADay), FIELD(PriceToEnter), FIELD(BossID),
        FIELD(OpenTime), FIELD(CloseTime), FIELD(OverrideOpenCondition), FIELD(Effect));

REFLECT(RandomReward, FIELD(Chance), FIELD(Reward));

// IDungeon is a base too, but it has no data, so MasterData is the only BASE.
REFLECT(MasterDungeon, BASE(MasterData), FIELD(HealthDelta), FIELD(AttackDelta), FIELD(Stamina),
        FIELD(CardExp), FIELD(ExpElixir), FIELD(Cash), FIELD(Gold), FIELD(ChapterID), FIELD(Order),
        FIELD(GasFilter), FIELD(Stage), FIELD(TurnTo2Star), FIELD(TurnTo3Star),
        FIELD(ThreeStarReward), FIELD(DescInRoom), FIELD(ThreeStarRewardReclaim),
        FIELD(RandomRewardArray), FIELD(GameMod), FIELD(Tip), FIELD(OldSchool), FIELD(Img));

REFLECT(MasterTrueClearDungeon, BASE(MasterData), FIELD(HealthDelta), FIELD(AttackDelta),
        FIELD(Stamina), FIELD(ChapterID), FIELD(ECVal), FIELD(ExtraCondition), FIELD(ExtraRewards),
        FIELD(Stage), FIELD(Img));

REFLECT(MasterDungeonConfig, BASE(MasterData), FIELD(DungeonID), FIELD(CurrentSwapChance),
        FIELD(MaxSwapChance), FIELD(HandCount), FIELD(MaxHPRatio), FIELD(UseRune),
        FIELD(MasteryLevel), FIELD(PresetDeck), FIELD(ExtraCardTier), FIELD(CardLevel),
        FIELD(CardGrade), FIELD(CardSkillLevelMax), FIELD(Effect));

REFLECT(OpenCondition, BASE(MasterData), FIELD(UITag), FIELD(ChapterNumber), FIELD(ReqLevel),
        FIELD(OpenTime), FIELD(CloseTime), FIELD(RepeatPeriodDay));

REFLECT(MasterLoadingTip, BASE(MasterData), FIELD(ImgPosY), FIELD(ImgSizeY), FIELD(TitleY),
        FIELD(DescY), FIELD(MinShowSec), FIELD(ShowLevelMin), FIELD(ShowLevelMax), FIELD(GameMod),
        FIELD(IsMonster), FIELD(ShowDungeons));

// Both limits are inclusive, and the stricter one is tested first. With three = 10 and two = 15,
// 10 turns earn 3 stars, 11 earn 2 and 16 earn 1.
int StarTurns::GetResultStar(int turns) const {
  if (turns <= three) {
    return 3;
  }
  return turns <= two ? 2 : 1;
}

int StarTurns::GetResultStarTurn(int star) const {
  if (star == 3) {
    return three;
  }
  return star == 2 ? two : std::numeric_limits<int>::max();
}

std::string MasterDungeon::GetName() const {
  if (!Util::IsNullOrEmptyOrNone(Name)) {
    return MasterData::GetName();
  }
  // The place follows the IDs, not Order. In a chapter with dungeons 101, 102 and 105, two come
  // before 105, so it is called "3".
  const auto comesEarlier = [this](const MasterDungeon& other) {
    return other.ChapterID == ChapterID && other.ID < ID;
  };
  return std::to_string(std::ranges::count_if(MasterTable::Instance().MasterDungeon, comesEarlier) +
                        1);
}

int MasterDungeon::GetBossID() const {
  if (Stage.empty()) {
    return -1;
  }
  const auto& monsters = MasterTable::Instance().MasterMonster;
  int boss = -1;
  for (const int id : Stage.back()) {
    // The test for -1 comes first so that the first monster is taken without looking up row -1.
    // The strict comparison keeps the earlier of two equals: tiers 2, 4, 4 give the second
    // monster.
    if (boss == -1 || monsters[id].Tier > monsters[boss].Tier) {
      boss = id;
    }
  }
  return boss;
}

// Two lines, the chapter's name above a title that all trials share; the row's own Name is not
// used.
std::string MasterTrueClearDungeon::GetName() const {
  return MasterTable::Instance().MasterChapter[ChapterID].GetName() + "\n" +
         ClientUtil::GetLocalStr("TITLE_TRUE_CLEAR_DUNGEON");
}

}  // namespace orvalen
