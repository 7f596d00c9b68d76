#pragma once

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

// Calls its handlers when its node is held still for `seconds`. Letting go or dragging first
// calls nothing. The node's other listeners still hear the press, the drag and the click.
class LongPress : public Behaviour, public PointerListener {
 public:
  float seconds = 0.5f;
  Handlers onLongPress;

  void OnPress(bool pressed) override;
  void OnDrag(Vec2 /*delta*/) override { CancelCall(&LongPress::Fire); }
  void OnDisabled() override { CancelCall(&LongPress::Fire); }

 private:
  void Fire() { onLongPress.Call(); }
};

}  // namespace orvalen
