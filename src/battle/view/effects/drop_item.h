#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

struct GeneralReward;
class HomingMissile;
class Picture;
class RigidBody2D;

// One icon of a reward that spills out of a monster, lies on the ground, and flies into the bag.
class DropItem : public Behaviour {
 public:
  void Drop(const GeneralReward& reward);
  void Gather(const NodeArg& target);
  void StartHomming();

  void OnFrame() override;

  Ref<HomingMissile> missile;
  Ref<Picture> icon;
  Ref<RigidBody2D> r;
};

}  // namespace orvalen
