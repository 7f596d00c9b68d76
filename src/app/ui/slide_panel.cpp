/*
 * Moves a node along one axis between its laid-out position and `openPos`, with a popup, sounds
 * and music following the state. Changes of state go through Show, which flips `opened` first and
 * then snaps or tweens to the matching target. With a popup attached, Show also puts it on the
 * popup stack or takes it off, and the popup's close override leads back to OnClose. A drag moves
 * the node without touching `opened`, so DragEnd slides it back to the current state.
 */
#include "app/ui/slide_panel.h"

#include <algorithm>
#include <cmath>

#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "foundations/sound/sound_manager.h"
#include "platform/scene/register.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

COMPONENT(SlidePanel, OPTIONAL(slide), OPTIONAL(panel), FIELD(isVertical), FIELD(openPos),
          FIELD(slideTime), OPTIONAL(pop), FIELD(openSound), FIELD(closeSound), FIELD(bgm),
          HANDLER(OnOpen), HANDLER(OnClose), HANDLER(OnToggle), HANDLER(OnOpenImmediatly),
          HANDLER(OnCloseImmediatly), HANDLER(Drag), HANDLER(DragEnd));

void SlidePanel::OnWake() {
  if (slide) {
    if (const Ref<UiElement> widget = slide->Get<UiElement>()) {
      // Anchors are resolved first so that `oriPos` holds the laid-out position, from which later
      // targets and times are measured.
      widget->UpdateAnchors();
    }
    oriPos = slide->LocalPosition();
  }
  if (pop) {
    pop->autoManage = false;
  }
  if (panel) {
    panel->SetActive(false);
  }
}

void SlidePanel::OnEnabled() {
  if (pop) {
    // The stack opens the popup, but this panel shows itself.
    ListenWhileEnabled(pop->onOpenOverrider, [] {});
    ListenWhileEnabled(pop->onCloseOverrider, &SlidePanel::OnClose);
  }
}

Vec3 SlidePanel::GetTargetPos(bool open) const {
  Vec3 target = oriPos;
  if (open) {
    target[Axis()] = openPos;
  }
  return target;
}

// A slide over the full travel takes `slideTime` and a shorter one its share: from -400 to 0 with
// 100 left, 0.175 * 100 / 400 is about 0.044 seconds. No travel gives 0 instead of a division by
// zero.
float SlidePanel::GetTweenTime(bool open) const {
  const float travel = openPos - oriPos[Axis()];
  const float left = GetTargetPos(open)[Axis()] - slide->LocalPosition()[Axis()];
  return travel == 0 ? 0 : std::abs(slideTime * left / travel);
}

bool SlidePanel::Show(bool open, bool immediately) {
  if (open) {
    panel->SetActive(true);
  }
  if (open == opened) {
    if (panel->IsActiveSelf()) {
      DragEnd();
    }
    return false;
  }
  opened = open;
  SwapMusic();
  if (immediately) {
    Tween::CancelOn(slide);
    slide->SetLocalPosition(GetTargetPos(open));
    OnTweenImmediately();
  } else {
    SlideAndComplete();
  }
  PlaySound(open ? openSound : closeSound);
  if (pop && open) {
    PopupManager::Instance()->Push(pop);
    PopupManager::Instance()->ShowBackBtn();
  } else if (pop) {
    PopupManager::Instance()->Remove(*pop);
  }
  return true;
}

// Needs `opened` to hold the new state already. The clip playing at opening is kept in `oriBgm`
// and put back at closing.
void SlidePanel::SwapMusic() {
  if (opened && bgm) {
    oriBgm = SoundManager::Instance()->BGMPlayer->clip;
    SoundManager::Instance()->PlayMusic(bgm);
  } else if (!opened && oriBgm) {
    SoundManager::Instance()->PlayMusic(oriBgm);
  }
}

Tween SlidePanel::StartSliding() {
  Tween::CancelOn(slide);
  OnTweenStart();
  return Tween::MoveLocal(slide, GetTargetPos(opened), GetTweenTime(opened));
}

void SlidePanel::SlideAndComplete() {
  StartSliding().Then(this, [this] { OnTweenComplete(); });
}

void SlidePanel::OnTweenComplete() {
  if (!opened) {
    panel->SetActive(false);
  }
}

void SlidePanel::OnTweenImmediately() {
  OnTweenStart();
  OnTweenComplete();
}

void SlidePanel::OnOpen() {
  if (opened) {
    DragEnd();
  } else {
    Show(true, false);
  }
}

void SlidePanel::OnClose() {
  if (opened) {
    Show(false, !IsActive());
  } else {
    DragEnd();
  }
}

void SlidePanel::OnToggle() {
  if (opened) {
    OnClose();
  } else {
    OnOpen();
  }
}

void SlidePanel::Drag(float delta) {
  Tween::CancelOn(slide);
  if (!opened) {
    panel->SetActive(true);
  }
  const float closedPos = oriPos[Axis()];
  Vec3 position = slide->LocalPosition();
  // `openPos` may lie on either side of the closed position, so the bounds are sorted before
  // clamping.
  position[Axis()] = std::clamp(position[Axis()] + delta, std::min(openPos, closedPos),
                                std::max(openPos, closedPos));
  position.z = 0;
  slide->SetLocalPosition(position);
}

void SlidePanel::DragEnd() {
  Tween::CancelOn(slide);
  if (opened || panel->IsActiveSelf()) {
    SlideAndComplete();
  }
}

// Skips OnTweenComplete, so a closed panel's node stays active after this slide.
void SlidePanel::JustDragEnd() {
  StartSliding();
}

}  // namespace orvalen
