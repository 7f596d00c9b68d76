/*
 * Holds what a reveal needs around its cards: a stage that can shake and a tier label. Setting
 * shakeTime starts a shake, and OnFrame counts it down.
 */
#include "cards/reveal/card_reveal_view.h"

#include "platform/core/random.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(CardRevealView, BASE(NotiPopupView), FIELD(camera), FIELD(shakeAmount));

void CardRevealView::OnWake() {
  NotiPopupView::OnWake();
  initCameraPos = camera->LocalPosition();
}

void CardRevealView::OnEnabled() {
  NotiPopupView::OnEnabled();
  shakeTime = 0;
  if (label) {
    label->SetActive(false);
  }
}

void CardRevealView::OnDisabled() {
  shakeTime = 0;
  camera->SetLocalPosition(initCameraPos);
}

// A shake throws the stage to a fresh point of a ball every frame, and then puts it back.
void CardRevealView::OnFrame() {
  if (shakeTime > 0) {
    const Vec3 r = Random::InUnitSphere();
    // The offset is added to the resting position and not to the current one, so a shake cannot
    // drift. With a shakeAmount of 10, x and y stay within 10 of rest, and z is left alone.
    camera->SetLocalPosition({r.x * shakeAmount + initCameraPos.x,
                              r.y * shakeAmount + initCameraPos.y, initCameraPos.z});
    shakeTime -= Clock::Delta();
  } else {
    shakeTime = 0;
    camera->SetLocalPosition(initCameraPos);
  }
}

void CardRevealView::SetCardTierLabel(const std::string& text) {
  if (!label) {
    return;
  }
  label->SetActive(true);
  label->SetText(text);
  RestartTweeners(label->node());
}

}  // namespace orvalen
