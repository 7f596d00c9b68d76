#include "platform/motion/spring_mover.h"

#include <cmath>

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(SpringMover, FIELD(target), FIELD(strength), FIELD(worldSpace), FIELD(realTime),
          FIELD(threshold), FIELD(onFinished));

Ref<SpringMover> SpringMover::ToLocal(const NodeArg& node, const Vec3& target, float strength) {
  const Ref<SpringMover> mover = node->GetOrAdd<SpringMover>();
  mover->target = target;
  mover->strength = strength;
  mover->worldSpace = false;
  mover->threshold = 0;
  mover->startDistance_ = 0;
  mover->onFinished.Clear();
  mover->SetEnabled(true);
  return mover;
}

Ref<SpringMover> SpringMover::ToWorld(const NodeArg& node, const Vec3& target, float strength) {
  const Ref<SpringMover> mover = ToLocal(node, target, strength);
  mover->worldSpace = true;
  return mover;
}

void SpringMover::StopOn(const NodeArg& node) {
  if (const Ref<SpringMover> mover = node->Get<SpringMover>()) {
    mover->SetEnabled(false);
  }
}

void SpringMover::OnLateFrame() {
  const Vec3 way = target - (worldSpace ? node().Position() : node().LocalPosition());
  if (startDistance_ == 0) {
    startDistance_ = glm::length(way);
  }
  const Vec3 left =
      way * std::exp(-strength * (realTime ? Clock::UnscaledDelta() : Clock::Delta()));
  // Far from the origin, a float cannot come arbitrarily close.
  const float closest = glm::length(target) * 1e-5f;
  const bool arrived =
      glm::length(left) <= std::max(threshold > 0 ? threshold : startDistance_ / 1000, closest);
  const Vec3 position = arrived ? target : target - left;
  if (worldSpace) {
    node().SetPosition(position);
  } else {
    node().SetLocalPosition(position);
  }
  if (arrived) {
    SetEnabled(false);
    onFinished.Call();
  }
}

}  // namespace orvalen
