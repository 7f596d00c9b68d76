/*
 * Moves nodes a little in each step: CameraShake about a stored rest pose, PositionFollow along a
 * spring towards another node, and Sinus up and down a sine. The first two work by frame, Sinus by
 * physics step. A shake is started by DoShake, spends its intensity in OnFrame and ends either in
 * Rest or through StopShake.
 */
#include "foundations/widgets/movers.h"

#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"

namespace orvalen {

COMPONENT(CameraShake, FIELD(picture), HANDLER(DoShake), HANDLER(StopShake),
          HANDLER(UpdateOriginalData));
COMPONENT(PositionFollow, OPTIONAL(target), FIELD(offset), FIELD(damping), FIELD(DieAfterArrive));
COMPONENT(Sinus, FIELD(StartAngle), FIELD(Sinusdistance), FIELD(SinusSpeed),
          FIELD(SinusSpeedoffset));

namespace {

constexpr float kShakeTilt = 0.2f;
constexpr float kArrivalDistance = 0.01f;

// One step of a critically damped spring, solved exactly.
Vec3 SpringStep(Vec3 from, Vec3 goal, Vec3& velocity, float smoothTime, float seconds) {
  // Without a smoothing time the move is made at once, and the rate below would divide by zero.
  if (smoothTime <= 0) {
    velocity = Vec3(0);
    return goal;
  }
  // From 1 towards 0, starting at rest, with a smooth time and a step both of 0.1, the rate is 20,
  // the decay exp(-2) or about 0.135, and the drift 2. The result is (0 + 1 + 2) * 0.135, about
  // 0.41.
  const float rate = 2 / smoothTime;
  const float decay = std::exp(-rate * seconds);
  const Vec3 drift = (velocity + rate * (from - goal)) * seconds;
  velocity = (velocity - rate * drift) * decay;
  return goal + (from - goal + drift) * decay;
}

}  // namespace

void CameraShake::DoShake(float inten, float decay) {
  ShakeIntensity = inten;
  ShakeDecay = decay;
  Shaking = true;
}

void CameraShake::StopShake() {
  ShakeIntensity = 0;
  ShakeDecay = 0;
  // With the flag down, OnFrame does not call Rest, so the node keeps its shaken pose.
  Shaking = false;
  // A shaken picture is not left where the last tremor threw it: the camera looks from its node
  // again, which never moved.
  if (const Ref<Camera> camera = picture ? node().Get<Camera>() : Ref<Camera>()) {
    camera->shake.reset();
  }
}

void CameraShake::UpdateOriginalData() {
  OriginalPos = node().Position();
  OriginalRot = node().Rotation();
}

// A shake that was asked for before the first frame still has to end at the rest pose.
void CameraShake::OnStart() {
  Shaking = ShakeIntensity > 0;
  UpdateOriginalData();
}

void CameraShake::OnFrame() {
  if (ShakeIntensity > 0) {
    // Each tremor starts from the rest pose and not from the last tremor, so the offsets do not
    // add up.
    Quat rotation = OriginalRot;
    for (int part = 0; part < Quat::length(); ++part) {
      rotation[part] += Random::Range(-ShakeIntensity, ShakeIntensity) * kShakeTilt;
    }
    const Vec3 position = OriginalPos + Random::InUnitSphere() * ShakeIntensity;
    Pose(position, glm::normalize(rotation));
    // An intensity of 0.5 with a decay of 0.25 gives two shaken frames, and the third goes to
    // rest. With a decay of 0 the shake lasts until StopShake.
    ShakeIntensity -= ShakeDecay;
  } else if (std::exchange(Shaking, false)) {
    Rest();
  }
}

void CameraShake::Pose(Vec3 position, Quat rotation) {
  if (const Ref<Camera> camera = picture ? node().Get<Camera>() : Ref<Camera>()) {
    camera->shake = Camera::Pose{position, rotation};
    return;
  }
  node().SetPosition(position);
  node().SetRotation(rotation);
}

void CameraShake::Rest() {
  if (const Ref<Camera> camera = picture ? node().Get<Camera>() : Ref<Camera>()) {
    camera->shake.reset();
    return;
  }
  node().SetRotation(OriginalRot);
  node().SetPosition(OriginalPos);
}

void PositionFollow::OnFrame() {
  if (!target) {
    return;
  }
  node().SetPosition(
      SpringStep(node().Position(), target->Position() + offset, currVel, damping, Clock::Delta()));
  if (DieAfterArrive && glm::distance(node().Position(), target->Position()) < kArrivalDistance) {
    RemoveFromNode();
  }
  if (!target->IsActiveSelf()) {
    SetActive(false);
  }
}

void Sinus::OnStart() {
  angle_ = StartAngle;
  height_ = 0;
}

void Sinus::OnPhysicsStep() {
  angle_ = std::fmod(angle_ + Clock::Delta() * (SinusSpeed + SinusSpeedoffset), 360.0f);
  // Only the change in height is applied, so that movement from elsewhere is kept.
  const float before = std::exchange(height_, Sinusdistance * std::sin(glm::radians(angle_)));
  node().SetPosition(node().Position() + node().Rotation() * Vec3(0, height_ - before, 0));
}

}  // namespace orvalen
