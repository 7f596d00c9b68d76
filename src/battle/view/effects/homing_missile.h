#pragma once

#include <functional>
#include <memory>

#include "battle/engine/state/game_message.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class RigidBody2D;

// Drops away for a moment, steers at its target, and destroys its node on arrival. Distances and
// speeds are in world units, in which the screen is 2 high.
class HomingMissile : public Behaviour {
 public:
  void OnStart() override;
  void OnPhysicsStep() override;

  Ref<Node> target;
  Ref<RigidBody2D> missile;
  float speed = 100;
  float goalDist = 0.1f;
  float initSpeed = 10;
  float age = 0;
  // It steers only from this age on.
  float babyTime = 0.2f;
  bool slowDownOnArrive = true;

  MessagePtr msg;
  std::function<void(MessagePtr)> onFin;

 private:
  void Arrive();
};

// Flashes whenever a missile arrives at its node.
class HomingMissileTarget : public Behaviour {
 public:
  void ShowEffect();

  Ref<Node> effect;
};

}  // namespace orvalen
