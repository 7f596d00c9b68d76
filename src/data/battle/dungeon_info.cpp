/*
 * Fills the stages of a dungeon with monsters and tells how far the fight has come. A monster
 * counts as finished once its treated flag is set, and that flag decides the targets, the count of
 * fighters and whether a stage is clear. The dungeon keeps only the index of its stage, so whoever
 * moves currentStage changes every answer about the current one.
 */
#include "data/battle/dungeon_info.h"

#include <algorithm>

#include "data/battle/battle_snapshot.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(StageInfo, FIELD(Monsters), FIELD(ExtraComponents));
REFLECT(DungeonInfo, FIELD(Stages), FIELD(ExtraComponents), FIELD(currentStage), FIELD(oldSchool),
        FIELD(isBossDungeon), FIELD(Img), FIELD(Effect));

ExtraComponent MakeComponent(std::string type, double param1, double param2) {
  ExtraComponent component(std::move(type));
  component.Param1 = param1;
  component.Param2 = param2;
  return component;
}

const ExtraComponent* FindComponent(std::span<const ExtraComponent> components,
                                    std::string_view type) {
  const auto found = std::ranges::find(components, type, &ExtraComponent::Type);
  return found == components.end() ? nullptr : &*found;
}

void RemoveComponents(std::vector<ExtraComponent>& components, std::string_view type) {
  std::erase_if(components,
                [&](const ExtraComponent& component) { return component.Type == type; });
}

// A stage with no monsters is clear, because all_of holds for an empty list.
bool StageInfo::IsClear() const {
  return std::ranges::all_of(Monsters, &MonsterInfo::treated);
}

MonsterInfo* StageInfo::GetTargetMonster() {
  const auto found = std::ranges::find(Monsters, false, &MonsterInfo::treated);
  return found == Monsters.end() ? nullptr : found->get();
}

MonsterInfo* StageInfo::GetTauntMonster() {
  const auto found = std::ranges::find_if(
      Monsters, [](const auto& monster) { return !monster->treated && monster->IsTaunt(); });
  return found == Monsters.end() ? nullptr : found->get();
}

void StageInfo::Initialize(BattleSnapShot& battleStatus, int stageIndex) {
  for (const auto& monster : Monsters) {
    // IDs and random numbers are both drawn in list order, so reordering the monsters changes what
    // each one gets.
    monster->ID = battleStatus.GetNextID();
    monster->Initialize(battleStatus.random, stageIndex);
  }
}

void StageInfo::GenerateStage(BattleSnapShot& battleStatus, std::span<const int> masterMonsterIDs,
                              int stageIndex, double hthDelta, double atkDelta) {
  // Monsters of an earlier call are dropped, so the stage ends up with one for each ID given.
  Monsters.clear();
  for (const int id : masterMonsterIDs) {
    MonsterInfo& monster = *Monsters.emplace_back(std::make_shared<MonsterInfo>());
    monster.ID = battleStatus.GetNextID();
    monster.Generate(&battleStatus.random, id, hthDelta, atkDelta, stageIndex);
  }
}

StageInfo* DungeonInfo::GetCurrentStage() {
  // The bounds check lives in the const overload; the cast is sound because this object is itself
  // not const.
  return const_cast<StageInfo*>(std::as_const(*this).GetCurrentStage());
}

const StageInfo* DungeonInfo::GetCurrentStage() const {
  return currentStage >= 0 && currentStage < std::ssize(Stages) ? &Stages[currentStage] : nullptr;
}

bool DungeonInfo::IsStageClear() const {
  const StageInfo* stage = GetCurrentStage();
  return stage != nullptr && stage->IsClear();
}

// With no stages, an index of 0 passes IsOnLastStage, since 0 >= -1, but there is no current
// stage, so the dungeon is not clear.
bool DungeonInfo::IsClear() const {
  return IsOnLastStage() && IsStageClear();
}

bool DungeonInfo::IsOnLastStage() const {
  return currentStage >= std::ssize(Stages) - 1;
}

int DungeonInfo::CountFighting() const {
  const StageInfo* stage = GetCurrentStage();
  return stage == nullptr
             ? 0
             : static_cast<int>(std::ranges::count(stage->Monsters, false, &MonsterInfo::treated));
}

}  // namespace orvalen
