/*
 * Lists for reflection the fields of the arena, mine, lab, raid and wanted poster rows, and
 * composes the lab potion's display name. BASE links a row to its parent's list, so the shared
 * fields are not repeated. A field added to one of these structs needs an entry here too before
 * reflection knows of it.
 */
#include "data/tables/mode_rows.h"

#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(MasterStage, BASE(MasterData), FIELD(Monsters), FIELD(ExtraComponents), FIELD(HealthDelta),
        FIELD(AttackDelta));

// The chain runs through MasterStage to MasterData, so an arena stage also has the monsters,
// deltas and ID listed there.
REFLECT(MasterArenaStage, BASE(MasterStage), FIELD(DungeonID), FIELD(Type), FIELD(Reward));

REFLECT(MasterMine, BASE(MasterData), FIELD(DayOfWeek), FIELD(RegenCount),
        FIELD(MonsterAttackDelta), FIELD(MonsterHealthDelta), FIELD(MonsterList), FIELD(RewardType),
        FIELD(RewardMin), FIELD(RewardMax));

REFLECT(MasterDoctorsLab, BASE(MasterData), FIELD(StageCnt), FIELD(AttackDelta), FIELD(SkillRatio),
        FIELD(HealthDelta), FIELD(FirstStage), FIELD(FinalStage), FIELD(MutantProb),
        FIELD(BossStageProb), FIELD(MinChapter), FIELD(MaxChapter), FIELD(Reward),
        FIELD(StaminaReward), FIELD(TurnTo2Star), FIELD(TurnTo3Star), FIELD(LimitToGetNote),
        FIELD(RandomSeed), FIELD(AdditionalSkillID), FIELD(PotionTierBase));

REFLECT(MasterLabPotion, BASE(MasterData), FIELD(ColorName), FIELD(BuffType), FIELD(BuffValue),
        FIELD(Turn), FIELD(Tier), FIELD(Img2), FIELD(Color), FIELD(Color2), FIELD(Effect),
        FIELD(BuffIconEffect), FIELD(RandomPotionOnly), FIELD(RandomPotionNever));

REFLECT(MasterRaid, BASE(MasterData), FIELD(Level), FIELD(Stamina), FIELD(ReqSoulStone),
        FIELD(ReqGem), FIELD(MaxDamageBossPieceCount), FIELD(AttackDelta), FIELD(HealthDelta),
        FIELD(RaidBoxRatio), FIELD(BossCardPiece), FIELD(SummonerReward),
        FIELD(SummonerFailReward));

REFLECT(MasterRaidSeason, BASE(MasterData), FIELD(OpenTime), FIELD(CloseTime), FIELD(BossMonsters));

// No BASE here or in WantedPosterReward: both are plain parts nested inside other rows, without an
// ID or name of their own.
REFLECT(MaterMonsterDropInfo, FIELD(MonsterID), FIELD(EventType), FIELD(ChapterID),
        FIELD(DungeonID), FIELD(Chance), FIELD(CardAtb), FIELD(MonsterAtb), FIELD(Debuff),
        FIELD(RewardType), FIELD(RewardValue), FIELD(Extra));

REFLECT(WantedPosterReward, FIELD(Count), FIELD(RepeatCount), FIELD(Rewards));

REFLECT(WantedPoster, BASE(MasterData), FIELD(ClientName), FIELD(Tooltip), FIELD(Day),
        FIELD(MonsterID), FIELD(MonsterDropInfo), FIELD(ImgSize), FIELD(ImgPosY),
        FIELD(RewardsInfo));

std::string MasterLabPotion::GetName() const {
  // The translated Name is itself a format that takes the translated colour: "{0} Potion" with
  // "Red" gives "Red Potion".
  return Format(ClientUtil::GetLocalStr(Name), ClientUtil::GetLocalStr(ColorName));
}

}  // namespace orvalen
