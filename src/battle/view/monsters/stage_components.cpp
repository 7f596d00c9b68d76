// The hazards and counters that a dungeon or a stage may carry.
#include "battle/view/effects/show_afresh.h"
#include "battle/view/game_view.h"
#include "battle/view/message_handlers.h"
#include "battle/view/monsters/stage_widgets.h"
#include "modes/arena_raid/arena/arena_continue_popup.h"
#include "platform/core/numeric.h"
#include "platform/render/particles.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {

// Shows a dungeon's gas, poison, turn limit and reward displays in two ways.
// RebuildExtraComponents sets them straight from the current state, while the message handlers
// play a change over time, and most then act out the message's children. Both ways share helpers
// such as ShowGasFilter and ShowStageReward. The gas, its filter and the damage display depend on
// one another, so the order of switching matters.
MESSAGE_HANDLER(GasStart);
MESSAGE_HANDLER(GasFilterStart);
MESSAGE_HANDLER(GasFilterEnd);
MESSAGE_HANDLER(GasDamageBlocked);
MESSAGE_HANDLER(TurnLimitCounterStart);
MESSAGE_HANDLER(TurnLimitCounterUpdated);
MESSAGE_HANDLER(PoisonStart);
MESSAGE_HANDLER(PoisonEnd);
MESSAGE_HANDLER(StageRewardBoxStart);

namespace {

constexpr float kGasSeconds = 1.5f;

}  // namespace

void GameView::ResetExtraComponents() {
  for (const NodeArg& shown :
       {NodeArg(mineGas), NodeArg(mineGasAborbed), NodeArg(mineGasWeak), NodeArg(poisonLand),
        NodeArg(TurnLimitUi), NodeArg(gasDamageUi), NodeArg(arenaContinue)}) {
    shown->SetActive(false);
  }
}

void GameView::RebuildExtraComponents() {
  // Has to come first: the gas branch of UpdateExtraComponent looks at mineGasAborbed, and a
  // filter left on from before would suppress the gas.
  ResetExtraComponents();
  const DungeonInfo& dungeon = State().DungeonInfo;
  // There may be no current stage; the dungeon's own components are still shown. The stage's come
  // first, so its filter also covers gas that belongs to the dungeon.
  if (const StageInfo* stage = dungeon.GetCurrentStage()) {
    for (const ExtraComponent& extra : stage->ExtraComponents) {
      UpdateExtraComponent(extra);
    }
  }
  for (const ExtraComponent& extra : dungeon.ExtraComponents) {
    UpdateExtraComponent(extra);
  }
}

void GameView::UpdateExtraComponent(const ExtraComponent& extra) {
  if (extra.Is(ComponentType::kGas)) {
    // A filter that is listed before the gas keeps it out of sight.
    if (!mineGasAborbed->IsActiveSelf()) {
      ShowAfresh(mineGasWeak);
      gasDamageUi->SetDamage(master->GetGasDamage());
    }
  } else if (extra.Is(ComponentType::kGasFilter)) {
    // A filter listed after the gas wins too, because ShowGasFilter switches off the weak gas and
    // the damage display. Either order ends the same.
    ShowGasFilter(TruncateToInt(extra.Param1));
  } else if (extra.Is(ComponentType::kTurnLimitCounter)) {
    TurnLimitUi->SetCnt(TruncateToInt(extra.Param1));
  } else if (extra.Is(ComponentType::kPoison)) {
    poisonLand->SetActive(true);
  } else if (extra.Is(ComponentType::kStageRewardBox)) {
    ShowStageReward(TruncateToInt(extra.Param1));
  } else if (extra.Is(ComponentType::kCandidates)) {
    RebuildArenaDraft(extra);
  } else if (extra.Is(ComponentType::kPotionBox) && extra.Params.size() >= 2) {
    // Both parameters are read by index, which the size check in the condition allows.
    OpenPotionBox(extra.Params[0], extra.Params[1]);
  } else if (extra.Is(ComponentType::kArenaAskPopup)) {
    arenaContinue->Apply(TruncateToInt(extra.Param1), State().User.reservedRewards);
  }
}

void GameView::ShowStageReward(int stage) {
  const auto& rewards = State().User.reservedRewards.list();
  // `stage` is an index from 0, and one outside the reserved rewards shows nothing. Index 0 is
  // passed on as stage 1.
  if (stage >= 0 && stage < std::ssize(rewards)) {
    arenaStageReward->SetActive(true);
    arenaStageReward->ApplyReserved(stage + 1, rewards[stage].ToDictionary());
  }
}

void GameView::ShowGasFilter(int turns) {
  TurnLimitUi->SetCnt(turns);
  gasDamageUi->SetActive(false);
  mineGasWeak->SetActive(false);
  mineGasAborbed->SetActive(true);
}

Routine GameView::GasStart(MessagePtr m) {
  ShowAfresh(mineGas);
  mineGasWeak->SetActive(true);
  gasDamageUi->SetDamage(master->GetGasDamage());
  co_await Seconds(kGasSeconds);
  // The children wait until the gas has had its 1.5 seconds.
  co_await Act(m->children);
}

Routine GameView::GasFilterStart(MessagePtr m) {
  ShowGasFilter(m->Param1);
  Particles::StopAll(mineGas);
  ShowAfresh(mineGasAborb);
  co_await Seconds(kGasSeconds);
  co_await Act(m->children);
}

Routine GameView::GasFilterEnd(MessagePtr m) {
  ShowAfresh(mineGasLeak);
  // The counter stands at 0 while the leak plays. It and the filter are hidden after the wait,
  // when the gas damage is shown again.
  TurnLimitUi->SetCnt(0);
  mineGasWeak->SetActive(true);
  co_await Seconds(kGasSeconds);
  TurnLimitUi->SetActive(false);
  mineGasAborbed->SetActive(false);
  gasDamageUi->SetDamage(master->GetGasDamage());
  co_await Act(m->children);
}

Routine GameView::GasDamageBlocked(MessagePtr m) {
  return TurnLimitCounterUpdated(std::move(m));
}

Routine GameView::TurnLimitCounterStart(MessagePtr m) {
  UpdateTurnText(-1);
  co_await TurnLimitCounterUpdated(m);
}

Routine GameView::TurnLimitCounterUpdated(MessagePtr m) {
  TurnLimitUi->SetCnt(m->Param1);
  co_await Act(m->children);
}

Routine GameView::PoisonStart(MessagePtr) {
  co_await Seconds(0.2f);
  ShowAfresh(poisonLand);
}

Routine GameView::PoisonEnd(MessagePtr) {
  co_await Seconds(0.2f);
  // Stops the particles without switching the node off; ResetExtraComponents does that.
  Particles::StopAll(poisonLand);
}

Routine GameView::StageRewardBoxStart(MessagePtr m) {
  ShowStageReward(m->Param1);
  co_await Act(m->children);
}

}  // namespace orvalen
