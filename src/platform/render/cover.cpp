#include "platform/render/cover.h"

#include <algorithm>

#include "platform/render/gl/surface.h"
#include "platform/render/texture.h"

namespace orvalen {
namespace {

using DeviceVertex = DrawList::DeviceVertex;

constexpr size_t kVerticesOfQuad = 6;
// The viewport's edge, less a rounding error that is far below a pixel.
constexpr float kEdge = 1 - 1e-5f;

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

}  // namespace

bool IsOpaque(const DrawList::Batch& batch) {
  return batch.state.texture->OnDevice().IsOpaque() &&
         std::ranges::all_of(batch.vertices,
                             [](const DeviceVertex& vertex) { return vertex.color.a == 255; });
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

}  // namespace orvalen
