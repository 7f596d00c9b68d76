/*
 * Turns a list of points into SVG path data, one cubic segment from each point to the next.
 * CurveThrough reads the knots, completes or ends them as the kind asks, and then places two
 * handles per segment along the tangents at its ends.
 */
#include "pack/art/curve.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "pack/art/xml_values.h"
#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {

namespace {

// At this handle length, four points on a circle give very nearly that circle.
constexpr double kHandle = 0.38;

struct Knot {
  glm::dvec2 at;
  bool corner;
};

std::vector<Knot> ReadKnots(std::string_view points) {
  std::vector<Knot> knots;
  for (std::string& word : SplitWords(points)) {
    const bool corner = word.ends_with('!');
    if (corner) {
      word.pop_back();
    }
    const std::vector<double> xy = Numbers(word);
    if (xy.size() != 2) {
      throw Error("\"{}\" is not a point of the form x,y", word);
    }
    knots.push_back({{xy[0], xy[1]}, corner});
  }
  if (knots.size() < 2) {
    throw Error("the curve \"{}\" needs at least two points", points);
  }
  return knots;
}

// Walks back from the last point, so the outline goes on up the left side. Points on the axis are
// skipped, as they would be doubled: 0,-20 18,0 0,20 gains only -18,0.
void AppendMirrorImage(std::vector<Knot>& knots) {
  for (size_t i = knots.size(); i-- > 0;) {
    if (const Knot knot = knots[i]; knot.at.x != 0) {
      knots.push_back({{-knot.at.x, knot.at.y}, knot.corner});
    }
  }
}

glm::dvec2 Direction(glm::dvec2 v) {
  const double length = glm::length(v);
  return length > 0 ? v / length : v;
}

glm::dvec2 Tangent(const std::vector<Knot>& knots, size_t i) {
  const size_t count = knots.size();
  // A zero tangent puts the handle on the point itself, so the curve can turn sharply there.
  if (knots[i].corner) {
    return {0, 0};
  }
  // Both directions have length one, so the farther neighbour does not weigh more. At 18,0 between
  // 0,-20 and 0,20 the tangent is 0,1. The neighbours wrap around, which open curves never notice,
  // as their ends are corners.
  const glm::dvec2 in = Direction(knots[i].at - knots[(i + count - 1) % count].at);
  const glm::dvec2 out = Direction(knots[(i + 1) % count].at - knots[i].at);
  return Direction(in + out);
}

}  // namespace

std::string CurveThrough(std::string_view points, CurveKind kind) {
  std::vector<Knot> knots = ReadKnots(points);
  const bool open = kind == CurveKind::Open;
  if (kind == CurveKind::Symmetric) {
    AppendMirrorImage(knots);
  } else if (open) {
    knots.front().corner = true;
    knots.back().corner = true;
  }
  std::string path = fmt::format("M{} {}", knots[0].at.x, knots[0].at.y);
  // Three points make two segments when open, but three when closed, the last leading back to the
  // first.
  for (size_t i = 0; i < knots.size() - (open ? 1 : 0); ++i) {
    const size_t next = (i + 1) % knots.size();
    const glm::dvec2 to = knots[next].at;
    const double reach = kHandle * glm::distance(knots[i].at, to);
    const glm::dvec2 first = knots[i].at + reach * Tangent(knots, i);
    const glm::dvec2 second = to - reach * Tangent(knots, next);
    path += fmt::format("C{:.2f} {:.2f} {:.2f} {:.2f} {} {}", first.x, first.y, second.x, second.y,
                        to.x, to.y);
  }
  return open ? path : path + "Z";
}

}  // namespace orvalen
