#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvalen {
namespace {

using DeviceVertex = DrawList::DeviceVertex;

// Comparing more than this many changed shapes one by one costs more than drawing them.
constexpr size_t kMostShapes = 48;

bool Same(std::span<const DeviceVertex> a, std::span<const DeviceVertex> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

Vec4 Union(const Vec4& a, const Vec4& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// The vertices of the batch's shapes before the given one.
std::span<const DeviceVertex> VerticesBefore(const DrawList::Batch& batch, size_t shape) {
  return std::span(batch.vertices)
      .first(shape < batch.shapes.size() ? batch.shapes[shape].first : batch.vertices.size());
}

float AreaOf(const Vec4& box) {
  return std::max(box.z - box.x, 0.0f) * std::max(box.w - box.y, 0.0f);
}

}  // namespace

void Damage::Add(std::span<const DeviceVertex> vertices) {
  if (vertices.empty()) {
    return;
  }
  constexpr float kFar = std::numeric_limits<float>::max();
  Vec4 box = {kFar, kFar, -kFar, -kFar};
  for (const DeviceVertex& vertex : vertices) {
    if (vertex.position.w <= 0) {
      // Behind the eye its place on the screen cannot be told.
      box = {-1, -1, 1, 1};
      break;
    }
    const Vec2 point = Vec2(vertex.position) / vertex.position.w;
    box = Union(box, {point, point});
  }
  if (found_.size() < kMostShapes) {
    found_.push_back(box);
    return;
  }
  // Beyond, it joins the box that grows least by it.
  Vec4* nearest = &found_.front();
  float least = std::numeric_limits<float>::max();
  for (Vec4& other : found_) {
    const float growth = AreaOf(Union(other, box)) - AreaOf(other);
    if (growth < least) {
      least = growth;
      nearest = &other;
    }
  }
  *nearest = Union(*nearest, box);
}

void Damage::Add(const Rect& pixels) {
  if (pixels.width > 0 && pixels.height > 0) {
    areas_.emplace_back(pixels.x, pixels.y, pixels.x + pixels.width, pixels.y + pixels.height);
  }
}

void Damage::Compare(const DrawList& before, const DrawList& now, const Rect& viewport,
                     DrawList::Place end, const std::vector<bool>& redrawn) {
  found_.clear();
  const size_t last = end.shape > 0 ? end.batch + 1 : end.batch;
  const std::span<const DrawList::Batch> old =
      before.Batches().first(std::min(last, before.Batches().size()));
  const std::span<const DrawList::Batch> fresh =
      now.Batches().first(std::min(last, now.Batches().size()));
  const size_t common = std::min(old.size(), fresh.size());
  for (size_t i = 0; i < common; ++i) {
    Compare(old[i], fresh[i], i == end.batch ? end.shape : SIZE_MAX,
            i < redrawn.size() && redrawn[i]);
  }
  for (size_t i = common; i < old.size(); ++i) {
    Add(VerticesBefore(old[i], i == end.batch ? end.shape : SIZE_MAX));
  }
  for (size_t i = common; i < fresh.size(); ++i) {
    Add(VerticesBefore(fresh[i], i == end.batch ? end.shape : SIZE_MAX));
  }
  for (const Vec4& box : found_) {
    const Vec4 clipped = {std::max(box.x, -1.0f), std::max(box.y, -1.0f), std::min(box.z, 1.0f),
                          std::min(box.w, 1.0f)};
    if (clipped.x >= clipped.z || clipped.y >= clipped.w) {
      continue;
    }
    // A pixel more on each side, for the smoothing of edges.
    const Vec2 low =
        glm::floor(viewport.Min() + (Vec2(clipped.x, clipped.y) + 1.0f) / 2.0f * viewport.Size()) -
        1.0f;
    const Vec2 high =
        glm::ceil(viewport.Min() + (Vec2(clipped.z, clipped.w) + 1.0f) / 2.0f * viewport.Size()) +
        1.0f;
    areas_.emplace_back(low.x, low.y, high.x, high.y);
  }
}

// Shapes go to the device as triangles. Where the counts agree, each triangle is held against its
// own; otherwise what lies between the triangles that both start and both end with has changed.
void Damage::Compare(const DrawList::Batch& before, const DrawList::Batch& now, size_t shapes,
                     bool redrawn) {
  const std::span<const DeviceVertex> old = VerticesBefore(before, shapes);
  const std::span<const DeviceVertex> fresh = VerticesBefore(now, shapes);
  if (redrawn || before.state != now.state) {
    Add(old);
    Add(fresh);
    return;
  }
  if (old.size() == fresh.size()) {
    for (size_t i = 0; i + 3 <= old.size(); i += 3) {
      if (!Same(old.subspan(i, 3), fresh.subspan(i, 3))) {
        Add(old.subspan(i, 3));
        Add(fresh.subspan(i, 3));
      }
    }
    return;
  }
  const size_t shorter = std::min(old.size(), fresh.size());
  size_t start = 0;
  while (start + 3 <= shorter && Same(old.subspan(start, 3), fresh.subspan(start, 3))) {
    start += 3;
  }
  size_t end = 0;
  while (start + end + 3 <= shorter &&
         Same(old.subspan(old.size() - end - 3, 3), fresh.subspan(fresh.size() - end - 3, 3))) {
    end += 3;
  }
  // Triangle by triangle, since particles that come and go lie far apart.
  for (const std::span<const DeviceVertex> changed :
       {old.subspan(start, old.size() - start - end),
        fresh.subspan(start, fresh.size() - start - end)}) {
    for (size_t i = 0; i + 3 <= changed.size(); i += 3) {
      Add(changed.subspan(i, 3));
    }
  }
}

// Joins the two areas that cost least to draw together, until few enough are left and none
// overlap so much that they cost no more joined.
std::vector<Rect> Damage::Areas(size_t most) {
  most = std::max<size_t>(most, 1);
  while (areas_.size() > 1) {
    size_t a = 0;
    size_t b = 1;
    float cheapest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < areas_.size(); ++i) {
      for (size_t j = i + 1; j < areas_.size(); ++j) {
        const float cost =
            AreaOf(Union(areas_[i], areas_[j])) - AreaOf(areas_[i]) - AreaOf(areas_[j]);
        if (cost < cheapest) {
          cheapest = cost;
          a = i;
          b = j;
        }
      }
    }
    if (areas_.size() <= most && cheapest > 0) {
      break;
    }
    areas_[a] = Union(areas_[a], areas_[b]);
    areas_.erase(areas_.begin() + static_cast<ptrdiff_t>(b));
  }
  std::vector<Rect> rects;
  for (const Vec4& box : areas_) {
    rects.push_back({box.x, box.y, box.z - box.x, box.w - box.y});
  }
  return rects;
}

}  // namespace orvalen
