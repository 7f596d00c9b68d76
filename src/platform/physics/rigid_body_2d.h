#pragma once

#include "platform/core/event.h"
#include "platform/scene/node.h"

namespace orvalen {

namespace Physics2D {
Vec2 Gravity();
void SetGravity(Vec2 gravity);
}  // namespace Physics2D

// A body that moves in the world's x-y plane and turns about z, with the shape of its node's
// collider. Its fields may be changed at any time, and count from the next physics step.
class RigidBody2D : public Component {
 public:
  // Acts for one step.
  void AddForce(Vec2 force) { force_ += force; }
  void AddImpulse(Vec2 impulse) { velocity += impulse / mass; }

  void OnEnabled() override;

  // Moved only by its node, and unmoved by what hits it.
  bool isKinematic = false;
  bool fixedRotation = false;
  float gravityScale = 1;
  float mass = 1;
  // How fast it slows down by itself, per second.
  float drag = 0;
  float angularDrag = 0.05f;

  Vec2 velocity = {0, 0};
  // In degrees a second.
  float angularVelocity = 0;

  // Raised after the step in which it came to touch another body, with that body's node.
  Event<Ref<Node>> collided;

 private:
  class Simulation;

  Vec2 force_ = {0, 0};
};

// The outline of a 2D body, in its node's space, while it is enabled. On a node without a body it
// adds a kinematic one.
class Collider2D : public Component {
 public:
  void OnWake() override;

  Vec2 center = {0, 0};
  float friction = 0.4f;
  float bounce = 0;
  // Colliders touch only those of their own group, from 0 to 15: a screen over another keeps its
  // bodies out of the other's.
  int group = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size = {1, 1};
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
};

}  // namespace orvalen
