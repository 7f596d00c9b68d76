#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

class UiElement;

// Fades its node's panel or widget in and out, to dim and block what lies behind.
class BlackBlocker : public Behaviour {
 public:
  void On();
  void Off();
  bool IsOn() const;
  void Destroy() { node().Destroy(); }
  void Deactivate() { SetActive(false); }

  void OnWake() override;

  float alpha = 1;
  float time = 0.25f;
  bool afterDestroy = false;
  bool afterDeactivate = false;
  Ref<UiElement> widget;
};

}  // namespace orvalen
