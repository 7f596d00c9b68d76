#pragma once

#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace orvalen {

// Nine points of a rectangle.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// From (0, 0) for BottomLeft to (1, 1) for TopRight.
Vec2 PivotShare(Pivot pivot);
Vec2 PointOf(const Rect& area, Pivot pivot);
Rect RectBetween(Vec2 min, Vec2 max);
Rect Union(const Rect& a, const Rect& b);
// The upright rectangle around an area's four corners once they are transformed.
Rect TransformedBounds(const Rect& area, const Mat4& transform);

// How far a stretched element keeps from the edges of its frame. In a scene file: "all",
// "sides ends" or "left top right bottom", with "*" for the edges of an axis that does not stretch.
struct Margins {
  static Margins FromScene(std::string_view text);

  // The margin at the low edge of each axis, then the one at its high edge.
  std::optional<Vec2> axis[2];
};

}  // namespace orvalen
