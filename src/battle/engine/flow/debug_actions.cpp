// The testers' shortcuts. They are recorded like any action; it is the server that refuses them.

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The component is created by the first switch that is set, so a battle in which none was used
// carries none.
CheatComponent& Switches(BattleSnapShot& battle) {
  return battle.cheatComponent ? *battle.cheatComponent : battle.cheatComponent.emplace();
}

void KillStage(GameMaster& master, int stageIndex) {
  // Iterates over a snapshot, because killing a monster may change the stage's own list. Monsters
  // that have retreated are left alone, and the others take damage equal to their full health.
  for (const auto& monster : master.battle().DungeonInfo.Stages[stageIndex].Monsters.Snapshot()) {
    if (!monster->treated) {
      master.DamageMonster(*monster, {.damage = monster->health, .attack = monster->health});
    }
  }
}

}  // namespace

MessagePtr GameMaster::CheatOneTouchKill(const UserAction& act) {
  // Exactly 1 switches it on and any other value switches it off.
  Switches(battle()).oneTouchKill = act.Param1 == 1;
  return NewMessage();
}

MessagePtr GameMaster::CheatImmortal(const UserAction& act) {
  Switches(battle()).immortal = act.Param1 == 1;
  return NewMessage();
}

MessagePtr GameMaster::CheatAddTrick(const UserAction&) {
  ++user().CurrentSwapChance;
  return CreateUpdateSwapChanceMsg();
}

MessagePtr GameMaster::CheatWeakling(const UserAction&) {
  user().currentHP = 1;
  return NewMessage();
}

// Works through the stages from the first to the last without moving currentStage itself.
MessagePtr GameMaster::CheatClearDungeon(const UserAction& act) {
  const int stageCount = CountOf(battle().DungeonInfo.Stages);
  for (int index = 0; index < stageCount; ++index) {
    KillStage(*this, index);
  }
  MessagePtr m = NewMessage("CheatClearDungeon");
  m->Param1 = TruncateToInt(act.Param1);
  return m;
}

MessagePtr GameMaster::CheatClearStage(const UserAction&) {
  // Before the battle starts currentStage is -1, which must not be used as an index into Stages.
  if (battle().DungeonInfo.GetCurrentStage() != nullptr) {
    KillStage(*this, battle().DungeonInfo.currentStage);
  }
  return NewMessage("CheatClearStage");
}

}  // namespace orvalen
