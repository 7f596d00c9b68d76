#pragma once

#include <string>
#include <string_view>

namespace orvalen {

enum class CurveKind {
  Closed,
  Open,
  // The points are the right half of a closed outline, from top to bottom.
  Symmetric,
};

// SVG path data for a smooth curve through points such as "0,-20 18,0 0,20!", where a "!" makes
// a point a corner.
std::string CurveThrough(std::string_view points, CurveKind kind);

}  // namespace orvalen
