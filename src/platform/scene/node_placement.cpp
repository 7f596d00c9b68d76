/*
 * Converts between local and world placement. The local position, rotation and scale are the
 * stored state; world setters translate into them through the parent, and the world matrix is a
 * cache rebuilt on demand. Changes to local state must therefore be followed by InvalidateWorld.
 */
#include <cmath>

#include "platform/scene/node.h"

namespace orvalen {
namespace {

// The result lies in [0, 360), and rounding noise just below zero reads as 0.
float FullTurnDegrees(float radians) {
  const float degrees = glm::degrees(radians);
  // So -90 becomes 270, while -0.00005 becomes 0 rather than a value just under 360.
  return degrees < -1e-4f ? degrees + 360 : std::max(degrees, 0.0f);
}

}  // namespace

Quat RotationFromAngles(const Vec3& degrees) {
  const Vec3 radians = glm::radians(degrees);
  return glm::angleAxis(radians.y, Vec3(0, 1, 0)) * glm::angleAxis(radians.x, Vec3(1, 0, 0)) *
         glm::angleAxis(radians.z, Vec3(0, 0, 1));
}

Vec3 AnglesFromRotation(const Quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);
  // Column 2 is the turned z axis, and its x and z parts give the size of cos x without its sign.
  // An x of 120 degrees therefore comes back as 60, with y and z both 180: the same rotation in
  // other angles.
  const float cosX = std::hypot(m[2][0], m[2][2]);
  const float x = FullTurnDegrees(std::atan2(-m[2][1], cosX));
  if (cosX < 1e-4f) {
    // Looking straight up or down, y and z turn about the same axis.
    return {x, FullTurnDegrees(std::atan2(-m[0][2], m[0][0])), 0};
  }
  return {x, FullTurnDegrees(std::atan2(m[2][0], m[2][2])),
          FullTurnDegrees(std::atan2(m[0][1], m[1][1]))};
}

void Node::SetLocalPosition(const Vec3& position) {
  localPosition_ = position;
  InvalidateWorld();
}

void Node::SetLocalAngles(const Vec3& degrees) {
  // Stored as given, not derived from the rotation, so 370 reads back as 370.
  localAngles_ = degrees;
  localRotation_ = RotationFromAngles(degrees);
  InvalidateWorld();
}

void Node::SetLocalRotation(const Quat& rotation) {
  localRotation_ = glm::normalize(rotation);
  localAngles_ = AnglesFromRotation(localRotation_);
  InvalidateWorld();
}

void Node::SetLocalScale(const Vec3& scale) {
  localScale_ = scale;
  InvalidateWorld();
}

void Node::SetPosition(const Vec3& position) {
  SetLocalPosition(parent_ ? parent_->ToLocal(position) : position);
}

Quat Node::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Node::SetRotation(const Quat& rotation) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * rotation : rotation);
}

Vec3 Node::Angles() const {
  return AnglesFromRotation(Rotation());
}

void Node::SetAngles(const Vec3& degrees) {
  SetRotation(RotationFromAngles(degrees));
}

Vec3 Node::WorldScale() const {
  return parent_ ? parent_->WorldScale() * localScale_ : localScale_;
}

const Mat4& Node::WorldMatrix() const {
  if (worldIsStale_) {
    Mat4 local = glm::mat4_cast(localRotation_);
    for (int axis = 0; axis < 3; ++axis) {
      // Scaling the columns of the rotation makes scale act first, then rotation, then the offset.
      local[axis] *= localScale_[axis];
    }
    local[3] = Vec4(localPosition_, 1);
    world_ = parent_ ? parent_->WorldMatrix() * local : local;
    worldIsStale_ = false;
  }
  return world_;
}

Vec3 Node::ToWorld(const Vec3& localPoint) const {
  return Vec3(WorldMatrix() * Vec4(localPoint, 1));
}

// Undone level by level, so that an axis scaled to nothing gives 0 instead of infinity.
Vec3 Node::ToLocal(const Vec3& worldPoint) const {
  const Vec3 inParent = parent_ ? parent_->ToLocal(worldPoint) : worldPoint;
  // The conjugate serves as the inverse because the stored rotation has unit length. The steps
  // reverse WorldMatrix: offset, rotation, scale.
  Vec3 point = glm::conjugate(localRotation_) * (inParent - localPosition_);
  for (int axis = 0; axis < 3; ++axis) {
    point[axis] = localScale_[axis] == 0 ? 0 : point[axis] / localScale_[axis];
  }
  return point;
}

// A stale node has only stale descendants, so the walk stops there.
void Node::InvalidateWorld() {
  // This holds because WorldMatrix refreshes the ancestors before it clears a node's own flag.
  if (!worldIsStale_) {
    worldIsStale_ = true;
    for (const auto& child : children_) {
      child->InvalidateWorld();
    }
  }
}

}  // namespace orvalen
