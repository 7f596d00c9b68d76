/*
 * Finds what lies under a screen position by sending a ray through it from the cameras that take
 * input and draw to no target. Colliders are ranked by drawing order, not by distance. The first
 * camera with a hit ends the search, and one without leaves the position to the next.
 */
#include "platform/input/hit_test.h"

#include <algorithm>

#include "platform/input/collider.h"
#include "platform/render/draw_order.h"

namespace orvalen {
namespace {

// A collider comes where the nearest drawable on or above its node comes.
std::optional<DrawOrder> OrderIfHit(Component& component, const Ray& ray) {
  const auto* collider = dynamic_cast<BoxCollider*>(&component);
  const std::optional<float> distance =
      collider != nullptr ? collider->Intersect(ray) : std::nullopt;
  if (!distance) {
    return std::nullopt;
  }
  const Ref<Drawable> drawable = collider->GetInParents<Drawable>();
  // With no drawable to rank it, the collider takes the default order.
  if (!drawable) {
    return DrawOrder();
  }
  return drawable->ShowsPoint(ray.At(*distance)) ? std::optional(drawable->Order()) : std::nullopt;
}

}  // namespace

PointerHit HitTest(Vec2 screenPosition) {
  std::vector<Ref<Camera>> cameras = Camera::All();
  std::ranges::reverse(cameras);
  for (const Ref<Camera>& camera : cameras) {
    if (!camera->takesInput || camera->target ||
        !camera->ViewportInPixels().Contains(screenPosition)) {
      continue;
    }
    const Ray ray = camera->RayThrough(screenPosition);
    const std::vector<Component*> hits = InDrawOrder(
        camera->layers, [&](Component& component) { return OrderIfHit(component, ray); });
    if (!hits.empty()) {
      // The cast and value() rely on OrderIfHit giving an order only to a BoxCollider that this
      // same ray enters.
      const auto& foremost = static_cast<const BoxCollider&>(*hits.back());
      return {foremost.node(), camera, ray.At(foremost.Intersect(ray).value())};
    }
  }
  return {};
}

}  // namespace orvalen
