/*
 * Remembers the body's last two poses and the one the node was last given, and knows that
 * something else moved the node when it no longer matches the latter.
 */
#include "platform/physics/body_pose.h"

namespace orvalen {

bool BodyPose::WasMoved(const Node& node) const {
  return Of(node) != shown_;
}

void BodyPose::Adopt(const Node& node) {
  previous_ = latest_ = shown_ = Of(node);
}

void BodyPose::Advance(Node& node, const Vec3& position, const Quat& rotation) {
  previous_ = std::exchange(latest_, {position, rotation});
  Show(node, 1);
}

void BodyPose::Show(Node& node, float fraction) {
  if (previous_ == latest_ || WasMoved(node)) {
    return;
  }
  node.SetPosition(glm::mix(previous_.position, latest_.position, fraction));
  node.SetRotation(glm::slerp(previous_.rotation, latest_.rotation, fraction));
  // Read back rather than computed, as the node may return slightly rounded values and WasMoved
  // compares exactly.
  shown_ = Of(node);
}

}  // namespace orvalen
