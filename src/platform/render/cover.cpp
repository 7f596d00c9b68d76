/*
 * Judges from a batch's vertices, texture and shader what it hides or shades, and finds in a draw
 * list the batches that make earlier drawing needless, wholly or in some rows. Both searches walk
 * the list from its start, stop at the first solid batch, and let a later match replace an earlier
 * one. Each needs the geometry to fit and the batch to be opaque. Nothing here changes the list,
 * and a batch that fails a test is merely passed over.
 */
#include "platform/render/cover.h"

#include <algorithm>
#include <array>

#include "platform/render/gl/surface.h"
#include "platform/render/texture.h"

namespace orvalen {
namespace {

using DeviceVertex = DrawList::DeviceVertex;

constexpr size_t kVerticesOfQuad = 6;
// The viewport's edge, less a rounding error that is far below a pixel.
constexpr float kEdge = 1 - 1e-5f;

// Compares in clip space without dividing: with w = 2, a vertex at x = -2.4, y = -2 reaches corner
// (-1, -1), as both products are at least 2 * kEdge. The strict depth test also rules out w of
// zero or below.
bool ReachesCorner(const DeviceVertex& vertex, Vec2 corner) {
  const Vec4& position = vertex.position;
  return std::abs(position.z) < position.w &&
         std::min(position.x * corner.x, position.y * corner.y) >= position.w * kEdge;
}

bool FillsViewport(const DrawList::Batch& batch) {
  const Vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  return batch.vertices.size() == kVerticesOfQuad && std::ranges::all_of(corners, [&](Vec2 corner) {
           return std::ranges::any_of(batch.vertices, [&](const DeviceVertex& vertex) {
             return ReachesCorner(vertex, corner);
           });
         });
}

// The corners of an upright rectangle on the screen that the batch's two triangles fill exactly:
// lower left and upper right.
std::optional<Vec4> UprightRectangle(const DrawList::Batch& batch) {
  constexpr float kNear = 1e-4f;
  if (batch.vertices.size() != kVerticesOfQuad) {
    return std::nullopt;
  }
  std::array<Vec2, kVerticesOfQuad> points;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec4& position = batch.vertices[i].position;
    // This must come before the division below, which needs a positive w.
    if (position.w <= 0 || std::abs(position.z) >= position.w) {
      return std::nullopt;
    }
    points[i] = Vec2(position) / position.w;
  }
  Vec2 low = points[0];
  Vec2 high = points[0];
  for (const Vec2 point : points) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  const auto onEdge = [&](float value, float a, float b) {
    return std::abs(value - a) < kNear || std::abs(value - b) < kNear;
  };
  // Each determinant is twice a triangle's area, whatever its winding, hence the halving below. A
  // 2 by 2 rectangle gives 4 + 4 = 8, halved to 4; were one triangle collapsed to a line, the sum
  // would halve to 2 and be refused.
  float area = 0;
  for (size_t i = 0; i < points.size(); i += 3) {
    area +=
        std::abs(glm::determinant(glm::mat2(points[i + 1] - points[i], points[i + 2] - points[i])));
  }
  const bool onCorners = std::ranges::all_of(
      points, [&](Vec2 p) { return onEdge(p.x, low.x, high.x) && onEdge(p.y, low.y, high.y); });
  const float rectangle = (high.x - low.x) * (high.y - low.y);
  // The tolerance grows with rectangles larger than 1 and stays at kNear for smaller ones.
  if (!onCorners || std::abs(area / 2 - rectangle) > kNear * std::max(rectangle, 1.0f)) {
    return std::nullopt;
  }
  return Vec4(low, high);
}

}  // namespace

bool IsOpaque(const DrawList::Batch& batch) {
  // An outline leaves clear what lies beyond its shape's reach, whatever its picture.
  const bool opaquePicture = batch.state.texture->OnDevice().IsOpaque() ||
                             batch.state.texture->IsKnownOpaque() ||
                             (batch.picture != nullptr && batch.picture->IsKnownOpaque());
  return batch.state.shader != Shader::Outline && opaquePicture &&
         std::ranges::all_of(batch.vertices,
                             [](const DeviceVertex& vertex) { return vertex.color.a == 255; });
}

bool IsEvenShade(const DrawList::Batch& batch) {
  // Alpha is not tested, so a translucent shade counts too.
  return batch.state.texture == Texture::White().get() && batch.state.shader == Shader::Tint &&
         FillsViewport(batch) &&
         std::ranges::all_of(batch.vertices, [&](const DeviceVertex& vertex) {
           return vertex.color == batch.vertices.front().color;
         });
}

std::optional<size_t> LastCover(const DrawList& list) {
  std::optional<size_t> cover;
  const std::span<const DrawList::Batch> batches = list.Batches();
  // After a solid shape, depth decides what shows, and no longer the order alone.
  for (size_t i = 0; i < batches.size() && batches[i].state.shader != Shader::Solid; ++i) {
    if (FillsViewport(batches[i]) && IsOpaque(batches[i])) {
      cover = i;
    }
  }
  return cover;
}

std::optional<OpenRows> RowsLeftOpen(const DrawList& list) {
  std::optional<OpenRows> open;
  const std::span<const DrawList::Batch> batches = list.Batches();
  for (size_t i = 0; i < batches.size() && batches[i].state.shader != Shader::Solid; ++i) {
    const std::optional<Vec4> box = UprightRectangle(batches[i]);
    if (!box || box->x > -kEdge || box->z < kEdge || !IsOpaque(batches[i])) {
      continue;
    }
    const bool fromFoot = box->y <= -kEdge;
    const bool fromHead = box->w >= kEdge;
    // Touching both edges leaves no row open, and touching neither leaves two separate strips,
    // which one low and high cannot describe.
    if (fromFoot != fromHead) {
      // A rectangle from -1 up to 0.2 leaves rows 0.2 to 1; one from 0.2 up to 1 leaves -1 to 0.2.
      open = fromFoot ? OpenRows{i, box->w, 1} : OpenRows{i, -1, box->y};
    }
  }
  return open;
}

}  // namespace orvalen
