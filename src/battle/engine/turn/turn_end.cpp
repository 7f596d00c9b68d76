/*
 * Plays out a passing turn and gathers it, in order, under one "TurnPassed" message. The monsters'
 * buffs on the player age first, then card skills fire around the monsters' actions, and after
 * that come healing, delayed pain and the ageing of the player's own buffs. Stage and dungeon
 * components count down next, before the check for a cleared stage. A player already dead after
 * the first buff update ends the turn there; after a later death the remaining steps still run,
 * and KillUser is added near the end.
 */
#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The hand is read only when its turn comes, because a field card's skill can deal a new one.
void FireOnFieldThenHand(GameMaster& master, Timing timing, GameMessage& turn) {
  master.EachCardSkillActivate(master.battle().field, timing, turn);
  master.EachCardSkillActivate(master.battle().hand, timing, turn);
}

void CountDownDebuffs(GameMaster& master, MonsterInfo& monster, GameMessage& turn) {
  // The event comes before the countdown, so it still finds the debuffs that end this turn.
  master.OnMonsterEvent(monster, MonsterEvent::AllTurnPassed, turn);
  if (!monster.debuffs.empty()) {
    auto& debuffs = monster.debuffs.Edit();
    for (MonsterDebuff& debuff : debuffs) {
      // A debuff at 1 reaches 0 and is deactivated while still in the list; the erase below then
      // removes it.
      if (--debuff.lifeTime == 0) {
        debuff.Deactivate(monster);
      }
    }
    std::erase_if(debuffs, [](const MonsterDebuff& debuff) { return debuff.lifeTime <= 0; });
  }
  GameMessage& update = turn.Add(master.NewMessage("UpdateMonsterDebuffs"));
  update.Params.Set("MonID", monster.ID);
  update.Params.Set("MonsterInfo", monster);
}

void RunMonsterPhase(GameMaster& master, GameMessage& turn) {
  // Without a fighting monster the BeforeMonsterTurn skills stay silent, but the AfterMonsterTurn
  // ones below fire regardless.
  if (master.battle().DungeonInfo.CountFighting() > 0) {
    FireOnFieldThenHand(master, Timing::BeforeMonsterTurn, turn);
  }
  master.ForEachFighting([&](MonsterInfo& monster) { master.MonsterAction(monster, turn); });
  if (!master.IsUserDead() && !master.battle().droppedItems.empty()) {
    turn.Add(master.SweepItems());
  }
  // Debuffs count down in a second pass, after the monsters have acted, so a stun with one turn
  // left still holds its monster back this turn.
  master.ForEachFighting([&](MonsterInfo& monster) { CountDownDebuffs(master, monster, turn); });
  FireOnFieldThenHand(master, Timing::AfterMonsterTurn, turn);
}

// Regeneration is withheld from a dead player, while delayed pain is dealt either way. It hurts by
// the whole number, but its message carries the uncut value as "Damage".
void ApplyBuffsOverTime(GameMaster& master, GameMessage& turn) {
  if (!master.IsUserDead()) {
    for (const UserBuff& buff : master.user().BuffsOf(BuffType::Regeneration)) {
      turn.Add(master.Heal(nullptr, buff.value));
    }
  }
  for (const UserBuff& buff : master.user().BuffsOf(BuffType::DelayedPain)) {
    turn.Add(master.HurtUser(TruncateToInt(buff.value))).Params.Set("Damage", buff.value);
  }
}

void CountDownTurnLimit(GameMaster& master, ExtraComponent& limit, GameMessage& turn) {
  --limit.Param1;
  turn.Add(master.NewMessage("TurnLimitCounterUpdated")).Param1 = TruncateToInt(limit.Param1);
  // Only the step that lands on 0 kills, by taking all current health. A counter that runs on
  // below 0 does nothing more, and a cleared dungeon spares the player.
  if (limit.Param1 == 0 && !master.battle().DungeonInfo.IsClear()) {
    turn.Add(master.HurtUser(master.user().currentHP, true));
  }
}

// A filter that runs out this turn still holds the gas back, but no longer says so.
void ReleaseGas(GameMaster& master, const StageInfo& stage, GameMessage& turn) {
  if (const ExtraComponent* filter =
          FindComponent(stage.ExtraComponents, ComponentType::kGasFilter)) {
    if (filter->Param1 != 0) {
      turn.Add(master.NewMessage("GasDamageBlocked")).Param1 = TruncateToInt(filter->Param1);
    }
  } else if (!master.battle().DungeonInfo.IsClear()) {
    turn.Add(master.HurtUser(master.GetGasDamage()));
  }
}

void RunStageComponents(GameMaster& master, StageInfo& stage, GameMessage& turn) {
  // Filters count down in a loop of their own, so gas finds the new count wherever it stands in
  // the list. They are erased only after the gas has run: a filter at 1 drops to 0, still blocks
  // this turn, and is gone by the next.
  for (ExtraComponent& component : stage.ExtraComponents) {
    if (component.Is(ComponentType::kGasFilter) && --component.Param1 == 0) {
      turn.Add(master.NewMessage("GasFilterEnd"));
    }
  }
  for (ExtraComponent& component : stage.ExtraComponents) {
    if (component.Is(ComponentType::kGas)) {
      ReleaseGas(master, stage, turn);
    } else if (component.Is(ComponentType::kTurnLimitCounter)) {
      CountDownTurnLimit(master, component, turn);
    }
  }
  std::erase_if(stage.ExtraComponents, [](const ExtraComponent& component) {
    return component.Is(ComponentType::kGasFilter) && component.Param1 == 0;
  });
}

void RunDungeonComponents(GameMaster& master, GameMessage& turn) {
  std::vector<ExtraComponent>& components = master.battle().DungeonInfo.ExtraComponents;
  for (ExtraComponent& component : components) {
    if (component.Is(ComponentType::kTurnLimitCounter)) {
      CountDownTurnLimit(master, component, turn);
    } else if (component.Is(ComponentType::kPoison)) {
      --component.Param1;
    }
  }
  const size_t ended = std::erase_if(components, [](const ExtraComponent& component) {
    return component.Is(ComponentType::kPoison) && component.Param1 <= 0;
  });
  // The end of poison is told only when none is left, once for each component that ended this
  // turn. Counts of 1 and 1 give two messages now; 1 and 3 give none now and one two turns later.
  if (FindComponent(components, ComponentType::kPoison) == nullptr) {
    for (size_t i = 0; i < ended; ++i) {
      turn.Add(master.NewMessage("PoisonEnd"));
    }
  }
}

}  // namespace

MessagePtr GameMaster::ProceedTurn() {
  MessagePtr turn = NewMessage("TurnPassed");
  turn->Add(UpdateUserBuff(false, true));
  if (IsUserDead()) {
    turn->Add(KillUser());
    return turn;
  }
  FireOnFieldThenHand(*this, Timing::OnProceedTurn, *turn);
  RunMonsterPhase(*this, *turn);
  // Discard keeps its card as leader until here, so the skills and monster actions above run with
  // it set, and the healing and pain below without it.
  currentLeaderCardID = EMPTY_ID;
  ApplyBuffsOverTime(*this, *turn);
  turn->Add(UpdateUserBuff(true, true));

  DungeonInfo& dungeon = battle().DungeonInfo;
  if (StageInfo* stage = dungeon.GetCurrentStage()) {
    RunStageComponents(*this, *stage, *turn);
  }
  RunDungeonComponents(*this, *turn);
  // A stage clears even when the player has just died on it.
  if (dungeon.IsStageClear()) {
    OnStageClear(*turn);
  }
  // The number stops rising once the dungeon is clear. Param1 below carries the number after the
  // raise.
  if (!dungeon.IsClear()) {
    ++battle().turn;
  }
  turn->Param1 = battle().turn;
  if (IsUserDead()) {
    turn->Add(KillUser());
  }
  // This comes last because the skills fired above may still need what is dropped here. It covers
  // the cards of all piles, not just those in play.
  for (const auto& card : battle().cardinfos) {
    card->DropPassingSkills();
    card->ResetCurrentStats();
  }
  return turn;
}

// Gives 0 without a stage or while a filter is listed, even one at 0. Each gas takes its share of
// initHP and is rounded up by itself: with 100 health, shares of 0.25 and 0.125 give 25 + 13 = 38.
int GameMaster::GetGasDamage() const {
  const StageInfo* stage = battle().DungeonInfo.GetCurrentStage();
  if (stage == nullptr ||
      FindComponent(stage->ExtraComponents, ComponentType::kGasFilter) != nullptr) {
    return 0;
  }
  int damage = 0;
  for (const ExtraComponent& component : stage->ExtraComponents) {
    if (component.Is(ComponentType::kGas)) {
      damage += CeilToInt(user().initHP * component.Param1);
    }
  }
  return damage;
}

}  // namespace orvalen
