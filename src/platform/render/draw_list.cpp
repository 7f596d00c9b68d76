#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/render/art_cache.h"
#include "platform/render/camera.h"

namespace orvalen {
namespace {

// How many batches back a shape may look for one to join.
constexpr size_t kBatchLookBack = 24;
// A batch's footprint is kept as at most this many rectangles.
constexpr size_t kMaxFootprints = 48;
constexpr int kOutlineCopies = 8;
// Plain filtering looks smooth until about this many of a picture's pixels fall on one of the
// screen.
constexpr float kMostTexelsPerPixel = 2.6f * 2.6f;
constexpr int kMostHalvings = 2;

const Vec4 kWholeScreen = {-1, -1, 1, 1};

// A convex shape. Every cut can add a corner; this is room for many nested clip regions.
struct Polygon {
  std::array<Vertex, 24> corners;
  size_t count = 0;

  void Add(const Vertex& corner) {
    if (count < corners.size()) {
      corners[count++] = corner;
    }
  }
};

float Side(const Vec4& plane, const Vertex& vertex) {
  return glm::dot(plane, Vec4(vertex.position, 1));
}

Vertex Mix(const Vertex& from, const Vertex& to, float share) {
  return {glm::mix(from.position, to.position, share), glm::mix(from.uv, to.uv, share),
          Lerp(from.color, to.color, share)};
}

// Keeps the part of the polygon on the positive side of the plane.
void Cut(Polygon& polygon, const Vec4& plane) {
  const std::span<const Vertex> corners(polygon.corners.data(), polygon.count);
  if (std::ranges::all_of(corners,
                          [&](const Vertex& corner) { return Side(plane, corner) >= 0; })) {
    return;
  }
  Polygon kept;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vertex& from = corners[i];
    const Vertex& to = corners[(i + 1) % corners.size()];
    const float fromSide = Side(plane, from);
    const float toSide = Side(plane, to);
    if (fromSide >= 0) {
      kept.Add(from);
    }
    if ((fromSide >= 0) != (toSide >= 0)) {
      kept.Add(Mix(from, to, fromSide / (fromSide - toSide)));
    }
  }
  polygon = kept;
}

// The edges of every clip region, as planes in the space of the shapes.
void CollectClipPlanes(const ClipRegion* region, const Mat4& localToWorld,
                       std::vector<Vec4>& planes) {
  planes.clear();
  for (; region != nullptr; region = region->outer) {
    const Mat4 rows = glm::transpose(region->worldToLocal * localToWorld);
    const Rect& area = region->area;
    planes.push_back(rows[0] - area.x * rows[3]);
    planes.push_back((area.x + area.width) * rows[3] - rows[0]);
    planes.push_back(rows[1] - area.y * rows[3]);
    planes.push_back((area.y + area.height) * rows[3] - rows[1]);
  }
}

// Positive when the corners run counter-clockwise on the screen.
float Winding(const Mat4& localToScreen, std::span<const Vertex> corners) {
  glm::mat3 projected;
  for (int i = 0; i < 3; ++i) {
    const Vec4 position = localToScreen * Vec4(corners[static_cast<size_t>(i)].position, 1);
    projected[i] = {position.x, position.y, position.w};
  }
  return glm::determinant(projected);
}

Vec4 Union(const Vec4& a, const Vec4& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

bool Overlap(const Vec4& a, const Vec4& b) {
  return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

Vec4 FootprintOf(std::span<const DrawList::DeviceVertex> vertices) {
  constexpr float kFar = std::numeric_limits<float>::max();
  Vec4 footprint = {kFar, kFar, -kFar, -kFar};
  for (const DrawList::DeviceVertex& vertex : vertices) {
    if (vertex.position.w <= 0) {
      return kWholeScreen;
    }
    const Vec2 point = Vec2(vertex.position) / vertex.position.w;
    footprint = Union(footprint, {point, point});
  }
  return footprint;
}

float DoubledArea(Vec2 a, Vec2 b, Vec2 c) {
  return std::abs(glm::determinant(glm::mat2(b - a, c - a)));
}

// How often a picture has to be halved to look smooth with that many of its pixels over that many
// of the screen's.
int HalvingsFor(float texels, float pixels) {
  int halvings = 0;
  for (; halvings < kMostHalvings && texels > pixels * kMostTexelsPerPixel; ++halvings) {
    texels /= 4;
  }
  return halvings;
}

// How often the picture has to be halved to look smooth at the size that it is shown at.
int HalvingsFor(const Texture& texture, std::span<const DrawList::DeviceVertex> vertices,
                Vec2 viewportSize) {
  const auto place = [&](size_t i) { return Vec2(vertices[i].position) / vertices[i].position.w; };
  float pictureArea = 0;
  float screenArea = 0;
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
    pictureArea += DoubledArea(vertices[i].uv, vertices[i + 1].uv, vertices[i + 2].uv);
    screenArea += DoubledArea(place(i), place(i + 1), place(i + 2));
  }
  return HalvingsFor(pictureArea * static_cast<float>(texture.Width() * texture.Height()),
                     screenArea * viewportSize.x * viewportSize.y / 4);
}

// A large round picture is filled in this many sectors, each between its reach's two circles.
constexpr int kRoundSectors = 16;
// Narrower on the screen than this, in pixels, a round picture is filled whole: its triangles
// would cost more than the pixels that they spare.
constexpr float kNarrowestRound = 48;

// Where a parallelogram's sides cross one side of the square [-1, 1]², given as `axis` = `at`. The
// ends are taken in one order whichever way the edge runs, so that two sectors that share it cut
// it at the same point, and no pixel along it is filled twice or left out.
Vec2 Crossing(Vec2 a, Vec2 b, int axis, float at) {
  if (b.x < a.x || (b.x == a.x && b.y < a.y)) {
    std::swap(a, b);
  }
  const int other = 1 - axis;
  Vec2 point;
  point[axis] = at;
  point[other] = a[other] + (at - a[axis]) / (b[axis] - a[axis]) * (b[other] - a[other]);
  return point;
}

// A convex polygon in the square's coordinates, cut to the square.
std::vector<Vec2> WithinSquare(std::vector<Vec2> polygon) {
  for (int side = 0; side < 4; ++side) {
    const int axis = side % 2;
    const float at = side < 2 ? -1.0f : 1.0f;
    const auto inside = [&](Vec2 point) {
      return side < 2 ? point[axis] >= at : point[axis] <= at;
    };
    std::vector<Vec2> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const Vec2 from = polygon[i];
      const Vec2 to = polygon[(i + 1) % polygon.size()];
      if (inside(from)) {
        kept.push_back(from);
      }
      if (inside(from) != inside(to)) {
        kept.push_back(Crossing(from, to, axis, at));
      }
    }
    polygon = std::move(kept);
  }
  return polygon;
}

// The point of a parallelogram at `at` in the square [-1, 1]² over it, its corners exactly.
Vertex PointOf(const Quad& quad, Vec2 at) {
  const Vec2 share = (at + 1.0f) / 2.0f;
  if ((share.x == 0 || share.x == 1) && (share.y == 0 || share.y == 1)) {
    constexpr size_t kCornerAt[2][2] = {{0, 3}, {1, 2}};
    return quad[kCornerAt[static_cast<int>(share.x)][static_cast<int>(share.y)]];
  }
  const auto along = [&](auto corner) {
    return corner(quad[0]) + share.x * (corner(quad[1]) - corner(quad[0])) +
           share.y * (corner(quad[3]) - corner(quad[0]));
  };
  return {along([](const Vertex& v) { return v.position; }),
          along([](const Vertex& v) { return v.uv; }), quad[0].color};
}

// The triangles of a round picture's parallelogram that lie between its reach's two circles: a
// regular polygon about the outer one, and one within the inner one, cut to the parallelogram.
void AddRoundTriangles(const Quad& quad, float inner, float outer, std::vector<Triangle>& into) {
  constexpr float kSector = 2 * std::numbers::pi_v<float> / kRoundSectors;
  outer /= std::cos(kSector / 2);
  const auto on = [](float radius, int sector) {
    const float angle = kSector * static_cast<float>(sector % kRoundSectors);
    return radius * Vec2(std::cos(angle), std::sin(angle));
  };
  for (int sector = 0; sector < kRoundSectors; ++sector) {
    std::vector<Vec2> polygon = {on(outer, sector), on(outer, sector + 1)};
    if (inner > 0) {
      polygon.push_back(on(inner, sector + 1));
      polygon.push_back(on(inner, sector));
    } else {
      polygon.emplace_back(0, 0);
    }
    polygon = WithinSquare(std::move(polygon));
    for (size_t i = 2; i < polygon.size(); ++i) {
      into.push_back(
          {PointOf(quad, polygon[0]), PointOf(quad, polygon[i - 1]), PointOf(quad, polygon[i])});
    }
  }
}

bool ReadsBeyondTheEdges(const DrawList::DeviceVertex& vertex) {
  constexpr float kRounding = 1e-4f;
  return std::min(vertex.uv.x, vertex.uv.y) < -kRounding ||
         std::max(vertex.uv.x, vertex.uv.y) > 1 + kRounding;
}

// Sides along x and y in its own space, and a picture laid on it without a turn or a slant.
bool IsUprightRectangle(const Quad& quad) {
  const auto& [a, b, c, d] = quad;
  const bool flat =
      a.position.z == b.position.z && a.position.z == c.position.z && a.position.z == d.position.z;
  const bool upright = a.position.y == b.position.y && b.position.x == c.position.x &&
                       c.position.y == d.position.y && d.position.x == a.position.x;
  const bool wide = a.position.x != b.position.x && b.position.y != c.position.y;
  const bool laidStraight = a.uv.y == b.uv.y && b.uv.x == c.uv.x && c.uv.y == d.uv.y &&
                            d.uv.x == a.uv.x && a.color == b.color && a.color == c.color &&
                            a.color == d.color;
  return flat && upright && wide && laidStraight;
}

// An upright rectangle grown by an outline's width on every side, with how far that width reaches
// in its picture.
struct Grown {
  Quad quad;
  Vec4 reach;
  Vec4 bounds;
};

Grown Grow(const Quad& quad, float width) {
  const Vec2 side = Vec2(quad[2].position - quad[0].position);
  // The picture's steps along the shape's own x and y.
  const Vec2 alongX = (quad[1].uv - quad[0].uv) / side.x;
  const Vec2 alongY = (quad[3].uv - quad[0].uv) / side.y;
  const Vec2 outwards = glm::sign(side) * width;
  Grown grown = {quad,
                 {alongX * width, alongY * width},
                 {glm::min(quad[0].uv, quad[2].uv), glm::max(quad[0].uv, quad[2].uv)}};
  const Vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (size_t i = 0; i < grown.quad.size(); ++i) {
    const Vec2 step = corners[i] * outwards;
    grown.quad[i].position += Vec3(step, 0);
    grown.quad[i].uv += alongX * step.x + alongY * step.y;
  }
  return grown;
}

// A shape that would change no pixel by more than this many steps of 255 is not drawn, as a shade
// kept all but clear to catch touches is not: it shows nothing, and would be blended over all that
// it covers. One that is solid still hides what lies behind it in space, and is drawn.
constexpr uint8_t kUnseenSteps = 2;

template <typename Shape>
bool IsUnseen(const Shape& corners, bool additive) {
  return std::ranges::all_of(corners, [&](const Vertex& corner) {
    const Pixel color = Pixel::From(corner.color);
    return additive ? std::max({color.r, color.g, color.b}) <= kUnseenSteps
                    : color.a <= kUnseenSteps;
  });
}

Shader ShaderFor(const Brush& brush) {
  switch (brush.material) {
    case Material::Grey:
      return Shader::Grey;
    case Material::Silhouette:
    case Material::Outline:
      return Shader::Silhouette;
    case Material::Tint:
    case Material::Additive:
      break;
  }
  return brush.solid ? Shader::Solid : Shader::Tint;
}

}  // namespace

int HalvingsToShow(const Texture& art, Vec2 pixels) {
  return HalvingsFor(static_cast<float>(art.Width()) * static_cast<float>(art.Height()),
                     pixels.x * pixels.y);
}

bool ClipRegion::Contains(Vec3 worldPoint) const {
  const Vec2 point = Vec2(worldToLocal * Vec4(worldPoint, 1));
  return area.Contains(point) && (outer == nullptr || outer->Contains(worldPoint));
}

Quad MakeQuad(const Rect& area, const Rect& uv, Color color) {
  const auto corner = [&](float right, float up) {
    return Vertex{{area.x + right * area.width, area.y + up * area.height, 0},
                  {uv.x + right * uv.width, uv.y + up * uv.height},
                  color};
  };
  return {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
}

void DrawList::Begin(const Camera& camera, ArtCache* art, bool atRest) {
  art_ = art;
  worldToScreen_ = atRest ? camera.ViewProjectionAtRest() : camera.ViewProjection();
  viewportSize_ = camera.ViewportInPixels().Size();
  batchCount_ = 0;
}

void DrawList::AddQuads(const Brush& brush, const Mat4& localToWorld, std::span<const Quad> quads) {
  if (brush.material == Material::Outline && AddOutline(brush, localToWorld, quads)) {
    return;
  }
  Add(brush, localToWorld, quads);
}

void DrawList::AddQuad(const Brush& brush, const Mat4& localToWorld, const Quad& quad) {
  AddQuads(brush, localToWorld, {&quad, 1});
}

void DrawList::AddTriangles(const Brush& brush, const Mat4& localToWorld,
                            std::span<const Triangle> triangles) {
  Add(brush, localToWorld, triangles);
}

template <typename Shape>
void DrawList::Add(const Brush& brush, const Mat4& localToWorld, std::span<const Shape> shapes) {
  projected_.clear();
  const int copies = brush.material == Material::Outline ? kOutlineCopies : 1;
  for (int copy = 0; copy < copies; ++copy) {
    Mat4 placement = localToWorld;
    if (brush.material == Material::Outline) {
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(copy) / kOutlineCopies;
      placement[3] +=
          (placement[0] * std::cos(angle) + placement[1] * std::sin(angle)) * brush.outlineWidth;
    }
    const Mat4 localToScreen = worldToScreen_ * placement;
    // A mirrored object runs the other way round, but its front is still its front.
    const float front = brush.oneSided && glm::determinant(glm::mat3(placement)) < 0 ? -1 : 1;
    CollectClipPlanes(brush.clip, placement, clipPlanes_);
    for (const Shape& shape : shapes) {
      if ((!brush.oneSided || Winding(localToScreen, shape) * front > 0) &&
          (brush.solid || !IsUnseen(shape, brush.material == Material::Additive))) {
        Project(shape, localToScreen, brush.material == Material::Additive);
      }
    }
  }

  Submit(brush, ShaderFor(brush), std::ranges::any_of(projected_, ReadsBeyondTheEdges));
}

RoundReach RoundReach::Of(const Bitmap& pixels) {
  const Vec2 size(pixels.Width(), pixels.Height());
  float nearest = std::numeric_limits<float>::max();
  float furthest = 0;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      if (pixels.At(x, y).a != 0) {
        const float radius = glm::length((Vec2(x, y) + 0.5f) / size * 2.0f - 1.0f);
        nearest = std::min(nearest, radius);
        furthest = std::max(furthest, radius);
      }
    }
  }
  if (furthest == 0) {
    return {};
  }
  return {.nearest = nearest, .furthest = furthest, .pixel = 2.0f / size};
}

void DrawList::AddRounds(const Brush& brush, const Mat4& localToWorld, std::span<const Quad> quads,
                         RoundReach reach) {
  const Texture* texture = brush.texture;
  const auto oneColour = [](const Quad& quad) {
    return std::ranges::all_of(quad,
                               [&](const Vertex& corner) { return corner.color == quad[0].color; });
  };
  if (texture == nullptr || brush.material == Material::Outline || brush.clip != nullptr ||
      brush.oneSided || reach.pixel == Vec2(0) || !std::ranges::all_of(quads, oneColour)) {
    AddQuads(brush, localToWorld, quads);
    return;
  }
  const bool additive = brush.material == Material::Additive;
  const Mat4 localToScreen = worldToScreen_ * localToWorld;
  const float texels = static_cast<float>(texture->Width() * texture->Height());
  // The screen's pixels of the quads to be cut, and of the rest.
  std::array<float, 2> pixels = {0, 0};
  std::array<int, 2> count = {0, 0};
  std::vector<bool> cut(quads.size());
  for (size_t i = 0; i < quads.size(); ++i) {
    const Quad& quad = quads[i];
    std::array<Vec2, 4> corners;
    bool inFront = true;
    for (size_t c = 0; c < corners.size(); ++c) {
      const Vec4 at = localToScreen * Vec4(quad[c].position, 1);
      inFront = inFront && at.w > 0;
      corners[c] = Vec2(at) / at.w * viewportSize_ / 2.0f;
    }
    const float narrowest =
        std::min(glm::length(corners[1] - corners[0]), glm::length(corners[3] - corners[0]));
    // What is left out unseen counts for neither, as the cache does not see it.
    if (quad[0].color.a <= 0 || (!brush.solid && IsUnseen(quad, additive))) {
      continue;
    }
    cut[i] = inFront && narrowest >= kNarrowestRound;
    pixels[cut[i]] += inFront ? DoubledArea(corners[0], corners[1], corners[3]) : 0;
    ++count[cut[i]];
  }
  if (count[1] == 0) {
    AddQuads(brush, localToWorld, quads);
    return;
  }
  // Every cut quad loses the same share of its picture and of its pixels, so the halvings that the
  // cache chooses for the whole lie between those of the cut quads and those of the rest. Halved,
  // a picture is read further out: each of its pixels stands for more of the picture's own.
  int halvings = HalvingsFor(static_cast<float>(count[1]) * texels, pixels[1]);
  if (count[0] > 0) {
    halvings = std::max(halvings, HalvingsFor(static_cast<float>(count[0]) * texels, pixels[0]));
  }
  const float step = static_cast<float>(1 << halvings);
  const float filtering = glm::length(reach.pixel) * (halvings == 0 ? 1.0f : step * 1.5f + 1.5f);
  const float inner = reach.nearest - filtering;
  const float outer = reach.furthest + filtering;
  if (inner <= 0 && outer >= std::numbers::sqrt2_v<float>) {
    AddQuads(brush, localToWorld, quads);
    return;
  }
  std::vector<Triangle> triangles;
  for (size_t i = 0; i < quads.size(); ++i) {
    const Quad& quad = quads[i];
    if (cut[i]) {
      AddRoundTriangles(quad, std::max(inner, 0.0f), outer, triangles);
    } else {
      triangles.push_back({quad[0], quad[1], quad[2]});
      triangles.push_back({quad[0], quad[2], quad[3]});
    }
  }
  Add(brush, localToWorld, std::span<const Triangle>(triangles));
}

// An outline is the shape of its picture shifted by its width in eight directions. Grown by that
// width on every side, one shape whose pixels each look at all eight places fills far less than
// eight copies, and shows the same. Only upright rectangles are grown so; it says whether they
// were.
bool DrawList::AddOutline(const Brush& brush, const Mat4& localToWorld,
                          std::span<const Quad> quads) {
  if (!std::ranges::all_of(quads, IsUprightRectangle)) {
    return false;
  }
  projected_.clear();
  const Mat4 localToScreen = worldToScreen_ * localToWorld;
  const float front = brush.oneSided && glm::determinant(glm::mat3(localToWorld)) < 0 ? -1 : 1;
  CollectClipPlanes(brush.clip, localToWorld, clipPlanes_);
  bool readsBeyond = false;
  for (const Quad& quad : quads) {
    if (brush.oneSided && Winding(localToScreen, quad) * front <= 0) {
      continue;
    }
    readsBeyond = readsBeyond || std::ranges::any_of(quad, [](const Vertex& corner) {
                    return ReadsBeyondTheEdges({.uv = corner.uv});
                  });
    const Grown grown = Grow(quad, brush.outlineWidth);
    const size_t first = projected_.size();
    Project(grown.quad, localToScreen, false);
    for (DeviceVertex& vertex : std::span(projected_).subspan(first)) {
      vertex.reach = grown.reach;
      vertex.bounds = grown.bounds;
    }
  }
  Submit(brush, Shader::Outline, readsBeyond);
  return true;
}

// Puts the shapes just projected into a batch.
void DrawList::Submit(const Brush& brush, Shader shader, bool readsBeyond) {
  const Vec4 footprint = FootprintOf(projected_);
  if (!Overlap(footprint, kWholeScreen)) {
    return;
  }
  Texture* texture = brush.texture != nullptr ? brush.texture : Texture::White().get();
  const Texture* picture = nullptr;
  const Rect* core = nullptr;
  if (art_ != nullptr && texture->IsPacked()) {
    picture = texture;
    texture = ReadFromCache(*texture, readsBeyond, shader == Shader::Outline, core);
  }
  Batch& batch = BatchFor({texture, shader, brush.soft && shader == Shader::Tint}, footprint);
  batch.picture = batch.vertices.empty() || batch.picture == picture ? picture : nullptr;
  batch.shapes.push_back({batch.vertices.size(), projected_.size(), core});
  batch.vertices.insert(batch.vertices.end(), projected_.begin(), projected_.end());
  if (batch.footprints.size() < kMaxFootprints) {
    batch.footprints.push_back(footprint);
  } else {
    batch.footprints.back() = Union(batch.footprints.back(), footprint);
  }
}

// Points the shapes just projected at the cache's copy of their picture, and returns its texture.
Texture* DrawList::ReadFromCache(Texture& art, bool readsBeyond, bool outline, const Rect*& core) {
  const auto [texture, uv, opaque] =
      art_->Place(art, HalvingsFor(art, projected_, viewportSize_), readsBeyond);
  core = opaque;
  for (DeviceVertex& vertex : projected_) {
    vertex.uv = uv.Min() + vertex.uv * uv.Size();
    if (outline) {
      vertex.reach *= Vec4(uv.Size(), uv.Size());
      vertex.bounds = Vec4(uv.Min(), uv.Min()) + vertex.bounds * Vec4(uv.Size(), uv.Size());
    }
  }
  return texture;
}

void DrawList::Project(std::span<const Vertex> corners, const Mat4& localToScreen, bool additive) {
  if (std::ranges::all_of(corners, [](const Vertex& corner) { return corner.color.a <= 0; })) {
    return;
  }
  const auto addFan = [&](std::span<const Vertex> fan) {
    const size_t first = projected_.size();
    for (size_t i = 0; i < fan.size(); ++i) {
      if (i >= 3) {
        const DeviceVertex previous = projected_.back();
        projected_.push_back(projected_[first]);
        projected_.push_back(previous);
      }
      Pixel color = Pixel::From(fan[i].color);
      if (additive) {
        color.a = 0;
      }
      projected_.push_back({localToScreen * Vec4(fan[i].position, 1), fan[i].uv, color});
    }
  };
  if (clipPlanes_.empty()) {
    addFan(corners);
    return;
  }
  Polygon polygon;
  for (const Vertex& corner : corners) {
    polygon.Add(corner);
  }
  for (const Vec4& plane : clipPlanes_) {
    Cut(polygon, plane);
  }
  if (polygon.count >= 3) {
    addFan({polygon.corners.data(), polygon.count});
  }
}

// A shape may join an earlier batch as long as nothing drawn since then lies under it. That is what
// lets a row of cards, each a sandwich of frame, figure and text, share a handful of calls. It
// joins the earliest that it can, which leaves the most room for whatever comes to lie on it.
DrawList::Batch& DrawList::BatchFor(const DeviceState& state, const Vec4& footprint) {
  Batch* earliest = nullptr;
  for (size_t back = 1; back <= std::min(batchCount_, kBatchLookBack); ++back) {
    Batch& batch = batches_[batchCount_ - back];
    if (batch.state == state) {
      earliest = &batch;
    }
    if (std::ranges::any_of(batch.footprints,
                            [&](const Vec4& other) { return Overlap(footprint, other); })) {
      break;
    }
  }
  if (earliest != nullptr) {
    return *earliest;
  }
  if (batchCount_ == batches_.size()) {
    batches_.emplace_back();
  }
  Batch& batch = batches_[batchCount_++];
  batch.state = state;
  batch.vertices.clear();
  batch.footprints.clear();
  batch.picture = nullptr;
  batch.shapes.clear();
  return batch;
}

}  // namespace orvalen
