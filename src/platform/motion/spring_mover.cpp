#include "platform/motion/spring_mover.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(SpringMover, FIELD(target), FIELD(strength), FIELD(worldSpace), FIELD(realTime),
          FIELD(threshold), FIELD(wholePixels), FIELD(onFinished));

Ref<SpringMover> SpringMover::ToLocal(const NodeArg& node, const Vec3& target, float strength) {
  const Ref<SpringMover> mover = node->GetOrAdd<SpringMover>();
  mover->target = target;
  mover->strength = strength;
  mover->worldSpace = false;
  mover->threshold = 0;
  mover->wholePixels = false;
  mover->startDistance_ = 0;
  mover->shown_.reset();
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
  const Vec3 at = worldSpace ? node().Position() : node().LocalPosition();
  // Shown in whole pixels, the node goes on from where the way had really brought it, unless
  // something else has moved it since; then it goes on from there, shown as it is for a frame, so
  // that a node moved on every frame still comes nearer.
  const bool carriesOn = wholePixels && shown_ && *shown_ == at;
  const Vec3 from = carriesOn ? exact_ : at;
  const Vec3 way = target - from;
  if (startDistance_ == 0) {
    startDistance_ = glm::length(way);
  }
  const Vec3 left =
      way * std::exp(-strength * (realTime ? Clock::UnscaledDelta() : Clock::Delta()));
  // Far from the origin, a float cannot come arbitrarily close.
  const float closest = glm::length(target) * 1e-5f;
  const bool arrived =
      glm::length(left) <= std::max(threshold > 0 ? threshold : startDistance_ / 1000, closest);
  exact_ = arrived ? target : target - left;
  const Vec3 position = arrived || !carriesOn ? exact_ : target - InWholePixels(left, way);
  if (worldSpace) {
    node().SetPosition(position);
  } else {
    node().SetLocalPosition(position);
  }
  shown_ = worldSpace ? node().Position() : node().LocalPosition();
  if (arrived) {
    SetEnabled(false);
    onFinished.Call();
  }
}

// The way left as the node is shown: as it is while this frame's step along the way is a pixel or
// more on the screen; after that, rounded to whole pixels from the target, on the plane where the
// node lies.
Vec3 SpringMover::InWholePixels(const Vec3& left, const Vec3& way) const {
  const Ref<Camera> camera = Camera::Seeing(node().Layer());
  if (!camera || camera->perspective) {
    return left;
  }
  const Ref<Node> parent = worldSpace ? nullptr : node().Parent();
  const auto world = [&parent](const Vec3& point) {
    return parent ? parent->ToWorld(point) : point;
  };
  const Vec3 now = world(target - left);
  const Vec2 goal = camera->WorldToScreen(world(target));
  const Vec2 shownAt = camera->WorldToScreen(now);
  if (glm::length(shownAt - camera->WorldToScreen(world(target - way))) >= 1) {
    return left;
  }
  const Vec2 pixels = glm::round(shownAt - goal);
  if (pixels == Vec2(0)) {
    return Vec3(0);
  }
  const Vec3 shown = camera->ScreenToWorld(goal + pixels, now);
  return target - (parent ? parent->ToLocal(shown) : shown);
}

}  // namespace orvalen
