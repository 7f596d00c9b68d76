/*
 * Works out points, unions and bounds of rectangles whose y axis points up, and reads margins from
 * scene text.
 */
#include "platform/ui/geometry.h"

#include "platform/core/error.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT_ENUM(Pivot, MEMBER(TopLeft), MEMBER(Top), MEMBER(TopRight), MEMBER(Left), MEMBER(Center),
             MEMBER(Right), MEMBER(BottomLeft), MEMBER(Bottom), MEMBER(BottomRight));

Vec2 PivotShare(Pivot pivot) {
  const int index = static_cast<int>(pivot);
  // Relies on the order of Pivot, three to a row from the top: Bottom is 7, so 7 % 3 = 1 and 2 - 7
  // / 3 = 0 give (0.5, 0).
  return Vec2(index % 3, 2 - index / 3) / 2.0f;
}

Vec2 PointOf(const Rect& area, Pivot pivot) {
  return area.Min() + area.Size() * PivotShare(pivot);
}

Rect RectBetween(Vec2 min, Vec2 max) {
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

Rect Union(const Rect& a, const Rect& b) {
  return RectBetween(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
}

Rect TransformedBounds(const Rect& area, const Mat4& transform) {
  const Vec2 center(transform * Vec4(area.Center(), 0, 1));
  // Absolute values make this hold for turned and mirrored areas; a quarter turn swaps width and
  // height.
  const Vec2 reach =
      (glm::abs(Vec2(transform[0])) * area.width + glm::abs(Vec2(transform[1])) * area.height) /
      2.0f;
  return RectBetween(center - reach, center + reach);
}

Margins Margins::FromScene(std::string_view text) {
  const std::vector<std::string> words = SplitWords(text);
  if (words.size() != 1 && words.size() != 2 && words.size() != 4) {
    throw Error("expected one, two or four margins, found \"{}\"", text);
  }
  // Wrapping the index serves all three counts: with "10 20", words 0 and 2 both read 10 for the
  // sides, and 3 and 1 both read 20.
  const auto between = [&words](size_t lowEdge, size_t highEdge) -> std::optional<Vec2> {
    const std::string& low = words[lowEdge % words.size()];
    const std::string& high = words[highEdge % words.size()];
    if (low == "*" && high == "*") {
      return std::nullopt;
    }
    return Vec2(ParseFloat(low), ParseFloat(high));
  };
  return {{between(0, 2), between(3, 1)}};
}

}  // namespace orvalen
