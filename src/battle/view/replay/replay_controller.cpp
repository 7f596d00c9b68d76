/*
 * Drives a recorded battle through the engine and keeps the battle screen in step with it. Watch
 * leaves the recording in static members, because the controller that reads them comes only with
 * the scene loaded afterwards. Playing pushes results into the view's history to be animated,
 * while stepping changes the engine alone and then redraws. currentActionIndex links the two and
 * has to match the actions the master has taken.
 */
#include "battle/view/replay/replay_controller.h"

#include <algorithm>

#include "battle/view/game_view.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/motion/tween.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(ReplayController, FIELD(drawer), FIELD(Cursor), FIELD(playStatus), FIELD(title),
          FIELD(nextBtn), FIELD(prevBtn), FIELD(playBtn), FIELD(pauseBtn), FIELD(ProgressBar),
          FIELD(upImg), FIELD(downImg), FIELD(hiddenY), HANDLER(Play), HANDLER(Pause),
          HANDLER(Stop), HANDLER(Next), HANDLER(Prev), HANDLER(OnQuit), HANDLER(Toggle));
COMPONENT(ReplayControllerHandleTip, FIELD(ctrl));

namespace {

constexpr float kStepGap = 0.75f;

// Restarts the playback and draws the master's present state without animating the way there.
void ShowStateAtOnce() {
  GameView::gv->RestartPlayback();
  GameView::gv->ForceUpdateBattleScene();
}

}  // namespace

void ReplayController::Watch(const BattleSnapShot& start, std::vector<UserAction> recorded) {
  // Built before anything is stored, so that a start state that throws leaves the former recording
  // and master in place.
  const auto master = std::make_shared<GameMaster>(start);
  origin = start;
  actions = std::move(recorded);
  GameView::master = master;
  LoadScene("Battle2");
  LoadScene("ReplayController", LoadMode::Additive);
}

void ReplayController::OnStart() {
  GameView& view = *GameView::gv;
  view.replaying = true;
  view.quitBtn->SetActive(false);
  view.showExitFunc = [] {};
  title->SetText(Format(ClientUtil::GetLocalStr("REPLAY_TITLE_NICKNAME"), origin.User.Nickname));
  SetPlaying(false);
  // The opening action runs by itself even though the panel starts paused.
  CallAfter(0.1f, &ReplayController::PlayNext);
}

void ReplayController::OnFrame() {
  const bool busy = GameView::gv->waitingForProcess;
  nextBtn->SetEnabled(!busy);
  prevBtn->SetEnabled(!busy);
  // Without the pending check, each idle frame would schedule another step.
  if (playing && !busy && !IsCallPending(&ReplayController::PlayNext)) {
    CallAfter(kStepGap, &ReplayController::PlayNext);
  }
  // The opening action is not a step of the way.
  const int steps = CountOf(actions) - 1;
  // With 11 actions there are 10 steps, so 6 applied actions give 5 / 10, or 50%. The bar stays at
  // 0 until a second action is applied, and a recording of one action or none counts as complete.
  const float progress = steps < 1 ? 1
                                   : static_cast<float>(std::max(0, currentActionIndex - 1)) /
                                         static_cast<float>(steps);
  ProgressBar->SetValue(progress);
  Cursor->SetText(ToText(progress, "0%"));
}

void ReplayController::PlayNext() {
  if (!IsAtEnd()) {
    GameView::gv->PushHistory(GameView::master->Action(actions[currentActionIndex++], false));
  }
}

void ReplayController::SetPlaying(bool on) {
  playing = on;
  playBtn->SetActive(!on);
  pauseBtn->SetActive(on);
  playStatus->SetKey(on ? "UI_REPLAY_PLAYING" : "UI_REPLAY_PAUSED");
}

void ReplayController::Play() {
  SetPlaying(true);
  ShowStateAtOnce();
}

void ReplayController::Pause() {
  SetPlaying(false);
  // A step may already be waiting out its gap and would otherwise still run after the pause.
  CancelCall(&ReplayController::PlayNext);
}

void ReplayController::Stop() {
  Pause();
  ShowStateAtOnce();
}

void ReplayController::Next() {
  if (!IsAtEnd()) {
    // The result is not pushed to the history, so the step is not animated; Stop draws the
    // outcome.
    GameView::master->Action(actions[currentActionIndex++], false);
    Stop();
  }
}

void ReplayController::Prev() {
  // The opening action is never taken back.
  if (currentActionIndex < 2) {
    return;
  }
  // The engine is not run backwards. To go from 5 applied actions to 4, the master is reset to the
  // start state and actions 0 to 3 are run again.
  --currentActionIndex;
  *GameView::master = GameMaster(origin);
  for (int i = 0; i < currentActionIndex; ++i) {
    GameView::master->Action(actions[i], false);
  }
  Stop();
}

void ReplayController::OnQuit() {
  Pause();
  GameView::gv->Quit();
}

void ReplayController::OpenClose(bool open) {
  bOpen = open;
  Tween::MoveLocalY(drawer, open ? 0 : hiddenY, 0.1f);
  upImg->SetActive(open);
  downImg->SetActive(!open);
}

void ReplayControllerHandleTip::OnDrag(Vec2 delta) {
  const float units = delta.y / Screen::PixelsPerUnit();
  // The drawer is fully open at 0 and closed at hiddenY, and a drag cannot take it beyond either.
  ctrl->drawer->SetLocalY(std::clamp(ctrl->drawer->LocalPosition().y + units, 0.0f, ctrl->hiddenY));
}

void ReplayControllerHandleTip::OnDragEnd() {
  // With hiddenY at 190, letting go at 94 opens the drawer and at 95 closes it.
  ctrl->OpenClose(ctrl->drawer->LocalPosition().y < ctrl->hiddenY / 2);
}

}  // namespace orvalen
