#pragma once

#include <optional>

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

  void OnEnabled() override {
    startDistance_ = 0;
    shown_.reset();
  }
  void OnLateFrame() override;

  Vec3 target = {0, 0, 0};
  // The distance shrinks by a factor of e in 1 / strength seconds.
  float strength = 10;
  bool worldSpace = false;
  bool realTime = false;
  // It arrives when this near. With 0, within a thousandth of the way it set out on.
  float threshold = 0;
  // Once a frame's step comes to less than a pixel of the screen, the node is shown in whole
  // pixels from the target, as the camera that sees its layer looks straight at it, while the way
  // left shrinks as before: the last pixels of the way change the picture only where they cross
  // one, rather than on every frame. It arrives at the same moment.
  bool wholePixels = false;
  Handlers onFinished;

 private:
  Vec3 InWholePixels(const Vec3& left, const Vec3& way) const;

  float startDistance_ = 0;
  // Where the node was put last, and where the way left had really brought it.
  std::optional<Vec3> shown_;
  Vec3 exact_ = {0, 0, 0};
};

}  // namespace orvalen
