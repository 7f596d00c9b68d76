#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/general_reward.h"
#include "data/tables/master_data.h"
#include "foundations/core/server_time.h"

namespace orvalen {

struct MasterChapter : MasterData {
  static constexpr int kStoryType = -1;
  static constexpr int kArenaType = 10004;
  static constexpr int kHuntType = 20001;
  static constexpr int kLabType = 40001;
  static constexpr std::string_view kHuntTag = "MonsterDungeon";

  bool IsWeeklyDungeon() const { return ChapterType < 7 && ChapterType != kStoryType; }

  GeneralReward ClearReward;
  GeneralReward PerfectReward;
  int ChapterType = 0;  // -1 for the story, 0 to 6 for a weekday's mine, above that a mode.
  int ChapterNumber = 0;
  int TrueClearDungeonID = 0;
  std::string UITag;
  std::vector<int> Dungeons;
  int EnterLimitInADay = 0;
  int PriceToEnter = 0;
  int BossID = 0;
  ServerDateTime OpenTime;
  ServerDateTime CloseTime;
  std::vector<int> OverrideOpenCondition;
  std::string Effect;
};

// The turn limits of a two-star and a three-star win.
struct StarTurns {
  int GetResultStar(int turns) const;
  // The largest int for any star count without a limit.
  int GetResultStarTurn(int star) const;

  int two = 0;
  int three = 0;
};

// What battle set-up asks of an ordinary or a true-clear dungeon.
class IDungeon {
 public:
  virtual ~IDungeon() = default;
  virtual int GetStamina() const = 0;
  virtual const std::vector<std::vector<int>>& GetStages() const = 0;
  virtual double GetAtkDelta() const = 0;
  virtual double GetHthDelta() const = 0;
  virtual int GetChapterID() const = 0;
  virtual int GetDungeonID() const = 0;
  virtual int GetOrder() const = 0;
  virtual bool GetOldSchool() const = 0;
  // The backdrop of its battles, under Map/; empty for its chapter's.
  virtual const std::string& GetImg() const = 0;
};

struct RandomReward {
  float Chance = 0;
  GeneralReward Reward;
};

struct MasterDungeon : MasterData, IDungeon {
  // A dungeon without a name is called by its place in its chapter.
  std::string GetName() const override;
  int GetResultStar(int turns) const {
    return StarTurns{TurnTo2Star, TurnTo3Star}.GetResultStar(turns);
  }
  int GetResultStarTurn(int star) const {
    return StarTurns{TurnTo2Star, TurnTo3Star}.GetResultStarTurn(star);
  }

  int GetStamina() const override { return Stamina; }
  const std::vector<std::vector<int>>& GetStages() const override { return Stage; }
  double GetAtkDelta() const override { return AttackDelta; }
  double GetHthDelta() const override { return HealthDelta; }
  int GetChapterID() const override { return ChapterID; }
  int GetDungeonID() const override { return ID; }
  int GetOrder() const override { return Order; }
  bool GetOldSchool() const override { return OldSchool; }
  const std::string& GetImg() const override { return Img; }
  // What stands out in its last stage: the monster of the highest tier, the first of equals, or
  // -1 when the dungeon has no stages.
  int GetBossID() const;

  double HealthDelta = 0;
  double AttackDelta = 0;
  int Stamina = 0;
  int CardExp = 0;
  int ExpElixir = 0;
  int Cash = 0;
  int Gold = 0;
  int ChapterID = 0;
  int Order = 0;  // Runs across the story's chapters; -1 outside the story.
  int GasFilter = 0;
  std::vector<std::vector<int>> Stage;  // The monsters of each stage.
  int TurnTo2Star = 0;
  int TurnTo3Star = 0;
  GeneralReward ThreeStarReward;
  std::string DescInRoom;
  bool ThreeStarRewardReclaim = false;
  std::vector<RandomReward> RandomRewardArray;
  std::string GameMod = "Normal";
  std::string Tip;
  bool OldSchool = false;  // Swapping a card ends the turn.
  std::string Img;
};

// A chapter's last trial, fought under an extra condition.
struct MasterTrueClearDungeon : MasterData, IDungeon {
  std::string GetName() const override;

  int GetStamina() const override { return Stamina; }
  const std::vector<std::vector<int>>& GetStages() const override { return Stage; }
  double GetAtkDelta() const override { return AttackDelta; }
  double GetHthDelta() const override { return HealthDelta; }
  int GetChapterID() const override { return ChapterID; }
  int GetDungeonID() const override { return -1; }
  int GetOrder() const override { return -1; }
  bool GetOldSchool() const override { return false; }
  const std::string& GetImg() const override { return Img; }

  double HealthDelta = 0;
  double AttackDelta = 0;
  int Stamina = 0;
  int ChapterID = 0;
  double ECVal = 0;
  std::string ExtraCondition;
  std::vector<GeneralReward> ExtraRewards;
  std::vector<std::vector<int>> Stage;
  std::string Img;
};

// A fixed battle set-up that replaces the player's own in one dungeon.
struct MasterDungeonConfig : MasterData {
  int DungeonID = 0;
  int CurrentSwapChance = 0;
  int MaxSwapChance = 0;
  int HandCount = 0;
  double MaxHPRatio = 0;
  bool UseRune = false;
  std::vector<int> MasteryLevel;
  std::vector<int> PresetDeck;
  std::vector<int> ExtraCardTier;
  int CardLevel = 0;
  int CardGrade = 0;
  bool CardSkillLevelMax = false;
  std::string Effect;
};

// What a player needs before the content with this tag opens.
struct OpenCondition : MasterData {
  std::string UITag;
  int ChapterNumber = 0;
  int ReqLevel = 0;
  ServerDateTime OpenTime;
  ServerDateTime CloseTime;
  int RepeatPeriodDay = 0;  // -1 for a window that does not come round again.
};

struct MasterLoadingTip : MasterData {
  float ImgPosY = 0;
  float ImgSizeY = 0;
  float TitleY = 0;
  float DescY = 0;
  float MinShowSec = 0;
  int ShowLevelMin = 0;
  int ShowLevelMax = 0;
  std::string GameMod;
  bool IsMonster = false;
  std::vector<int> ShowDungeons;
};

}  // namespace orvalen
