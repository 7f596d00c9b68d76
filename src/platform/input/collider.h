#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/layers.h"

namespace orvalen {

// A box, in its node's space, that the pointer, rays and rigid bodies can hit while it is enabled.
class BoxCollider : public Component {
 public:
  Vec3 center = {0, 0, 0};
  Vec3 size = {1, 1, 0};
  bool isTrigger = false;  // Bodies pass through it; rays and the pointer still hit it.

  // How far along the ray it enters the box, if it does.
  std::optional<float> Intersect(const Ray& ray) const;
};

struct RayHit {
  Ref<BoxCollider> collider;
  Vec3 point = {0, 0, 0};
  float distance = 0;
};

// Every live collider along a ray, triggers included: nearest first, and in tree order when equal.
std::vector<RayHit> CastRay(const Ray& ray, float maxDistance = std::numeric_limits<float>::max(),
                            LayerMask layers = {});

}  // namespace orvalen
