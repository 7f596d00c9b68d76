/*
 * Turns an element's local rectangle into an upright box in world coordinates, and compares such
 * boxes.
 */
#pragma once

#include "platform/core/math.h"
#include "platform/scene/node.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

// Where an element stands in the world, as the corners of its rectangle.
struct ScreenBox {
  Vec2 min;
  Vec2 max;

  static ScreenBox Of(const UiElement& element) {
    const Rect local = element.LocalRect();
    const Vec3 low = element.node().ToWorld({local.x, local.y, 0});
    const Vec3 high = element.node().ToWorld({local.x + local.width, local.y + local.height, 0});
    // Sorting each axis keeps min below max even when a negative scale swaps the corners.
    return {glm::min(Vec2(low), Vec2(high)), glm::max(Vec2(low), Vec2(high))};
  }

  // Touching edges do not count: spans 0 to 10 and 10 to 20 do not overlap.
  bool Overlaps(const ScreenBox& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
  // Shared edges are allowed here, so a box holds itself.
  bool Holds(const ScreenBox& other) const {
    return min.x <= other.min.x && min.y <= other.min.y && other.max.x <= max.x &&
           other.max.y <= max.y;
  }
};

}  // namespace orvalen
