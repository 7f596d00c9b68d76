#pragma once

#include "platform/scene/layers.h"
#include "platform/scene/node.h"

namespace orvalen {

// A solid in three dimensions, with the shape of its node's BoxCollider. Its fields may be changed
// at any time, and count from the next physics step. Vectors are in world space.
class RigidBody : public Component {
 public:
  // Forces and torques act for one step. A kinematic body ignores all of these.
  void AddForce(const Vec3& force) { force_ += force; }
  void AddForceAt(const Vec3& force, const Vec3& worldPoint);
  void AddTorque(const Vec3& torque) { torque_ += torque; }
  void AddImpulse(const Vec3& impulse) { velocity += impulse / mass; }

  void OnEnabled() override;

  // Moved only by its node, and unmoved by what hits it.
  bool isKinematic = false;
  bool useGravity = true;
  Vec3 gravity = {0, -9.81f, 0};
  float mass = 1;
  // How fast it slows down by itself, per second.
  float drag = 0;
  float angularDrag = 0.05f;
  float friction = 0.6f;
  float bounce = 0;
  // In radians a second. It keeps a hard flick at a corner from becoming a blur.
  float maxSpin = 7;
  // Two bodies meet when each has the other's layer here.
  LayerMask collidesWith;

  Vec3 velocity = {0, 0, 0};
  Vec3 angularVelocity = {0, 0, 0};

 private:
  class Simulation;

  Vec3 force_ = {0, 0, 0};
  Vec3 torque_ = {0, 0, 0};
};

}  // namespace orvalen
