#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/render/bitmap.h"

namespace orvalen {

class ArtCache;
class Camera;
class Texture;

// How a picture and its colour are put on the screen.
enum class Material {
  Tint,        // The picture multiplied by the colour.
  Additive,    // The same, added to what lies behind: light, fire, glows.
  Grey,        // The picture without its hues, multiplied by the colour.
  Silhouette,  // The picture's shape, filled with the colour.
  Outline,     // The silhouette, grown on all sides. It belongs behind the picture itself.
};

// Only what lies inside `area` shows. The area is a rectangle in the x-y plane of any object, so it
// may be turned or tilted.
struct ClipRegion {
  Rect area;
  Mat4 worldToLocal = Mat4(1);
  const ClipRegion* outer = nullptr;  // A region that clips as well.

  bool Contains(Vec3 worldPoint) const;
};

// Everything that the shapes of one submission have in common.
struct Brush {
  Texture* texture = nullptr;  // None draws plain colour. It has to outlive the frame.
  Material material = Material::Tint;
  float outlineWidth = 3;  // In local units, for Material::Outline.
  bool oneSided = false;   // Hidden when seen from behind, that is from local +z.
  bool solid = false;      // Hides what lies behind it in space, whatever the drawing order.
  // Soft light without edges or detail, such as glows and flames added to what lies behind: it may
  // be drawn at half the screen's resolution and laid over it filtered (gl::Device::Draw).
  bool soft = false;
  const ClipRegion* clip = nullptr;
};

struct Vertex {
  Vec3 position = {0, 0, 0};
  Vec2 uv = {0, 0};
  Color color = {1, 1, 1, 1};
};

// Corners in the order lower left, lower right, upper right, upper left.
using Quad = std::array<Vertex, 4>;
// Counter-clockwise as seen from the front.
using Triangle = std::array<Vertex, 3>;

// How far from its middle the pixels of a picture such as a glow or a ring reach that are not
// wholly clear, as shares of its half width and half height: within `nearest` and beyond
// `furthest`, and beyond the reach of filtering, it adds nothing to what lies beneath.
struct RoundReach {
  float nearest = 0;
  float furthest = 2;   // Beyond the corners: all of it.
  Vec2 pixel = {0, 0};  // One of its pixels, in the same shares.

  static RoundReach Of(const Bitmap& pixels);
};

// The texture coordinates of all of a picture.
inline constexpr Rect kWholePicture = {0, 0, 1, 1};

Quad MakeQuad(const Rect& area, const Rect& uv, Color color);

// How often a picture is halved to be shown whole over that many pixels of the screen.
int HalvingsToShow(const Texture& art, Vec2 pixels);

// The device's programs. The last two filter whole pictures.
enum class Shader { Tint, Grey, Silhouette, Solid, Outline, Blur, Tone };

// Collects what one camera sees, back to front, and packs it into as few draw calls as it can.
// Shapes are clipped and projected here, so that neither costs a change of state on the device.
class DrawList {
 public:
  struct DeviceVertex {
    Vec4 position;
    Vec2 uv;
    Pixel color;
    // Of an outline alone: how far its width reaches in the picture along the shape's two sides,
    // and the corners of the picture that it surrounds, lower left and upper right.
    Vec4 reach = Vec4(0);
    Vec4 bounds = Vec4(0);
  };

  struct DeviceState {
    Texture* texture = nullptr;
    Shader shader = Shader::Tint;
    bool soft = false;  // Every shape's brush is soft, and none shares the call with sharp ones.

    bool operator==(const DeviceState&) const = default;
  };

  // The triangles of one submission within its batch.
  struct Shape {
    size_t first = 0;
    size_t count = 0;
    // Where its picture is opaque beyond the reach of filtering, in the batch's texture. It is read
    // only once the art cache has loaded the frame's pictures.
    const Rect* core = nullptr;
  };

  // Triangles that go to the device in one call.
  struct Batch {
    DeviceState state;
    std::vector<DeviceVertex> vertices;
    std::vector<Vec4> footprints;  // Screen rectangles: left, bottom, right, top.
    // The packed picture of all its shapes when they have one, which may be opaque on a sheet that
    // is not.
    const Texture* picture = nullptr;
    std::vector<Shape> shapes;
  };

  // Empties the list for another camera. Its memory is kept. Without `art`, the list is good only
  // for measuring what would be drawn. `atRest` sees from the camera's node, even while it shakes.
  void Begin(const Camera& camera, ArtCache* art = nullptr, bool atRest = false);

  // Adds shapes given in the space that `localToWorld` maps.
  void AddQuads(const Brush& brush, const Mat4& localToWorld, std::span<const Quad> quads);
  void AddQuad(const Brush& brush, const Mat4& localToWorld, const Quad& quad);
  void AddTriangles(const Brush& brush, const Mat4& localToWorld,
                    std::span<const Triangle> triangles);
  // The same as AddQuads for parallelograms of one colour that each show all of a picture of that
  // reach, but those that are large on the screen are filled only between the two: a ring's
  // hollow and a glow's corners are not. What shows is the same.
  void AddRounds(const Brush& brush, const Mat4& localToWorld, std::span<const Quad> quads,
                 RoundReach reach);

  // A point in the drawing of the list: the batches before `batch` are drawn, and of that one the
  // shapes before `shape`.
  struct Place {
    size_t batch = 0;
    size_t shape = 0;
  };
  static constexpr Place kEnd = {SIZE_MAX, 0};

  std::span<const Batch> Batches() const { return {batches_.data(), batchCount_}; }

  // Leaves out what later opaque shapes hide, once the pictures are loaded, and what lies wholly
  // within `inFront`, screen rectangles that cameras in front hide; see hidden.cpp.
  void DropHidden(std::span<const Vec4> inFront = {});
  // Leaves out the batches before `batch`, which hides them all.
  void DropBefore(size_t batch);

  // Adds the screen rectangles (left, bottom, right, top) in which the list's opaque shapes hide
  // what is behind them.
  void HiddenAreas(std::vector<Vec4>& into) const;

 private:
  template <typename Shape>
  void Add(const Brush& brush, const Mat4& localToWorld, std::span<const Shape> shapes);
  bool AddOutline(const Brush& brush, const Mat4& localToWorld, std::span<const Quad> quads);
  void Project(std::span<const Vertex> corners, const Mat4& localToScreen, bool additive);
  void Submit(const Brush& brush, Shader shader, bool readsBeyond);
  Texture* ReadFromCache(Texture& art, bool readsBeyond, bool outline, const Rect*& core);
  Batch& BatchFor(const DeviceState& state, const Vec4& footprint);
  struct HiderArea {
    size_t batch;
    size_t shape;
    Vec4 box;
    bool cuts;
  };
  void FindHiders(size_t end, std::vector<HiderArea>& into) const;

  ArtCache* art_ = nullptr;
  Mat4 worldToScreen_ = Mat4(1);
  Vec2 viewportSize_ = {0, 0};
  std::vector<Batch> batches_;
  size_t batchCount_ = 0;
  std::vector<DeviceVertex> projected_;
  std::vector<Vec4> clipPlanes_;
};

}  // namespace orvalen
