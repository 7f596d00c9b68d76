#pragma once

#include "platform/scene/handler.h"
#include "platform/scene/node.h"

namespace orvalen {

// Draws its node towards a point, fast at first and ever slower. It disables itself on arrival.
class SpringMover : public Component {
 public:
  // These reuse the node's mover, and clear its onFinished.
  static Ref<SpringMover> ToLocal(const NodeArg& node, const Vec3& target, float strength);
  static Ref<SpringMover> ToWorld(const NodeArg& node, const Vec3& target, float strength);
  // Leaves the node where it is.
  static void StopOn(const NodeArg& node);

  void OnEnabled() override { startDistance_ = 0; }
  void OnLateFrame() override;

  Vec3 target = {0, 0, 0};
  // The distance shrinks by a factor of e in 1 / strength seconds.
  float strength = 10;
  bool worldSpace = false;
  bool realTime = false;
  // It arrives when this near. With 0, within a thousandth of the way it set out on.
  float threshold = 0;
  Handlers onFinished;

 private:
  float startDistance_ = 0;
};

}  // namespace orvalen
