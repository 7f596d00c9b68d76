#pragma once

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class BoxCollider;
class Button;
class ScrollView;

// Makes a node pressable. It gives the node a collider that keeps the size of its widget, unless
// the node has its own, and lets drags that start there scroll the list around it. Buttons, other
// controls and `touch="true"` add one.
class TouchArea : public Behaviour, public PointerListener {
 public:
  // A finger needs this much room, however small the picture of a control is.
  static constexpr float kFingerSize = 72;

  // Without one, the nearest scroll view on or above the node.
  Ref<ScrollView> scrollView;
  bool scrolls = true;
  float minSize = 0;
  bool ownsCollider = false;

  // Adds one for a control, or finds it.
  static Ref<TouchArea> ForControl(Node& node);
  // Brings the collider and the node's button up to date now.
  void Refresh();

  void OnEnabled() override;
  void OnLateFrame() override { Refresh(); }
  void OnDisabled() override;
  void OnPress(bool pressed) override;
  void OnDrag(Vec2 delta) override;

 private:
  void LetGo();

  Ref<BoxCollider> collider_;
  Ref<ScrollView> held_;
};

// The point of a node's x-y plane that lies under a screen position, in that node's space, as seen
// by the camera of the current press.
Vec2 PointerOnPlane(const Node& node, Vec2 screenPosition);

}  // namespace orvalen
