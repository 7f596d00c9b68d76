// What an opaque shape hides need not be filled: a pile of cards shows little of the cards below
// its top one, and a panel little of what lies under it. Each pixel that is left out would have
// been painted over by a pixel that shows nothing of what lies behind it, so the picture stays
// the same; only the pieces that a shape is cut into may round a rare pixel of it by one step.

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "platform/render/draw_list.h"
#include "platform/render/gl/surface.h"
#include "platform/render/texture.h"

namespace orvalen {
namespace {

using DeviceVertex = DrawList::DeviceVertex;

constexpr size_t kVerticesOfQuad = 6;
// A shape is cut into at most this many rectangles; beyond, it is drawn as it is.
constexpr size_t kMostPieces = 8;
// The viewport's edge, less a rounding error that is far below a pixel.
constexpr float kEdge = 1 - 1e-5f;
// Of the viewport, from -1 to 1 each way: an eighth of it.
constexpr float kLeastThatCutsAShade = 0.5f;

// A rectangle on the screen, upright, with its picture laid on it straight, perhaps mirrored.
struct Upright {
  Vec2 low;    // Lower left, in the viewport from -1 to 1.
  Vec2 high;   // Upper right.
  Vec2 uvLow;  // The picture's coordinates at the two corners.
  Vec2 uvHigh;
  DeviceVertex model;  // What its corners share besides.

  Vec2 UvAt(Vec2 point) const { return uvLow + (point - low) / (high - low) * (uvHigh - uvLow); }
};

// Two triangles that fill an upright rectangle exactly, with one colour and one depth.
std::optional<Upright> UprightOf(std::span<const DeviceVertex> vertices) {
  if (vertices.size() != kVerticesOfQuad) {
    return std::nullopt;
  }
  const DeviceVertex& first = vertices[0];
  const float w = first.position.w;
  if (w <= 0) {
    return std::nullopt;
  }
  Upright box = {Vec2(first.position) / w, Vec2(first.position) / w, first.uv, first.uv, first};
  for (const DeviceVertex& vertex : vertices) {
    if (vertex.position.w != w || vertex.position.z != first.position.z ||
        vertex.color != first.color || vertex.reach != first.reach ||
        vertex.bounds != first.bounds) {
      return std::nullopt;
    }
    const Vec2 point = Vec2(vertex.position) / w;
    box.low = glm::min(box.low, point);
    box.high = glm::max(box.high, point);
  }
  if (box.low.x >= box.high.x || box.low.y >= box.high.y) {
    return std::nullopt;
  }
  // Each corner is on the rectangle's corners, and the picture's coordinate along each side
  // depends on that side alone.
  std::array<std::optional<float>, 4> uvAt;  // At the left, right, bottom and top.
  for (const DeviceVertex& vertex : vertices) {
    const Vec2 point = Vec2(vertex.position) / w;
    const bool left = point.x == box.low.x;
    const bool bottom = point.y == box.low.y;
    if ((!left && point.x != box.high.x) || (!bottom && point.y != box.high.y)) {
      return std::nullopt;
    }
    std::optional<float>& u = uvAt[left ? 0 : 1];
    std::optional<float>& v = uvAt[bottom ? 2 : 3];
    if ((u && *u != vertex.uv.x) || (v && *v != vertex.uv.y)) {
      return std::nullopt;
    }
    u = vertex.uv.x;
    v = vertex.uv.y;
  }
  if (!std::ranges::all_of(uvAt, [](const auto& value) { return value.has_value(); })) {
    return std::nullopt;
  }
  // Both triangles together fill the rectangle once.
  float area = 0;
  for (size_t i = 0; i < vertices.size(); i += 3) {
    const auto at = [&](size_t k) { return Vec2(vertices[i + k].position) / w; };
    area += std::abs(glm::determinant(glm::mat2(at(1) - at(0), at(2) - at(0))));
  }
  const Vec2 size = box.high - box.low;
  if (std::abs(area / 2 - size.x * size.y) > 1e-4f * size.x * size.y) {
    return std::nullopt;
  }
  box.uvLow = {*uvAt[0], *uvAt[2]};
  box.uvHigh = {*uvAt[1], *uvAt[3]};
  return box;
}

// Lower left and upper right.
struct Box {
  Vec2 low;
  Vec2 high;

  bool IsEmpty() const { return low.x >= high.x || low.y >= high.y; }
  float Area() const { return IsEmpty() ? 0 : (high.x - low.x) * (high.y - low.y); }
  bool Overlaps(const Box& other) const {
    return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y &&
           other.low.y < high.y;
  }
  bool Holds(const Box& other) const {
    return low.x <= other.low.x && low.y <= other.low.y && high.x >= other.high.x &&
           high.y >= other.high.y;
  }
};

// The part of the screen in which a shape hides all that is behind it.
std::optional<Box> HiddenBy(const DrawList::Batch& batch, const DrawList::Shape& shape,
                            std::span<const DeviceVertex> vertices) {
  if (batch.state.shader != Shader::Tint) {
    return std::nullopt;
  }
  const std::optional<Upright> box = UprightOf(vertices);
  if (!box || box->model.color.a != 255) {
    return std::nullopt;
  }
  Rect core;
  if (shape.core != nullptr) {
    core = *shape.core;
  } else if (!batch.state.texture->IsPacked() && batch.state.texture->OnDevice().IsOpaque()) {
    constexpr float kFar = 1e9f;
    core = {-kFar, -kFar, 2 * kFar, 2 * kFar};
  } else {
    return std::nullopt;
  }
  // The part of the picture that the shape shows, where it is opaque, back on the screen.
  const Vec2 uvLow = glm::max(glm::min(box->uvLow, box->uvHigh), core.Min());
  const Vec2 uvHigh = glm::min(glm::max(box->uvLow, box->uvHigh), core.Max());
  if (uvLow.x >= uvHigh.x || uvLow.y >= uvHigh.y) {
    return std::nullopt;
  }
  const auto placeOf = [&](Vec2 uv) {
    return box->low + (uv - box->uvLow) / (box->uvHigh - box->uvLow) * (box->high - box->low);
  };
  const Vec2 a = placeOf(uvLow);
  const Vec2 b = placeOf(uvHigh);
  Box hidden = {glm::max(glm::min(a, b), box->low), glm::min(glm::max(a, b), box->high)};
  if (hidden.IsEmpty()) {
    return std::nullopt;
  }
  return hidden;
}

std::optional<Box> HiddenBy(const DrawList::Batch& batch, const DrawList::Shape& shape) {
  return HiddenBy(batch, shape, std::span(batch.vertices).subspan(shape.first, shape.count));
}

// What a shape of several upright rectangles, such as a framed window, hides by the largest of
// them.
std::optional<Box> HiddenByAPart(const DrawList::Batch& batch, const DrawList::Shape& shape) {
  const bool opaquePicture = shape.core != nullptr || (!batch.state.texture->IsPacked() &&
                                                       batch.state.texture->OnDevice().IsOpaque());
  if (shape.count <= kVerticesOfQuad || shape.count % kVerticesOfQuad != 0 ||
      batch.state.shader != Shader::Tint || !opaquePicture ||
      batch.vertices[shape.first].color.a != 255) {
    return std::nullopt;
  }
  std::optional<Box> largest;
  float most = 0;
  for (size_t first = shape.first; first < shape.first + shape.count; first += kVerticesOfQuad) {
    const std::optional<Box> box =
        HiddenBy(batch, shape, std::span(batch.vertices).subspan(first, kVerticesOfQuad));
    if (box) {
      const Vec2 size = box->high - box->low;
      if (size.x * size.y > most) {
        most = size.x * size.y;
        largest = box;
      }
    }
  }
  return largest;
}

// The rectangle less what the box hides, in at most four rectangles.
void CutAway(const Box& piece, const Box& hidden, std::vector<Box>& into) {
  const Box cut = {glm::max(piece.low, hidden.low), glm::min(piece.high, hidden.high)};
  if (cut.low.y > piece.low.y) {
    into.push_back({piece.low, {piece.high.x, cut.low.y}});
  }
  if (cut.high.y < piece.high.y) {
    into.push_back({{piece.low.x, cut.high.y}, piece.high});
  }
  if (cut.low.x > piece.low.x) {
    into.push_back({{piece.low.x, cut.low.y}, {cut.low.x, cut.high.y}});
  }
  if (cut.high.x < piece.high.x) {
    into.push_back({{cut.high.x, cut.low.y}, {piece.high.x, cut.high.y}});
  }
}

// A translucent shade across the whole width, where it lies in the list and on the screen.
struct Shade {
  size_t batch = 0;
  size_t shape = 0;
  Box box;
};

struct Hider {
  size_t batch = 0;
  size_t shape = 0;
  Box box;
  // Whether what it partly hides may be cut to what shows; otherwise only what it hides wholly is
  // left out.
  bool cuts = true;
  // When it is small, the last shade drawn before it and under it: it hides nothing of what lies
  // beneath that shade.
  std::optional<Shade> shadeBelow;
};

// Where a shape is drawn in the list, in the order of drawing.
bool IsBefore(size_t batch, size_t shape, const Hider& hider) {
  return batch < hider.batch || (batch == hider.batch && shape < hider.shape);
}

// Two triangles for each piece, with the picture where it was on the whole.
void AddPieces(const Upright& whole, std::span<const Box> pieces, std::vector<DeviceVertex>& into) {
  const float w = whole.model.position.w;
  const auto corner = [&](Vec2 point) {
    DeviceVertex vertex = whole.model;
    vertex.position = Vec4(point * w, whole.model.position.z, w);
    // The rectangle's own edges keep their coordinates exactly.
    vertex.uv = whole.UvAt(point);
    vertex.uv.x = point.x == whole.low.x    ? whole.uvLow.x
                  : point.x == whole.high.x ? whole.uvHigh.x
                                            : vertex.uv.x;
    vertex.uv.y = point.y == whole.low.y    ? whole.uvLow.y
                  : point.y == whole.high.y ? whole.uvHigh.y
                                            : vertex.uv.y;
    return vertex;
  };
  for (const Box& piece : pieces) {
    const DeviceVertex corners[] = {corner(piece.low), corner({piece.high.x, piece.low.y}),
                                    corner(piece.high), corner({piece.low.x, piece.high.y})};
    for (const size_t i : {0, 1, 2, 0, 2, 3}) {
      into.push_back(corners[i]);
    }
  }
}

Box FootprintOf(std::span<const DeviceVertex> vertices) {
  constexpr float kFar = std::numeric_limits<float>::max();
  Box box = {Vec2(kFar), Vec2(-kFar)};
  for (const DeviceVertex& vertex : vertices) {
    if (vertex.position.w <= 0) {
      return {Vec2(-kFar), Vec2(kFar)};
    }
    const Vec2 point = Vec2(vertex.position) / vertex.position.w;
    box.low = glm::min(box.low, point);
    box.high = glm::max(box.high, point);
  }
  return box;
}

// What the hiders leave of a shape: nothing, the whole footprint, or upright pieces of it where
// `cuts` lets a hider cut it. Those that `ignores` holds hide nothing of it.
template <typename Cuts, typename Ignores>
void LeaveOutHidden(const Box& footprint, const Cuts& cuts, const Ignores& ignores,
                    std::span<const Hider> hiders, std::vector<Box>& pieces) {
  pieces.assign({footprint});
  std::vector<Box> next;
  for (const Hider& hider : hiders) {
    if (pieces.empty()) {
      return;
    }
    if (ignores(hider)) {
      continue;
    }
    next.clear();
    for (const Box& piece : pieces) {
      if (!hider.box.Overlaps(piece)) {
        next.push_back(piece);
      } else if (!hider.box.Holds(piece)) {
        if (cuts(hider)) {
          CutAway(piece, hider.box, next);
        } else {
          next.push_back(piece);
        }
      }
    }
    if (next.size() > kMostPieces) {
      return;
    }
    std::swap(pieces, next);
  }
}

// Whether a hider may cut a shape to the pieces of it that show, rather than only leave it out
// when it hides it wholly. A backdrop across the whole width is left to the covers that hide whole
// rows. A shade across it is cut by the large opaque shapes over it (a window's middle, a stage's
// picture), though by no small one: cards and figures that move would change its pieces on every
// frame, and so all of the screen beneath it. A plain shade in a call of its own is left whole, as
// a shaking picture may take it on.
bool MayCut(const std::optional<Upright>& whole, const Texture& texture, const Hider& hider) {
  const bool acrossWidth = whole && whole->low.x <= -kEdge && whole->high.x >= kEdge;
  if (acrossWidth && whole->model.color.a < 255 && &texture != Texture::White().get()) {
    return hider.box.Area() >= kLeastThatCutsAShade;
  }
  return whole && !acrossWidth && hider.cuts;
}

// The list's plain translucent shades across the whole width, in the order of drawing.
std::vector<Shade> ShadesOf(std::span<const DrawList::Batch> batches) {
  std::vector<Shade> shades;
  for (size_t b = 0; b < batches.size(); ++b) {
    for (size_t s = 0; s < batches[b].shapes.size(); ++s) {
      const DrawList::Shape& shape = batches[b].shapes[s];
      const std::optional<Upright> whole =
          UprightOf(std::span(batches[b].vertices).subspan(shape.first, shape.count));
      if (batches[b].state.texture == Texture::White().get() && whole && whole->low.x <= -kEdge &&
          whole->high.x >= kEdge && whole->model.color.a < 255) {
        shades.push_back({b, s, {whole->low, whole->high}});
      }
    }
  }
  return shades;
}

// Notes, of each small hider, the last shade across the width that lies under it: a small card or
// figure that moves over the shade would otherwise cut or leave out what lies beneath the shade
// anew on every frame, and each frame would draw again, where it moves, all from beneath the shade
// up, the shade too. What it hides there is filled once, as the screen beneath the shade is kept.
void NoteShadesBelow(std::span<const Shade> shades, std::vector<Hider>& hiders) {
  for (Hider& hider : hiders) {
    if (hider.box.Area() >= kLeastThatCutsAShade) {
      continue;
    }
    for (const Shade& shade : shades) {
      if (IsBefore(shade.batch, shade.shape, hider) && shade.box.Overlaps(hider.box)) {
        hider.shadeBelow = shade;
      }
    }
  }
}

// Whether a hider leaves a shape whole since such a shade lies between them.
bool BeyondAShade(size_t batch, size_t shape, const Hider& hider) {
  return hider.shadeBelow &&
         (batch < hider.shadeBelow->batch ||
          (batch == hider.shadeBelow->batch && shape < hider.shadeBelow->shape));
}

}  // namespace

// Where each shape hides what lies behind it: by the whole of it when it is one upright rectangle,
// which may then cut what it partly hides, or by the largest of its rectangles, which only leaves
// out what it hides wholly.
void DrawList::FindHiders(size_t end, std::vector<HiderArea>& into) const {
  for (size_t b = 0; b < end; ++b) {
    for (size_t s = 0; s < batches_[b].shapes.size(); ++s) {
      if (const std::optional<Box> box = HiddenBy(batches_[b], batches_[b].shapes[s])) {
        into.push_back({b, s, Vec4(box->low, box->high), true});
      } else if (const std::optional<Box> part =
                     HiddenByAPart(batches_[b], batches_[b].shapes[s])) {
        into.push_back({b, s, Vec4(part->low, part->high), false});
      }
    }
  }
}

void DrawList::HiddenAreas(std::vector<Vec4>& into) const {
  size_t end = 0;
  while (end < batchCount_ && batches_[end].state.shader != Shader::Solid) {
    ++end;
  }
  std::vector<HiderArea> found;
  FindHiders(end, found);
  for (const HiderArea& hider : found) {
    into.push_back(hider.box);
  }
}

void DrawList::DropHidden(std::span<const Vec4> inFront) {
  // After a solid shape, depth decides what shows, and no longer the order alone.
  size_t end = 0;
  while (end < batchCount_ && batches_[end].state.shader != Shader::Solid) {
    ++end;
  }
  std::vector<HiderArea> found;
  FindHiders(end, found);
  std::vector<Hider> hiders;
  for (const HiderArea& hider : found) {
    hiders.push_back(
        {hider.batch, hider.shape, {Vec2(hider.box), {hider.box.z, hider.box.w}}, hider.cuts, {}});
  }
  // What the cameras in front hide comes after every shape of this one.
  for (const Vec4& area : inFront) {
    hiders.push_back({SIZE_MAX, 0, {Vec2(area), {area.z, area.w}}, false, {}});
  }
  if (hiders.empty()) {
    return;
  }
  NoteShadesBelow(ShadesOf(std::span(batches_).first(end)), hiders);
  std::vector<Box> pieces;
  std::vector<DeviceVertex> vertices;
  for (size_t b = 0; b < end; ++b) {
    Batch& batch = batches_[b];
    bool changed = false;
    vertices.clear();
    for (size_t s = 0; s < batch.shapes.size(); ++s) {
      Shape& shape = batch.shapes[s];
      const std::span<const DeviceVertex> own =
          std::span(batch.vertices).subspan(shape.first, shape.count);
      const auto later =
          std::ranges::find_if(hiders, [&](const Hider& hider) { return IsBefore(b, s, hider); });
      const std::optional<Upright> whole = UprightOf(own);
      const auto cuts = [&](const Hider& hider) {
        return MayCut(whole, *batch.state.texture, hider);
      };
      const Box footprint = whole ? Box{whole->low, whole->high} : FootprintOf(own);
      const auto ignores = [&](const Hider& hider) { return BeyondAShade(b, s, hider); };
      LeaveOutHidden(footprint, cuts, ignores, std::span(later, hiders.end()), pieces);
      const size_t first = vertices.size();
      const bool same =
          pieces.size() == 1 && pieces[0].low == footprint.low && pieces[0].high == footprint.high;
      if (same) {
        vertices.insert(vertices.end(), own.begin(), own.end());
      } else if (whole) {
        AddPieces(*whole, pieces, vertices);
      }
      changed = changed || !same;
      shape.first = first;
      shape.count = vertices.size() - first;
    }
    if (changed) {
      std::swap(batch.vertices, vertices);
    }
  }
  // A batch all of whose shapes are hidden would cost a call that draws nothing. It goes past the
  // list's end, where its memory is kept for a later list.
  size_t kept = 0;
  for (size_t b = 0; b < batchCount_; ++b) {
    if (b >= end || !batches_[b].vertices.empty()) {
      if (kept != b) {
        std::swap(batches_[kept], batches_[b]);
      }
      ++kept;
    }
  }
  batchCount_ = kept;
}

void DrawList::DropBefore(size_t batch) {
  const size_t dropped = std::min(batch, batchCount_);
  // Past the list's end, as in DropHidden.
  std::rotate(batches_.begin(), batches_.begin() + static_cast<ptrdiff_t>(dropped),
              batches_.begin() + static_cast<ptrdiff_t>(batchCount_));
  batchCount_ -= dropped;
}

}  // namespace orvalen
