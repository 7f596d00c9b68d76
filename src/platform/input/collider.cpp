#include "platform/input/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(BoxCollider, FIELD(center), FIELD(size), FIELD(isTrigger));

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
  Mat4 localToWorld = node().WorldMatrix();
  if (Vec3(localToWorld[2]) == Vec3(0)) {
    // Flat things are often scaled to no depth at all, and can still be hit.
    localToWorld[2] = Vec4(glm::cross(Vec3(localToWorld[0]), Vec3(localToWorld[1])), 0);
  }
  if (!std::isnormal(glm::determinant(localToWorld))) {
    return std::nullopt;
  }
  const Mat4 worldToLocal = glm::inverse(localToWorld);
  const Vec3 origin = Vec3(worldToLocal * Vec4(ray.origin, 1)) - center;
  const Vec3 direction = Vec3(worldToLocal * Vec4(ray.direction, 0));
  const Vec3 half = glm::abs(size) / 2.0f;

  // The ray is in the box while it is between both faces of every axis.
  float enter = 0;
  float leave = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    if (direction[axis] != 0) {
      const float first = (-half[axis] - origin[axis]) / direction[axis];
      const float second = (half[axis] - origin[axis]) / direction[axis];
      enter = std::max(enter, std::min(first, second));
      leave = std::min(leave, std::max(first, second));
    } else if (std::abs(origin[axis]) > half[axis]) {
      return std::nullopt;
    }
  }
  return enter <= leave ? std::optional(enter) : std::nullopt;
}

std::vector<RayHit> CastRay(const Ray& ray, float maxDistance, LayerMask layers) {
  std::vector<RayHit> hits;
  for (const Ref<BoxCollider>& collider : World::Current().FindAll<BoxCollider>()) {
    if (!collider->IsLive() || !layers.Contains(collider->node().Layer())) {
      continue;
    }
    if (const std::optional<float> distance = collider->Intersect(ray);
        distance && *distance <= maxDistance) {
      hits.push_back({collider, ray.At(*distance), *distance});
    }
  }
  // Colliders in one plane differ only by rounding, which must not decide their order.
  constexpr float kDistanceStep = 1.0f / 4096;
  std::ranges::stable_sort(
      hits, {}, [](const RayHit& hit) { return std::round(hit.distance / kDistanceStep); });
  return hits;
}

}  // namespace orvalen
