#pragma once

#include <string>
#include <vector>

#include "data/extra_component.h"
#include "data/general_reward.h"
#include "data/tables/dungeon_rows.h"
#include "data/tables/master_data.h"
#include "foundations/core/server_time.h"

// The rows of the modes beside the story: arena, mine, lab, raids and wanted posters.
namespace orvalen {

struct MasterStage : MasterData {
  std::vector<int> Monsters;
  std::vector<ExtraComponent> ExtraComponents;
  double HealthDelta = 0;
  double AttackDelta = 0;
};

struct MasterArenaStage : MasterStage {
  int DungeonID = 0;
  std::string Type;
  // Banked when the stage is cleared, and paid when the player stops or clears the arena.
  GeneralReward Reward;
};

// One weekday's mine after its stone has grown back `RegenCount` times.
struct MasterMine : MasterData {
  int DayOfWeek = 0;
  int RegenCount = 0;
  double MonsterAttackDelta = 0;
  double MonsterHealthDelta = 0;
  std::vector<int> MonsterList;
  std::string RewardType;
  int RewardMin = 0;
  int RewardMax = 0;
};

// One level of the lab, from which its dungeon is generated.
struct MasterDoctorsLab : MasterData {
  int GetResultStar(int turns) const {
    return StarTurns{TurnTo2Star, TurnTo3Star}.GetResultStar(turns);
  }
  int GetResultStarTurn(int star) const {
    return StarTurns{TurnTo2Star, TurnTo3Star}.GetResultStarTurn(star);
  }

  int StageCnt = 0;
  double AttackDelta = 0;
  double SkillRatio = 0;
  double HealthDelta = 0;
  double FirstStage = 0;
  double FinalStage = 0;
  double MutantProb = 0;
  double BossStageProb = 0;
  int MinChapter = 0;
  int MaxChapter = 0;
  std::string Reward;
  double StaminaReward = 0;
  int TurnTo2Star = 0;
  int TurnTo3Star = 0;
  int LimitToGetNote = 0;
  int RandomSeed = 0;
  int AdditionalSkillID = 0;
  double PotionTierBase = 0;
};

struct MasterLabPotion : MasterData {
  std::string GetName() const override;

  std::string ColorName;
  std::string BuffType;
  double BuffValue = 0;
  int Turn = 0;
  int Tier = 0;
  std::string Img2;
  std::string Color;
  std::string Color2;
  std::string Effect;
  std::string BuffIconEffect;
  bool RandomPotionOnly = false;
  bool RandomPotionNever = false;
};

// Raid level L is row L - 1.
struct MasterRaid : MasterData {
  int Level = 0;
  int Stamina = 0;
  int ReqSoulStone = 0;
  int ReqGem = 0;
  int MaxDamageBossPieceCount = 0;
  double AttackDelta = 0;
  double HealthDelta = 0;
  std::vector<double> RaidBoxRatio;
  std::vector<int> BossCardPiece;
  GeneralReward SummonerReward;
  GeneralReward SummonerFailReward;
};

struct MasterRaidSeason : MasterData {
  DateTime OpenTime;
  DateTime CloseTime;
  std::vector<int> BossMonsters;
};

// Which monsters drop an item of a quest or a wanted poster, and when. -1 matches any.
struct MaterMonsterDropInfo {
  int MonsterID = -1;
  std::string EventType;
  int ChapterID = -1;
  int DungeonID = -1;
  double Chance = 1;
  std::string CardAtb;
  std::string MonsterAtb;
  std::string Debuff;
  std::string RewardType;
  int RewardValue = 1;
  int Extra = 0;
};

struct WantedPosterReward {
  int Count = 0;
  int RepeatCount = 0;
  std::vector<GeneralReward> Rewards;
};

struct WantedPoster : MasterData {
  std::string ClientName;
  std::string Tooltip;
  int Day = 0;
  int MonsterID = 0;
  std::vector<MaterMonsterDropInfo> MonsterDropInfo;
  float ImgSize = 0;
  float ImgPosY = 0;
  std::vector<WantedPosterReward> RewardsInfo;
};

}  // namespace orvalen
