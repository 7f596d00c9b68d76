#pragma once

#include "platform/core/math.h"
#include "platform/scene/ref.h"

namespace orvalen {

class Camera;
class Node;

// What lies foremost under a screen position. `node` is empty when nothing does.
struct PointerHit {
  Ref<Node> node;
  Ref<Camera> camera;
  Vec3 point = {0, 0, 0};
};

// Asks the cameras from the last drawn to the first, and within each takes the collider that is
// foremost in the drawing order.
PointerHit HitTest(Vec2 screenPosition);

}  // namespace orvalen
