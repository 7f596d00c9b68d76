/*
 * Holds small independent behaviours that show and hide nodes on timers, forward pointer input,
 * roll credits, answer a click with a toast and fit a box to its text. None of them calls another.
 * They are driven by scene callbacks, by the handlers registered for Closer, or by a label's text
 * change.
 */
#include "app/ui/small_behaviours.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {
namespace {

constexpr float kCloserSeconds = 0.33f;
constexpr float kMusicFadeSeconds = 0.5f;
constexpr float kCreditUnitsPerSecond = 60;

}  // namespace

COMPONENT(Closer, FIELD(autoClose), FIELD(closeDelayForAutoClose), HANDLER(Open), HANDLER(Close),
          HANDLER(OpenDelay), HANDLER(CloseDelay), HANDLER(OpenFade), HANDLER(CloseFade),
          HANDLER(Toggle));
COMPONENT(AutoDeactivate, FIELD(activeTime), FIELD(destruct));
COMPONENT(LoadLevel, FIELD(levelName));
COMPONENT(MessagePasser, OPTIONAL(target));
COMPONENT(StaffRoll, FIELD(scroll), FIELD(label), FIELD(f), FIELD(music));
COMPONENT(UnderconstructonNoti);
COMPONENT(FitToText, FIELD(label), FIELD(padding), FIELD(minHeight), FIELD(maxHeight));
COMPONENT(StageList);
COMPONENT(NewBehaviourScript);

void Closer::OnEnabled() {
  if (autoClose) {
    CallAfter(closeDelayForAutoClose, &Closer::Close);
  }
}

void Closer::Open() {
  // Drops a delayed close that is still pending, so the latest request wins.
  CancelAllCalls();
  SetActive(true);
}

void Closer::Close() {
  CancelAllCalls();
  SetActive(false);
}

void Closer::OpenDelay() {
  CancelAllCalls();
  CallAfter(kCloserSeconds, &Closer::Open);
}

void Closer::CloseDelay() {
  CancelAllCalls();
  CallAfter(kCloserSeconds, &Closer::Close);
}

void Closer::OpenFade() {
  Open();
  if (Get<UiElement>()) {
    node().GetOrAdd<AlphaTweener>()->PlayTo(1, kCloserSeconds);
  }
}

// The delayed close lasts the same 0.33 seconds as the fade, so the node is not switched off while
// still visible. Without a widget there is nothing to fade and it closes at once.
void Closer::CloseFade() {
  if (Get<UiElement>()) {
    node().GetOrAdd<AlphaTweener>()->PlayTo(0, kCloserSeconds);
    CloseDelay();
  } else {
    Close();
  }
}

void Closer::Toggle() {
  if (IsActiveSelf()) {
    Close();
  } else {
    Open();
  }
}

void AutoDeactivate::OnEnabled() {
  // The time of an earlier showing must not cut this one short.
  CancelAllCalls();
  CallAfter(activeTime, &AutoDeactivate::Expire);
}

void AutoDeactivate::Expire() {
  if (destruct) {
    node().Destroy();
  } else {
    SetActive(false);
  }
}

void LoadLevel::OnStart() {
  LoadScene(levelName);
}

void MessagePasser::OnPress(bool pressed) {
  target->OnPress(pressed);
}

void MessagePasser::OnDrag(Vec2 delta) {
  target->OnDrag(delta);
}

void MessagePasser::OnDragEnd() {
  target->OnDragEnd();
}

void StaffRoll::OnEnabled() {
  // Must be read before the music changes, since OnDisabled fades back to this clip.
  ac = SoundManager::Instance()->BGMPlayer->clip;
  SoundManager::Instance()->ChangeMusic(music, kMusicFadeSeconds);
}

void StaffRoll::OnDisabled() {
  if (!World::Current().IsQuitting()) {
    SoundManager::Instance()->ChangeMusic(ac, kMusicFadeSeconds);
  }
}

// Moves by time and not by frame: with `f` at 1, a frame of 0.02 seconds adds 1.2 units. The
// offset is written only if the restricted step still goes forward, so the roll stops at the end,
// and it pauses while the player drags.
void StaffRoll::OnFrame() {
  const Vec2 offset = scroll->Offset();
  const Vec2 next =
      scroll->Restricted(offset + Vec2(0, f * kCreditUnitsPerSecond * Clock::Delta()));
  if (next.y > offset.y && !scroll->IsDragging()) {
    scroll->SetOffset(next);
  }
}

void UnderconstructonNoti::OnClick() {
  Hub().Toast(ClientUtil::GetLocalStr("UNDER_CONSTRUCTION"));
}

void FitToText::OnEnabled() {
  ListenWhileEnabled(label->textChanged, &FitToText::Fit);
  Fit();
}

// The label fills the box and shrinks its text to fit, so it is measured in the largest box first.
void FitToText::Fit() {
  const Ref<UiElement> box = Get<UiElement>();
  // Both passes refresh the anchors, the first so that the label is measured in the tall box, the
  // second so that it follows the final height. With padding 20 and limits 100 and 900, text of
  // 130 gives 150, text of 30 gives 100 and text of 950 gives 900.
  for (const bool measured : {false, true}) {
    box->SetHeight(measured ? std::clamp(label->TextSize().y + padding, minHeight, maxHeight)
                            : maxHeight);
    for (const Ref<UiElement>& part : GetAllInChildren<UiElement>()) {
      part->UpdateAnchors();
    }
  }
}

}  // namespace orvalen
