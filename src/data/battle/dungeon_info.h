#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/battle/monster_info.h"
#include "data/extra_component.h"
#include "platform/core/cloned.h"

namespace orvalen {

struct BattleSnapShot;

// The types of extra component that the rules know.
namespace ComponentType {
inline constexpr char kPoison[] = "Poison";
inline constexpr char kGas[] = "Gas";
inline constexpr char kGasFilter[] = "GasFilter";
inline constexpr char kTurnLimitCounter[] = "TurnLimitCounter";
inline constexpr char kPotionBox[] = "PotionBox";
inline constexpr char kArenaAskPopup[] = "ArenaAskPopup";
inline constexpr char kStageRewardBox[] = "StageRewardBox";
inline constexpr char kCandidates[] = "Candidates";
}  // namespace ComponentType

ExtraComponent MakeComponent(std::string type, double param1, double param2 = 0);
// The first component of a type, or null.
const ExtraComponent* FindComponent(std::span<const ExtraComponent> components,
                                    std::string_view type);
void RemoveComponents(std::vector<ExtraComponent>& components, std::string_view type);

// One line of monsters, with the rules that hold while it is fought.
struct StageInfo {
  bool IsClear() const;
  MonsterInfo* GetTargetMonster();
  MonsterInfo* GetTauntMonster();

  void Initialize(BattleSnapShot& battleStatus, int stageIndex);
  void GenerateStage(BattleSnapShot& battleStatus, std::span<const int> masterMonsterIDs,
                     int stageIndex, double hthDelta, double atkDelta);

  ClonedList<MonsterInfo> Monsters;
  std::vector<ExtraComponent> ExtraComponents;
};

// The dungeon of a battle.
struct DungeonInfo {
  // Null before the first stage.
  StageInfo* GetCurrentStage();
  const StageInfo* GetCurrentStage() const;
  bool IsStageClear() const;
  bool IsClear() const;
  bool IsOnLastStage() const;
  // The monsters of the current stage that are not finished.
  int CountFighting() const;

  std::vector<StageInfo> Stages;
  std::vector<ExtraComponent> ExtraComponents;
  int currentStage = 0;
  bool oldSchool = false;
  bool isBossDungeon = false;
  std::string Img;
  std::string Effect;
};

}  // namespace orvalen
