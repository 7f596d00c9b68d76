#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

// Shakes its node about a rest pose, less with every frame. With `picture`, the node stays and its
// camera is shaken instead, which moves its finished picture as a whole.
class CameraShake : public Behaviour {
 public:
  bool picture = false;
  bool Shaking = false;
  float ShakeIntensity = 0;
  float ShakeDecay = 0;
  Vec3 OriginalPos = {0, 0, 0};
  Quat OriginalRot = {1, 0, 0, 0};

  void DoShake(float inten, float decay);
  // Leaves the node wherever it is; with `picture`, the camera looks from it again.
  void StopShake();
  // Takes the present pose as the rest pose.
  void UpdateOriginalData();

  void OnStart() override;
  void OnFrame() override;

 private:
  void Pose(Vec3 position, Quat rotation);
  void Rest();
};

// Moves its node smoothly after another, and hides it when that one is hidden.
class PositionFollow : public Behaviour {
 public:
  Ref<Node> target;
  Vec3 offset = {0, 0, 0};
  // Roughly the seconds it takes to catch up.
  float damping = 0.1f;
  Vec3 currVel = {0, 0, 0};
  bool DieAfterArrive = false;

  void OnFrame() override;
};

// Bobs its node along its own up axis, by a distance in the world.
class Sinus : public Behaviour {
 public:
  float StartAngle = 0;
  float Sinusdistance = 0.5f;
  float SinusSpeed = 100;  // Degrees a second.
  float SinusSpeedoffset = 0;

  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  float angle_ = 0;
  float height_ = 0;
};

}  // namespace orvalen
