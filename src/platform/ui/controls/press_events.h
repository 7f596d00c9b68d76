#pragma once

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

// Calls `onDown` as its node is pressed and `onUp` as it is let go, for what shows only while held.
class PressEvents : public Behaviour, public PointerListener {
 public:
  Handlers onDown;
  Handlers onUp;

  void OnPress(bool pressed) override { (pressed ? onDown : onUp).Call(); }
};

}  // namespace orvalen
