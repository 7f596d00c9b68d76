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
  } else {
    found_.back() = Union(found_.back(), box);
  }
}

void Damage::Add(const Rect& pixels) {
  if (pixels.width > 0 && pixels.height > 0) {
    areas_.emplace_back(pixels.x, pixels.y, pixels.x + pixels.width, pixels.y + pixels.height);
  }
}

void Damage::Compare(const DrawList& before, const DrawList& now, const Rect& viewport) {
  found_.clear();
  const std::span<const DrawList::Batch> old = before.Batches();
  const std::span<const DrawList::Batch> fresh = now.Batches();
  const size_t common = std::min(old.size(), fresh.size());
  for (size_t i = 0; i < common; ++i) {
    Compare(old[i], fresh[i]);
  }
  for (const DrawList::Batch& batch : old.subspan(common)) {
    Add(batch.vertices);
  }
  for (const DrawList::Batch& batch : fresh.subspan(common)) {
    Add(batch.vertices);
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
void Damage::Compare(const DrawList::Batch& before, const DrawList::Batch& now) {
  if (before.state != now.state) {
    Add(before.vertices);
    Add(now.vertices);
    return;
  }
  const std::span<const DeviceVertex> old = before.vertices;
  const std::span<const DeviceVertex> fresh = now.vertices;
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
  Add(old.subspan(start, old.size() - start - end));
  Add(fresh.subspan(start, fresh.size() - start - end));
}

// Joins the two areas that cost least to draw together, until few enough are left.
std::vector<Rect> Damage::Areas(size_t most) {
  most = std::max<size_t>(most, 1);
  while (areas_.size() > most) {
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
