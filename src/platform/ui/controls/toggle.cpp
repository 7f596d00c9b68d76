/*
 * Setters and clicks meet in Change, which ignores a repeated state, turns off the other radio
 * toggles under the same parent, then shows the new side and calls onChange if asked to, while
 * InitOn only stores the state for OnWake to show.
 */
#include "platform/ui/controls/toggle.h"

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(Toggle, BASE(Button), PROPERTY(on, IsOn, InitOn), FIELD(radio), FIELD(whenOn),
          FIELD(whenOff), OPTIONAL(page), FIELD(onChange), HANDLER(SetOn));

void Toggle::SetOn(bool on) {
  Change(on, true);
}

void Toggle::SetOnQuietly(bool on) {
  Change(on, false);
}

void Toggle::Click() {
  if (IsEnabled()) {
    SetOn(radio || !on_);
    Button::Click();
  }
}

void Toggle::OnWake() {
  Button::OnWake();
  ShowSide();
}

void Toggle::Change(bool on, bool notify) {
  if (on == on_) {
    return;
  }
  on_ = on;
  if (on && radio && node().Parent()) {
    for (const Ref<Node>& sibling : node().Parent()->Children()) {
      const Ref<Toggle> other = sibling ? sibling->Get<Toggle>() : nullptr;
      if (other && other != this && other->radio) {
        other->Change(false, notify);
      }
    }
  }
  ShowSide();
  if (notify) {
    onChange.Call({on});
  }
}

void Toggle::ShowSide() const {
  // The side that goes comes first, so a node in both lists ends up active.
  for (const bool side : {!on_, on_}) {
    for (const Ref<Node>& shown : side ? whenOn : whenOff) {
      if (shown) {
        shown->SetActive(side == on_);
      }
    }
  }
  if (page) {
    page->SetActive(on_);
  }
}

}  // namespace orvalen
