/*
 * Turns presses and clicks into the look of a button and calls to its handlers. Presses, enabling,
 * disabling and readiness lead to ShowState, which works out one state and applies it to the
 * collider and the face if it differs from what was last shown. A click of the player raises
 * Clicked and then goes through Click. PressScale works apart from this and eases the scale of its
 * own node frame by frame.
 */
#include "platform/ui/controls/button.h"

#include "platform/input/collider.h"
#include "platform/input/input.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(Button, FIELD(onClick), OPTIONAL(face), OPTIONAL(caption), FIELD(pressedSprite),
          FIELD(disabledSprite), FIELD(pressedColor), FIELD(disabledColor), FIELD(pressDepth),
          FIELD(sound), HANDLER(Click), SHORTHAND(onClick));
COMPONENT(PressScale, FIELD(pressed));

namespace {

constexpr float kScalePerSecond = 1;

WorldLocal<Event<Button&>> clicked;

}  // namespace

Event<Button&>& Button::Clicked() {
  return *clicked;
}

void Button::Click() {
  if (IsEnabled()) {
    onClick.Call();
  }
}

void Button::ShowState() {
  // A press that has turned into a drag is not going to click, and stops looking as if it would.
  const Pointer& pointer = Input::CurrentPointer();
  pressed_ = pressed_ && pointer.pressed == node() && pointer.canClick;
  const State state = !IsEnabled() ? State::Disabled : pressed_ ? State::Pressed : State::Normal;
  // Readiness is compared too, since it changes the look within the same state. A colour or sprite
  // that is replaced meanwhile shows at the next change.
  if (shown_ == std::pair(state, ready_)) {
    return;
  }
  const Ref<BoxCollider> collider = Get<BoxCollider>();
  // The collider is set on the first showing and on entering or leaving Disabled; a plain press
  // leaves it alone. The test needs the old shown_, so it comes before the assignment below.
  if (collider && (!shown_ || state == State::Disabled || shown_->first == State::Disabled)) {
    collider->SetEnabled(state != State::Disabled);
  }
  shown_ = std::pair(state, ready_);

  const Ref<Widget> widget = face ? face : Get<Widget>();
  if (!widget) {
    return;
  }
  // One that is not ready keeps its disabled face, and only sinks as it is pressed.
  const bool down = state == State::Pressed;
  const bool grey = state == State::Disabled || !ready_;
  const Color shade = grey ? disabledColor : down ? pressedColor : Color::White();
  // With a pressDepth of 4, a pressed button that is not ready gets disabledColor, disabledSprite
  // and an offset of -4.
  widget->SetOverlay(shade, {0, down ? -pressDepth : 0});
  if (const Ref<Image> image = widget.As<Image>()) {
    const SpritePtr& sprite = grey ? disabledSprite : pressedSprite;
    image->SetOverlaySprite(state == State::Normal && ready_ ? nullptr : sprite);
  }
}

void Button::SetReady(bool ready) {
  ready_ = ready;
  ShowState();
}

void Button::OnWake() {
  TouchArea::ForControl(node())->Refresh();
}

void Button::OnDisabled() {
  // Forgotten first, so that the button does not look pressed when it is enabled again.
  pressed_ = false;
  ShowState();
}

void Button::OnPress(bool pressed) {
  pressed_ = pressed;
  ShowState();
}

void Button::OnClick() {
  Clicked().Raise(*this);
  // Click tests IsEnabled itself, so a listener of Clicked that disables the button keeps its
  // handlers from running.
  Click();
}

void PressScale::OnWake() {
  TouchArea::ForControl(node());
}

void PressScale::OnFrame() {
  const float goal = down_ && Input::CurrentPointer().canClick ? pressed : 1;
  if (factor_ == goal) {
    return;
  }
  // A factor of 1 means at rest, the moment to note the node's own scale. Later in the press,
  // LocalScale already contains the factor.
  if (factor_ == 1) {
    restScale_ = node().LocalScale();
  }
  const float step = kScalePerSecond * Clock::UnscaledDelta();
  // The clamp lands exactly on the goal, which the equality test above relies on. At 60 frames a
  // second, 0.94 is reached in the fourth frame.
  factor_ = std::clamp(goal, factor_ - step, factor_ + step);
  node().SetLocalScale(restScale_ * factor_);
}

void PressScale::OnDisabled() {
  down_ = false;
  // Restores the scale at once instead of easing it, and leaves a node at rest untouched.
  if (std::exchange(factor_, 1.0f) != 1) {
    node().SetLocalScale(restScale_);
  }
}

void PressScale::OnPress(bool isDown) {
  down_ = isDown;
}

}  // namespace orvalen
