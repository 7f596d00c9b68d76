/*
 * Provides helpers for watching and halting a battle during development. The simulator works out a
 * list of actions from the user and seed, then runs it through a new GameMaster and hands each
 * result to the view's history.
 */
#include "battle/view/replay/development_aids.h"

#include "app/hub/game_manager.h"
#include "battle/engine/sim/simulator.h"
#include "battle/view/game_view.h"
#include "platform/core/log.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"

namespace orvalen {

COMPONENT(BattleSimulator);
COMPONENT(TimeStopper, HANDLER(Stop), HANDLER(Go));

namespace {

bool HasBattleScreen() {
  if (!GameView::gv) {
    LogWarning("The battle simulator has no battle screen to show its battle on");
  }
  return static_cast<bool>(GameView::gv);
}

}  // namespace

void BattleSimulator::OnStart() {
  if (HasBattleScreen()) {
    Replay(Simulator::Simulate(Hub().user, Hub().user.Seed));
  }
}

void BattleSimulator::Replay(const std::vector<UserAction>& actions) {
  if (!HasBattleScreen()) {
    return;
  }
  GameView& view = *GameView::gv;
  view.replaying = true;
  view.RestartPlayback();
  // The new master is put in place and initialised before the scene is redrawn, so playback begins
  // from the opening state.
  GameView::master = std::make_shared<GameMaster>();
  GameView::master->GameInit(Hub().user);
  view.ForceUpdateBattleScene();
  // GameStart is applied here, ahead of the actions passed in.
  view.PushHistory(GameView::master->Action(UserAction("GameStart"), false));
  for (const UserAction& action : actions) {
    view.PushHistory(GameView::master->Action(action, false));
  }
}

void TimeStopper::Stop() {
  Clock::SetTimeScale(0);
}

void TimeStopper::Go() {
  Clock::SetTimeScale(1);
}

}  // namespace orvalen
