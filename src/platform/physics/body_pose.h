#pragma once

#include "platform/scene/node.h"

namespace orvalen {

// Ties a node to a simulated body. Steps and frames do not keep the same beat, so the node is drawn
// between the body's last two poses; and a node that the game has moved takes its body along.
class BodyPose {
 public:
  // Whether anything but this class has placed the node since it last did.
  bool WasMoved(const Node& node) const;
  // Takes the node's placement as the body's.
  void Adopt(const Node& node);
  // Records the result of a step, and puts the node there.
  void Advance(Node& node, const Vec3& position, const Quat& rotation);
  // Puts the node between the last two steps, unless it was moved: 1 is the latest.
  void Show(Node& node, float fraction);

 private:
  struct Pose {
    bool operator==(const Pose&) const = default;

    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  static Pose Of(const Node& node) { return {node.Position(), node.Rotation()}; }

  Pose previous_;
  Pose latest_;
  Pose shown_;
};

}  // namespace orvalen
