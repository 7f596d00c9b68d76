#include "platform/render/compositor.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/render/art_cache.h"
#include "platform/render/camera.h"
#include "platform/render/cover.h"
#include "platform/render/damage.h"
#include "platform/render/draw_order.h"
#include "platform/render/gl/device.h"
#include "platform/render/gl/surface.h"
#include "platform/render/screen.h"
#include "platform/render/screen_effects.h"
#include "platform/scene/guard.h"
#include "platform/scene/scenes.h"

namespace orvalen {
namespace {

std::optional<DrawOrder> OrderOfDrawable(Component& component) {
  const auto* drawable = dynamic_cast<Drawable*>(&component);
  return drawable != nullptr ? std::optional(drawable->Order()) : std::nullopt;
}

void Collect(Camera& camera, ArtCache& art, DrawList& list, bool atRest = false,
             std::span<const Vec4> hiddenInFront = {}) {
  list.Begin(camera, &art, atRest);
  for (Component* component : InDrawOrder(camera.layers, OrderOfDrawable)) {
    RunGuarded([&] { static_cast<Drawable*>(component)->Draw(list); },
               [&] { return component->Describe(); });
  }
  art.Load();
  list.DropHidden(hiddenInFront);
  // What a cover hides is never drawn. Left in, a change beneath it, such as a screen let go under
  // the battle's loading page, would move the cover's place in the list, and the frame would draw
  // the cover and everything in front of it again.
  if (const std::optional<size_t> cover = LastCover(list); cover && *cover > 0) {
    list.DropBefore(*cover);
  }
}

// The shapes of a camera's list that one call draws. The camera's clear comes before the first of
// them, and its effects after the last.
struct Span {
  DrawList::Place from;
  DrawList::Place to = DrawList::kEnd;
  bool begins = true;
  bool ends = true;
};

void Paint(Camera& camera, const DrawList& list, gl::Surface& target, const Span& span = {}) {
  gl::Device& device = gl::Device::Get();
  if (camera.clear && span.begins) {
    device.Clear(target, camera.ViewportInPixels(), camera.background);
  }
  device.Draw(target, camera.ViewportInPixels(), list, span.from, span.to);
  if (!span.ends) {
    return;
  }
  for (const Ref<ScreenEffect>& effect : camera.node().GetAll<ScreenEffect>()) {
    if (effect->IsEnabled()) {
      effect->Apply(target);
    }
  }
}

// Mixes plain values into a running hash.
class Hash {
 public:
  template <typename T>
  void Add(const T& value) {
    const std::string_view bytes(reinterpret_cast<const char*>(&value), sizeof(value));
    hash_ = (hash_ ^ std::hash<std::string_view>{}(bytes)) * 0x100000001B3ULL;
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// All of a camera's picture that its draw list does not hold.
std::uint64_t SettingsOf(const Camera& camera) {
  Hash hash;
  hash.Add(&camera);
  hash.Add(camera.target.get());
  hash.Add(camera.ViewportInPixels());
  hash.Add(camera.clear);
  hash.Add(camera.background);
  for (const Ref<ScreenEffect>& effect : camera.node().GetAll<ScreenEffect>()) {
    hash.Add(effect.Get());
    hash.Add(effect->IsEnabled());
    if (const auto* blur = dynamic_cast<const ScreenBlur*>(effect.Get())) {
      hash.Add(blur->blurSize);
    } else if (const auto* tone = dynamic_cast<const ScreenTone*>(effect.Get())) {
      hash.Add(tone->addColor);
      hash.Add(tone->ratio);
    }
  }
  return hash.Value();
}

// Only the parts of the screen that have changed are drawn again, and only when no camera changes
// its whole picture with an effect or draws into a texture.
bool DrawsInParts(const Camera& camera) {
  return !camera.target &&
         std::ranges::none_of(camera.node().GetAll<ScreenEffect>(),
                              [](const auto& effect) { return effect->IsEnabled(); });
}

// Whether a shaking camera's picture can be drawn at rest and then shaken as a whole: it looks at
// all of the screen, and no effect changes its picture. It must be in front of everything else that
// shows, and what is behind it shakes with it, as the battle's backdrop hides all of that.
bool ShakesAsAPicture(const Camera& camera) {
  return camera.shake && !camera.target && camera.viewport == kWholePicture && DrawsInParts(camera);
}

// Where a point of the screen, as the device draws it from `from`, lies on a plane, and then shows
// as seen by `to`.
Vec2 ThroughPlane(const Mat4& from, const Mat4& to, Vec2 point, Vec3 planePoint, Vec3 normal) {
  const Mat4 back = glm::inverse(from);
  const Vec4 nearer = back * Vec4(point, 0, 1);
  const Vec4 further = back * Vec4(point, 0.5f, 1);
  const Vec3 a = Vec3(nearer) / nearer.w;
  const Vec3 b = Vec3(further) / further.w;
  const float along = glm::dot(b - a, normal);
  const Vec3 onPlane = along == 0 ? a : a + (b - a) * (glm::dot(planePoint - a, normal) / along);
  const Vec4 seen = to * Vec4(onPlane, 1);
  return Vec2(seen) / seen.w;
}

// The plane that a shaken picture holds exactly in place: without perspective, the one through the
// camera's rest place that faces along its view; with it, the world's plane z = 0 that flat things
// lie in, where the view meets it in front, or else one across the middle of the view.
std::pair<Vec3, Vec3> PlaneHeldStill(const Camera& camera) {
  const Vec3 place = camera.node().Position();
  const Vec3 ahead = camera.node().Rotation() * Vec3(0, 0, 1);
  if (!camera.perspective) {
    return {place, ahead};
  }
  const float distance = ahead.z == 0 ? -1 : -place.z / ahead.z;
  if (distance > 0 && distance < camera.farClip) {
    return {place + ahead * distance, Vec3(0, 0, 1)};
  }
  return {place + ahead * (camera.farClip / 2), ahead};
}

// Where each corner of the triangle that covers the screen shows the picture drawn at rest from,
// as texture coordinates, for a camera shaken by so little that its picture only moves and turns.
// What lies on the plane that it holds still shows just where it would, and what lies nearer or
// further away shifts by some hundredths of a pixel (with perspective, by up to a pixel or two, for
// what stands far off that plane at the hardest shake).
std::array<Vec2, 3> ShakenCorners(const Camera& camera) {
  const Mat4 rest = camera.ViewProjectionAtRest();
  const Mat4 shaken = camera.ViewProjection();
  const auto [planePoint, normal] = PlaneHeldStill(camera);
  // Three corners of the screen, and the line through them carried on to the triangle's.
  const Vec2 origin = ThroughPlane(shaken, rest, {-1, -1}, planePoint, normal);
  const Vec2 right = ThroughPlane(shaken, rest, {1, -1}, planePoint, normal) - origin;
  const Vec2 up = ThroughPlane(shaken, rest, {-1, 1}, planePoint, normal) - origin;
  std::array<Vec2, 3> corners = {origin, origin + right * 2.0f, origin + up * 2.0f};
  for (Vec2& corner : corners) {
    corner = (corner + 1.0f) / 2.0f;
  }
  return corners;
}

// Of what a camera in front hides, only areas of at least this many pixels are left out behind it.
constexpr float kLeastHiddenPixels = 48 * 48;

// A kept picture is mended in at most this many parts.
constexpr size_t kMostAreas = 6;

}  // namespace

struct Compositor::Layer {
  Ref<Camera> camera;
  DrawList list;
  std::uint64_t settings = 0;
  std::vector<std::uint64_t> changes;   // When each batch's picture was last changed.
  std::vector<bool> opaque;             // Whether each batch is drawn without blending.
  std::vector<std::uint64_t> versions;  // Both, as one number for each batch.
  std::vector<std::uint64_t> keys;      // Of its shapes, for telling where two frames differ.
  // How the list begins, told while its pictures live: a later frame compares itself with this
  // one after the art cache may have freed some of them.
  std::optional<size_t> cover;
  std::tuple<size_t, float, float> openRows;
};

namespace {

using Layer = Compositor::Layer;

// Of the areas of the screen that the cameras in front hide, in pixels, the same in the camera's
// view, from -1 to 1 across its viewport.
void HiddenFor(const Camera& camera, std::span<const Vec4> inFront, std::vector<Vec4>& into) {
  into.clear();
  if (camera.target) {
    return;
  }
  const Rect viewport = camera.ViewportInPixels();
  const Vec4 low(viewport.Min(), viewport.Min());
  const Vec4 size(viewport.Size(), viewport.Size());
  for (const Vec4& area : inFront) {
    into.push_back((area - low) / size * 2.0f - 1.0f);
  }
}

// Adds in pixels of the screen the larger areas in which the camera's list hides what is behind
// it. A small one seldom hides a whole shape, and each is held against every shape behind.
void AddHidden(const Camera& camera, const DrawList& list, std::vector<Vec4>& into) {
  const Rect viewport = camera.ViewportInPixels();
  const Vec4 low(viewport.Min(), viewport.Min());
  const Vec4 size(viewport.Size(), viewport.Size());
  const size_t first = into.size();
  list.HiddenAreas(into);
  for (Vec4& area : std::span(into).subspan(first)) {
    area = low + (glm::clamp(area, Vec4(-1), Vec4(1)) + 1.0f) / 2.0f * size;
  }
  into.erase(std::remove_if(into.begin() + static_cast<std::ptrdiff_t>(first), into.end(),
                            [](const Vec4& area) {
                              return (area.z - area.x) * (area.w - area.y) < kLeastHiddenPixels;
                            }),
             into.end());
}

// What the cameras see, from the front to the back, less the cameras that a backdrop hides. The
// foremost camera that shakes is seen from its rest pose when its shake can move its picture as a
// whole, and is then `shaken`; what the cameras in front of it show is drawn over the moved
// picture, whole, so no effect may change theirs.
std::vector<Layer> VisibleLayers(ArtCache& art, Camera*& shaken) {
  std::vector<Ref<Camera>> cameras = Camera::All();
  std::ranges::reverse(cameras);
  std::vector<Layer> layers;
  bool covered = false;
  bool frontDrawsWhole = true;
  shaken = nullptr;
  // Where the cameras in front hide what is behind them, in pixels of the screen. An effect mixes
  // what lies under them into what shows, so nothing behind one is left out for those in front.
  std::vector<Vec4> hiddenInFront;
  std::vector<Vec4> hidden;
  for (const Ref<Camera>& camera : cameras) {
    if (!covered || camera->target) {
      Layer& layer = layers.emplace_back(Layer{camera, {}, SettingsOf(*camera)});
      bool atRest = shaken == nullptr && frontDrawsWhole && ShakesAsAPicture(*camera);
      if (!camera->target && !DrawsInParts(*camera)) {
        hiddenInFront.clear();
      }
      HiddenFor(*camera, atRest ? std::span<const Vec4>() : hiddenInFront, hidden);
      Collect(*camera, art, layer.list, atRest, hidden);
      if (atRest && !LastCover(layer.list) && &camera != &cameras.back()) {
        // What shows behind it stands still.
        atRest = false;
        HiddenFor(*camera, hiddenInFront, hidden);
        Collect(*camera, art, layer.list, false, hidden);
      }
      if (atRest) {
        // Its picture moves as a whole.
        hiddenInFront.clear();
      } else if (!camera->target) {
        AddHidden(*camera, layer.list, hiddenInFront);
      }
      if (atRest) {
        shaken = camera.Get();
      }
      const bool shows = !camera->target && (camera->clear || !layer.list.Batches().empty());
      frontDrawsWhole = frontDrawsWhole &&
                        (!shows || shaken != nullptr || (!camera->shake && DrawsInParts(*camera)));
      for (const DrawList::Batch& batch : layer.list.Batches()) {
        layer.changes.push_back(batch.state.texture->OnDevice().LastChange());
        layer.opaque.push_back(IsOpaque(batch));
        layer.versions.push_back(layer.changes.back() * 2 + (layer.opaque.back() ? 1 : 0));
      }
      layer.cover = LastCover(layer.list);
      layer.keys = Damage::KeysOf({layer.list, layer.cover.value_or(0), layer.versions});
      const OpenRows open = RowsLeftOpen(layer.list).value_or(OpenRows{SIZE_MAX, 0, 0});
      layer.openRows = {open.hider, open.low, open.high};
      covered = covered || (!camera->target && camera->viewport == kWholePicture && layer.cover);
    }
  }
  return layers;
}

// Takes out of the layers those of the screen that lie in front of a shaken camera's: they are
// drawn over its picture after it has moved, and not kept.
std::vector<Layer> InFrontOf(const Camera* shaken, std::vector<Layer>& layers) {
  std::vector<Layer> front;
  if (shaken != nullptr) {
    const auto at = std::ranges::find_if(
        layers, [&](const Layer& layer) { return layer.camera.Get() == shaken; });
    const auto over = std::stable_partition(layers.begin(), at, [](const Layer& layer) {
      return static_cast<bool>(layer.camera->target);
    });
    std::move(over, at, std::back_inserter(front));
    layers.erase(over, at);
  }
  return front;
}

// A layer as the damage between two frames is told from it.
Damage::Frame FrameOf(const Layer& layer) {
  return {layer.list, layer.cover.value_or(0), layer.versions, layer.keys};
}

// Whether two frames differ anywhere.
bool Differ(const std::vector<Layer>& before, const std::vector<Layer>& now) {
  if (before.size() != now.size()) {
    return true;
  }
  Damage damage;
  for (size_t i = 0; i < now.size(); ++i) {
    if (before[i].camera != now[i].camera || before[i].settings != now[i].settings) {
      return true;
    }
    damage.Compare(FrameOf(before[i]), FrameOf(now[i]), now[i].camera->ViewportInPixels());
  }
  return !damage.IsEmpty();
}

// Each camera's name and its number of batches, with the pictures of a short list.
std::vector<std::pair<std::string, size_t>> Describe(const std::vector<Layer>& layers) {
  std::vector<std::pair<std::string, size_t>> described;
  for (const Layer& layer : layers) {
    std::string name = layer.camera->node().Name();
    if (layer.list.Batches().size() <= 4) {
      for (const DrawList::Batch& batch : layer.list.Batches()) {
        name += "/" + batch.state.texture->Name();
      }
    }
    described.emplace_back(std::move(name), layer.list.Batches().size());
  }
  return described;
}

}  // namespace

// A point in the drawing of the screen, back to front, at which the picture so far can be kept:
// the layer's camera has drawn the shapes of its list before `at`, and each camera behind it all of
// its. A point within a batch lets a frame keep the still shapes that share a call with a mover.
struct Compositor::Cut {
  size_t layer = 0;
  DrawList::Place at;
};

namespace {

using Cut = Compositor::Cut;

// Where the picture of the screen could be kept this frame, in the order of drawing. They end at
// the first camera with an effect on all that is drawn before it; and once a camera has drawn with
// depth, the only one left in it is at its end, since the depth buffer is not kept.
std::vector<Cut> CutsOf(const std::vector<Layer>& layers) {
  std::vector<Cut> cuts;
  for (size_t layer = layers.size(); layer-- > 0;) {
    const Camera& camera = *layers[layer].camera;
    if (camera.target) {
      continue;
    }
    if (!DrawsInParts(camera)) {
      break;
    }
    const std::span<const DrawList::Batch> batches = layers[layer].list.Batches();
    bool depth = false;
    for (size_t batch = layers[layer].cover.value_or(0); batch <= batches.size(); ++batch) {
      if (!depth || batch == batches.size()) {
        cuts.push_back({layer, {batch, 0}});
      }
      depth = depth || (batch < batches.size() && batches[batch].state.shader == Shader::Solid);
      // A soft batch is drawn whole, since its layer is laid over the screen at once.
      for (size_t shape = 1; !depth && batch < batches.size() && !batches[batch].state.soft &&
                             shape < batches[batch].shapes.size();
           ++shape) {
        cuts.push_back({layer, {batch, shape}});
      }
    }
  }
  return cuts;
}

// Far less than a pixel on any screen: what a body at rest trembles by.
constexpr float kStill = 1e-4f;

bool SameVertex(const DrawList::DeviceVertex& a, const DrawList::DeviceVertex& b) {
  const float reach = kStill * std::max({std::abs(a.position.w), std::abs(b.position.w), 1.0f});
  return a.uv == b.uv && a.color == b.color && a.reach == b.reach && a.bounds == b.bounds &&
         glm::all(glm::lessThanEqual(glm::abs(a.position - b.position), Vec4(reach)));
}

bool SameBatch(const DrawList::Batch& a, std::uint64_t aChange, const DrawList::Batch& b,
               std::uint64_t bChange) {
  return a.state == b.state && aChange == bChange && a.vertices.size() == b.vertices.size() &&
         std::ranges::equal(a.vertices, b.vertices, SameVertex);
}

// Where a shape of the batch begins among its vertices; its count of shapes is its end.
size_t VertexAt(const DrawList::Batch& batch, size_t shape) {
  return shape < batch.shapes.size() ? batch.shapes[shape].first : batch.vertices.size();
}

// Whether two layers draw the same from one place in their lists up to another.
bool SameBetween(const Layer& a, const Layer& b, DrawList::Place from, DrawList::Place to) {
  const std::span<const DrawList::Batch> aBatches = a.list.Batches();
  const std::span<const DrawList::Batch> bBatches = b.list.Batches();
  const size_t last = to.shape > 0 ? to.batch + 1 : to.batch;
  for (size_t batch = from.batch; batch < last; ++batch) {
    const DrawList::Batch& x = aBatches[batch];
    const DrawList::Batch& y = bBatches[batch];
    const size_t first = batch == from.batch ? from.shape : 0;
    const size_t end = batch == to.batch ? to.shape : SIZE_MAX;
    if (first == 0 && end == SIZE_MAX) {
      if (!SameBatch(x, a.changes[batch], y, b.changes[batch])) {
        return false;
      }
      continue;
    }
    // Part of a batch: its shapes there, drawn with or without blending as the whole batch is.
    const size_t xFirst = VertexAt(x, first);
    const size_t xEnd = VertexAt(x, end);
    if (xFirst >= xEnd) {
      continue;
    }
    if (x.state != y.state || a.changes[batch] != b.changes[batch] ||
        a.opaque[batch] != b.opaque[batch] || xFirst != VertexAt(y, first) ||
        xEnd != VertexAt(y, end) ||
        !std::ranges::equal(std::span(x.vertices).subspan(xFirst, xEnd - xFirst),
                            std::span(y.vertices).subspan(xFirst, xEnd - xFirst), SameVertex)) {
      return false;
    }
  }
  return true;
}

bool SamePlace(const Compositor::Cut& a, const Compositor::Cut& b) {
  return a.layer == b.layer && a.at.batch == b.at.batch && a.at.shape == b.at.shape;
}

bool SameStart(const Layer& a, const Layer& b) {
  return a.camera == b.camera && a.settings == b.settings && a.cover == b.cover &&
         a.openRows == b.openRows;
}

// How many of their first cuts two frames share, with all that is drawn before each the same but
// for trembling.
size_t SameCuts(const std::vector<Layer>& a, const std::vector<Cut>& aCuts,
                const std::vector<Layer>& b, const std::vector<Cut>& bCuts) {
  size_t same = 0;
  for (; same < std::min(aCuts.size(), bCuts.size()); ++same) {
    const Cut& x = aCuts[same];
    const Cut& y = bCuts[same];
    const bool starts = same == 0 || aCuts[same - 1].layer != x.layer;
    const bool bStarts = same == 0 || bCuts[same - 1].layer != y.layer;
    if (x.at.batch != y.at.batch || x.at.shape != y.at.shape || starts != bStarts ||
        (starts && !SameStart(a[x.layer], b[y.layer]))) {
      break;
    }
    const DrawList::Place from =
        starts ? DrawList::Place{a[x.layer].cover.value_or(0), 0} : aCuts[same - 1].at;
    if (!SameBetween(a[x.layer], b[y.layer], from, x.at)) {
      break;
    }
  }
  return same;
}

// A kept picture whose frame drew otherwise before its cut is mended only where that shows, and
// only while those parts are few and small: beyond, drawing from a shallower picture costs less.
constexpr float kMostMended = 0.5f;  // Of the screen.
// Each part is drawn again with every call that reaches into it. Beyond this many calls, parts are
// joined.
constexpr size_t kMostMendingCalls = 60;

// How many calls drawing the parts from the start up to a cut would make.
size_t CallsToMend(const std::vector<Layer>& layers, const Cut& cut, std::span<const Rect> parts) {
  size_t calls = 0;
  for (size_t layer = layers.size(); layer-- > cut.layer;) {
    const Rect viewport = layers[layer].camera->ViewportInPixels();
    const std::span<const DrawList::Batch> batches = layers[layer].list.Batches();
    const size_t end =
        layer == cut.layer ? std::min(cut.at.batch + 1, batches.size()) : batches.size();
    for (const Rect& part : parts) {
      const Vec2 low = (part.Min() - viewport.Min()) / viewport.Size() * 2.0f - 1.0f;
      const Vec2 high = (part.Max() - viewport.Min()) / viewport.Size() * 2.0f - 1.0f;
      for (size_t batch = layers[layer].cover.value_or(0); batch < end; ++batch) {
        calls += std::ranges::any_of(batches[batch].footprints, [&](const Vec4& footprint) {
          return footprint.x < high.x && low.x < footprint.z && footprint.y < high.y &&
                 low.y < footprint.w;
        });
      }
    }
  }
  return calls;
}

// Where a frame can start from a kept picture that it draws otherwise: the frame's cut at which
// it has drawn all that the kept picture's frame drew up to the picture's cut, but for a few parts,
// and those parts.
struct Mend {
  size_t cut = 0;
  std::vector<Rect> parts;
};

// How a frame `b` draws otherwise than `a` did up to its cut, or nothing when that cannot be told
// or is too much to mend. Shapes that come or go change only where they lie, wherever they are in
// the order. A camera that draws into a texture may change what the others show, so none may take
// part.
std::optional<Mend> ChangesUpTo(const std::vector<Layer>& a, const Cut& aCut,
                                const std::vector<Layer>& b, const std::vector<Cut>& bCuts) {
  if (a.size() != b.size() ||
      std::ranges::any_of(b, [](const Layer& layer) { return layer.camera->target != nullptr; })) {
    return std::nullopt;
  }
  const float most = kMostMended * Screen::Size().x * Screen::Size().y;
  Damage damage(Screen::Size(), most);
  DrawList::Place at;
  for (size_t layer = a.size(); layer-- > aCut.layer;) {
    if (!SameStart(a[layer], b[layer])) {
      return std::nullopt;
    }
    at = damage.Compare(FrameOf(a[layer]), FrameOf(b[layer]), b[layer].camera->ViewportInPixels(),
                        layer == aCut.layer ? aCut.at : DrawList::kEnd);
    if (damage.TooMuch()) {
      return std::nullopt;
    }
  }
  const Cut bCut = {aCut.layer, at};
  const auto cut =
      std::ranges::find_if(bCuts, [&](const Cut& other) { return SamePlace(other, bCut); });
  if (cut == bCuts.end()) {
    return std::nullopt;
  }
  std::vector<Rect> areas = damage.Areas(kMostAreas);
  while (areas.size() > 1 && CallsToMend(b, bCut, areas) > kMostMendingCalls) {
    areas = damage.Areas(areas.size() - 1);
  }
  float mended = 0;
  for (const Rect& area : areas) {
    mended += area.width * area.height;
  }
  if (mended > most) {
    return std::nullopt;
  }
  return Mend{static_cast<size_t>(cut - bCuts.begin()), std::move(areas)};
}

// Whether nothing is drawn on the screen after the cut.
bool EndsTheScreen(const std::vector<Layer>& layers, const Cut& cut) {
  return cut.at.batch >= layers[cut.layer].list.Batches().size() &&
         std::all_of(layers.begin(), layers.begin() + static_cast<ptrdiff_t>(cut.layer),
                     [](const Layer& layer) { return layer.camera->target != nullptr; });
}

// The name of the picture of the batch that holds the last shape before a cut, if any.
std::string PictureBefore(const std::vector<Layer>& layers, const std::vector<Cut>& cuts,
                          size_t cut) {
  if (cut >= cuts.size()) {
    return {};
  }
  const DrawList::Place at = cuts[cut].at;
  const std::span<const DrawList::Batch> batches = layers[cuts[cut].layer].list.Batches();
  const size_t batch = at.shape > 0 || at.batch == 0 ? at.batch : at.batch - 1;
  return batch < batches.size() && batches[batch].state.texture != nullptr
             ? batches[batch].state.texture->Name()
             : std::string();
}

}  // namespace

// Where a frame starts from a kept picture, and where it keeps a new one.
struct Compositor::Reuse {
  std::optional<Cut> resume;
  size_t from = 0;  // The kept picture that it starts from.
  // Where that picture is mended first, since this frame drew otherwise there before its cut: from
  // a shallower kept picture, or else from nothing.
  std::vector<Rect> mend;
  std::optional<Cut> mendFrom;
  // The kept picture that holds mendFrom. When the frame mends from nothing it stays the first
  // one, which is then left out of the choice of where the whole picture goes: in the five
  // monsters' battle that first picture was a shallow copy that later frames mended from, and
  // letting the whole replace it drew some 7% more pixels over the battle's frames.
  size_t source = 0;
  // Whether that picture, short of the whole, is mended where it is kept, and then copied to the
  // screen, so that it stays kept at its cut for this frame: a shallower picture is what the next
  // frames fall back on. Unless the screen shows it already, it is copied there anyway, before its
  // mending or after it.
  bool inPlace = false;
  // The pictures that it keeps, in the order of drawing, and the ones that they replace.
  struct Keep {
    Cut at;
    size_t into = 0;
  };
  std::vector<Keep> keeps;
};

// The kept picture, other than the one that the frame starts from, that can be mended to the
// deepest cut beyond that one, with the cut and the parts to mend.
std::optional<size_t> Compositor::Mendable(const std::vector<Layer>& layers,
                                           const std::vector<Cut>& cuts, size_t resumedAt,
                                           std::optional<size_t> resumed, size_t& at,
                                           std::vector<Rect>& parts) const {
  std::optional<size_t> mended;
  for (size_t slot = 0; slot < kept_.size(); ++slot) {
    const Kept& kept = kept_[slot];
    // A picture kept no deeper than the one that the frame starts from seldom serves deeper now.
    if (slot == resumed || !kept.picture || kept.at >= kept.cuts.size() || kept.at <= resumedAt) {
      continue;
    }
    std::optional<Mend> mend = ChangesUpTo(kept.layers, kept.cuts[kept.at], layers, cuts);
    if (mend && mend->cut > resumedAt && (!mended || mend->cut > at)) {
      mended = slot;
      at = mend->cut;
      parts = std::move(mend->parts);
    }
  }
  return mended;
}

// A kept picture that may be replaced, other than two: one that the frame does not draw as, or else
// the deepest.
std::optional<size_t> Compositor::Spare(const std::vector<Layer>& layers,
                                        const std::vector<Cut>& cuts, std::optional<size_t> a,
                                        std::optional<size_t> b) const {
  std::optional<size_t> deepest;
  for (size_t slot = 0; slot < kept_.size(); ++slot) {
    if (slot == a || slot == b) {
      continue;
    }
    const Kept& kept = kept_[slot];
    if (!kept.picture || SameCuts(layers, cuts, kept.layers, kept.cuts) <= kept.at) {
      return slot;
    }
    if (!deepest || kept.at > kept_[*deepest].at) {
      deepest = slot;
    }
  }
  return deepest;
}

// The picture that the last frame started from, short of the whole, if this one cannot start from
// it since something behind its cut changed: kept again at that cut, it serves a frame that then
// changes only in front of it again, such as a window still closing over a screen whose candle
// flickered, which would otherwise find nothing to start from.
std::optional<size_t> Compositor::LastStartAgain(const std::vector<Layer>& layers,
                                                 const std::vector<Cut>& cuts,
                                                 size_t startsAt) const {
  if (!lastFrom_) {
    return std::nullopt;
  }
  const Kept& last = kept_[*lastFrom_];
  const bool again = last.picture && last.at + 1 < cuts.size() && last.at >= startsAt &&
                     SamePlace(cuts[last.at], last.cuts[last.at]) &&
                     SameCuts(layers, cuts, last.layers, last.cuts) <= last.at;
  return again ? lastFrom_ : std::nullopt;
}

// How a frame keeps the picture that it mended, short of the whole: mended where it is kept, unless
// the screen shows it already, or the last frame started from it at a deeper cut than this one
// mends it to; then this frame keeps it again at that cut, and returns it.
std::optional<size_t> Compositor::KeepMended(const std::vector<Layer>& layers,
                                             const std::vector<Cut>& cuts, size_t mendedAt,
                                             Reuse& reuse) const {
  const std::optional<size_t> again = LastStartAgain(layers, cuts, mendedAt);
  const bool deeper = again == reuse.from && kept_[reuse.from].at > mendedAt;
  reuse.inPlace = mendedAt + 1 < cuts.size() && reuse.from != shows_ && !deeper;
  return !reuse.inPlace && again == reuse.from ? again : std::nullopt;
}

// Where the frame keeps its whole picture: in the picture that it mended, unless that stays kept
// at its cut; or else in a spare other than the one kept besides, or than the one that it mended
// in place from, and the one that it starts from; beside a mended picture kept again deeper, other
// than the one that it was mended from.
std::optional<size_t> Compositor::ForTheWhole(const std::vector<Layer>& layers,
                                              const std::vector<Cut>& cuts, const Reuse& reuse,
                                              std::optional<size_t> mended,
                                              std::optional<size_t> into) const {
  if (mended && !reuse.inPlace && !into) {
    return mended;
  }
  if (mended && into) {
    return Spare(layers, cuts, into, reuse.mendFrom ? std::optional(reuse.source) : std::nullopt);
  }
  const std::optional<size_t> spare =
      Spare(layers, cuts, reuse.inPlace ? std::optional(reuse.source) : into,
            reuse.resume ? std::optional(reuse.from) : std::nullopt);
  // A picture kept again deeper than the one that the frame starts from serves in its place, so
  // the whole replaces that start rather than a shallower picture still left to fall back on.
  if (spare && into && !mended && reuse.resume && kept_[*spare].at < kept_[reuse.from].at &&
      kept_[*into].at > kept_[reuse.from].at) {
    return reuse.from;
  }
  return spare;
}

// A frame drawn whole starts from the deepest picture kept at a cut up to which it draws the same,
// and keeps a new one where it draws as the last frame did for longer. The new one replaces a
// picture that this frame does not draw as, or else the deepest: the shallower ones are what a
// frame falls back on when something early on changes, as a candle's flicker does ten times a
// second. Such a change seldom comes again in the next frame, so a frame that draws differently
// from its start keeps a picture again where it lost a deeper one.
//
// A deeper picture that this frame draws otherwise before its cut, but only in a few small parts,
// is better still: the frame starts from it, draws those parts again from the picture it would
// have started from, and then keeps its own picture in its place, at least as deep.
Compositor::Reuse Compositor::PlanReuse(const std::vector<Layer>& layers,
                                        const std::vector<Cut>& cuts) {
  Reuse reuse;
  const size_t same = SameCuts(layers, cuts, last_, cuts_);
  facts_.cuts = cuts.size();
  facts_.sameCuts = same;
  facts_.firstChange = PictureBefore(layers, cuts, same);
  std::optional<size_t> useless;
  std::optional<size_t> deepest;
  std::optional<size_t> lost;
  for (size_t slot = 0; slot < kept_.size(); ++slot) {
    const Kept& kept = kept_[slot];
    if (!kept.picture || SameCuts(layers, cuts, kept.layers, kept.cuts) <= kept.at) {
      useless = useless.value_or(slot);
      if (kept.picture && kept.at < cuts.size() && SamePlace(cuts[kept.at], kept.cuts[kept.at]) &&
          (!lost || kept.at > kept_[*lost].at)) {
        lost = slot;
      }
    } else if (!deepest || kept.at > kept_[*deepest].at) {
      deepest = slot;
    }
  }
  if (deepest) {
    reuse.resume = cuts[kept_[*deepest].at];
    reuse.from = *deepest;
  }
  const size_t resumedAt = deepest ? kept_[*deepest].at : 0;
  std::vector<Rect> mend;
  size_t mendedAt = 0;
  const std::optional<size_t> mended = Mendable(layers, cuts, resumedAt, deepest, mendedAt, mend);
  const size_t whole = cuts.empty() ? 0 : cuts.size() - 1;
  std::optional<size_t> into;
  if (mended) {
    reuse.mendFrom = reuse.resume;
    reuse.source = reuse.from;
    reuse.mend = std::move(mend);
    reuse.resume = cuts[mendedAt];
    reuse.from = *mended;
    into = KeepMended(layers, cuts, mendedAt, reuse);
  } else if (same > 1 && (!reuse.resume || same - 1 > resumedAt)) {
    // The first cut holds only the clear.
    into = useless.value_or(reuse.from);
    kept_[*into].at = same - 1;
  } else if (lost && kept_[*lost].at > resumedAt) {
    into = *lost;
  }
  if (into) {
    reuse.keeps.push_back({cuts[kept_[*into].at], *into});
  }
  // The whole picture too, which the next frame can mend. It replaces the one mended whole, or else
  // one that this frame neither draws as nor starts or mends from, or else the deepest left.
  const bool drawsAnything = !reuse.resume || kept_[reuse.from].at < whole || mended;
  if (drawsAnything && whole > 0 && (!into || kept_[*into].at < whole)) {
    if (const std::optional<size_t> spare = ForTheWhole(layers, cuts, reuse, mended, into)) {
      kept_[*spare].at = whole;
      reuse.keeps.push_back({cuts[whole], *spare});
    }
  }
  lastFrom_ = reuse.resume ? std::optional(reuse.from) : std::nullopt;
  for (const Reuse::Keep& keep : reuse.keeps) {
    kept_[keep.into].layers = layers;
    kept_[keep.into].cuts = cuts;
  }
  if (reuse.inPlace) {
    kept_[reuse.from] = {std::move(kept_[reuse.from].picture), layers, cuts, mendedAt};
  }
  return reuse;
}

void Compositor::PaintBetween(const std::vector<Layer>& layers, const std::optional<Cut>& from,
                              const Cut& to, gl::Surface& target) {
  for (size_t layer = layers.size(); layer-- > to.layer;) {
    Camera& camera = *layers[layer].camera;
    if (camera.target || (from && layer > from->layer)) {
      continue;
    }
    Span span;
    if (from && layer == from->layer) {
      span = {.from = from->at, .begins = false};
    }
    if (layer == to.layer) {
      span.to = to.at;
      span.ends = false;
    }
    Paint(camera, layers[layer].list, target, span);
  }
}

// The whole picture that the last frame kept stays on the screen alone, where the frame after it
// most often starts, mends it and keeps its own whole picture in its place: copying it to be kept
// would be of no use then. Any other frame copies it first, unless it keeps a picture in its place
// without reading it.
void Compositor::CopyOnScreenUnlessReplaced(const std::vector<Layer>& layers, const Reuse& reuse) {
  // A change of size lets every kept picture go.
  if (!onScreen_ || !kept_[*onScreen_].picture) {
    onScreen_.reset();
    return;
  }
  // A frame that starts from it as the screen shows it, and draws nothing over it, leaves it there.
  if (reuse.resume && reuse.from == *onScreen_ && shows_ == reuse.from && !reuse.inPlace &&
      reuse.mend.empty() && reuse.keeps.empty() && EndsTheScreen(layers, *reuse.resume)) {
    return;
  }
  const size_t slot = *std::exchange(onScreen_, std::nullopt);
  const bool replaced = std::ranges::any_of(
      reuse.keeps, [slot](const Reuse::Keep& keep) { return keep.into == slot; });
  const bool read = (reuse.mendFrom && reuse.source == slot) ||
                    (reuse.resume && reuse.from == slot && reuse.inPlace);
  if (replaced && !read) {
    return;
  }
  gl::Device::Get().Limit(std::nullopt);
  kept_[slot].picture->CopyFrom(*screen_, 0, 0);
  facts_.copiedPixels += static_cast<double>(screen_->Width()) * screen_->Height();
}

void Compositor::PaintLayers(const std::vector<Layer>& layers, const Rect& area,
                             const Reuse& reuse) {
  CopyOnScreenUnlessReplaced(layers, reuse);  // Once, before the first area.
  gl::Device& device = gl::Device::Get();
  device.Limit(area);
  const Rect everything = {0, 0, Screen::Size().x, Screen::Size().y};
  if (reuse.resume && !reuse.inPlace) {
    if (reuse.from != shows_) {
      screen_->CopyFrom(*kept_[reuse.from].picture, 0, 0);
      facts_.copiedPixels += everything.width * everything.height;
    }
  } else if (!reuse.resume) {
    device.Clear(*screen_, everything, backdrop);
  }
  gl::Surface& mended = reuse.inPlace ? *kept_[reuse.from].picture : *screen_;
  for (const Rect& part : reuse.mend) {
    device.Limit(part);
    if (reuse.mendFrom) {
      mended.CopyFrom(*kept_[reuse.source].picture, part);
      facts_.copiedPixels += part.width * part.height;
    } else {
      device.Clear(mended, everything, backdrop);
    }
    PaintBetween(layers, reuse.mendFrom, *reuse.resume, mended);
  }
  if (reuse.inPlace) {
    device.Limit(area);
    screen_->CopyFrom(mended, 0, 0);
    facts_.copiedPixels += everything.width * everything.height;
  }
  for (size_t layer = layers.size(); layer-- > 0;) {
    Camera& camera = *layers[layer].camera;
    const DrawList& list = layers[layer].list;
    device.Limit(camera.target ? std::nullopt : std::optional(area));
    if (camera.target) {
      Paint(camera, list, camera.target->OnDevice());
      continue;
    }
    Span span;
    if (reuse.resume && layer >= reuse.resume->layer) {
      if (layer > reuse.resume->layer) {
        continue;
      }
      span = {.from = reuse.resume->at, .begins = false};
    }
    for (const Reuse::Keep& keep : reuse.keeps) {
      if (keep.at.layer != layer) {
        continue;
      }
      Paint(camera, list, *screen_, {span.from, keep.at.at, span.begins, false});
      std::unique_ptr<gl::Surface>& kept = kept_[keep.into].picture;
      if (!kept || kept->Width() != screen_->Width() || kept->Height() != screen_->Height()) {
        // The copy over all of it follows at once, so it is not cleared first.
        kept = std::make_unique<gl::Surface>(screen_->Width(), screen_->Height(),
                                             PixelFormat::Colour, false);
      }
      if (&keep == &reuse.keeps.back() && EndsTheScreen(layers, keep.at)) {
        onScreen_ = keep.into;
      } else {
        kept->CopyFrom(*screen_, 0, 0);
        facts_.copiedPixels += everything.width * everything.height;
      }
      span = {.from = keep.at.at, .begins = false};
    }
    Paint(camera, list, *screen_, span);
  }
}

namespace {

// The camera just in front of the shaken one that shows anything begins with a shade over the
// whole screen, such as a reveal's over the table, and nothing of it comes before that.
std::optional<size_t> ShadedBy(const std::vector<Layer>& front) {
  for (size_t layer = front.size(); layer-- > 0;) {
    const Camera& camera = *front[layer].camera;
    const std::span<const DrawList::Batch> batches = front[layer].list.Batches();
    if (camera.clear || !batches.empty()) {
      const bool shade =
          !camera.clear && camera.viewport == kWholePicture && IsEvenShade(batches.front());
      return shade ? std::optional(layer) : std::nullopt;
    }
  }
  return std::nullopt;
}

// By how many whole pixels a shaken picture moves when it turns by less than half a pixel across
// the screen, as it does more often the more its shake has died down: each pixel then shows at
// most half a pixel from where the filtered pass would show it, and copying it so costs a fraction
// of that pass.
std::optional<glm::ivec2> WholePixels(const std::array<Vec2, 3>& corners, Vec2 size) {
  constexpr float kHalfPixel = 0.5f;
  const Vec2 from = corners[0] * size;
  const Vec2 across = ((corners[1] - corners[0]) / 2.0f * size) - Vec2(size.x, 0);
  const Vec2 up = ((corners[2] - corners[0]) / 2.0f * size) - Vec2(0, size.y);
  const Vec2 turn = glm::abs(across) + glm::abs(up);
  const glm::ivec2 by(glm::round(from));
  if (turn.x >= kHalfPixel || turn.y >= kHalfPixel ||
      glm::any(glm::greaterThanEqual(glm::abs(Vec2(by)), size / 4.0f))) {
    return std::nullopt;
  }
  return by;
}

}  // namespace

// Moves the picture of the shaking camera, and draws the cameras in front of it over that. A shade
// over all of it darkens every pixel alike, so it is laid on in the same pass that moves it.
void Compositor::Shake(const std::vector<Layer>& front) {
  if (!shown_ || shown_->Width() != screen_->Width() || shown_->Height() != screen_->Height()) {
    shown_ = std::make_unique<gl::Surface>(screen_->Width(), screen_->Height());
  }
  const std::optional<size_t> shaded = ShadedBy(front);
  const std::optional<Pixel> shade =
      shaded ? std::optional(front[*shaded].list.Batches().front().vertices.front().color)
             : std::nullopt;
  const std::optional<glm::ivec2> by =
      shade ? std::nullopt
            : WholePixels(*shakenCorners_, Vec2(screen_->Width(), screen_->Height()));
  if (by) {
    gl::Device::Get().Shift(*screen_, *shown_, *by);
  } else {
    gl::Device::Get().Resample(*screen_, *shown_, *shakenCorners_, shade);
  }
  for (size_t layer = front.size(); layer-- > 0;) {
    const bool pastShade = shaded == layer;
    Paint(*front[layer].camera, front[layer].list, *shown_,
          {.from = pastShade ? DrawList::Place{1, 0} : DrawList::Place{}, .begins = !pastShade});
  }
}

Compositor::Compositor() : art_(std::make_unique<ArtCache>()) {}

gl::Surface& Compositor::Picture() {
  return shakenCorners_ ? *shown_ : *screen_;
}

Compositor::~Compositor() = default;

// The pieces that a scene's first frame foresaw go to the sheets once it is painted (see
// ArtCache::Painted), where nothing has been drawn from, so the frame stays as it is.
int Compositor::DrawFrame() {
  const int calls = Draw(false);
  Show([&] { Painted(); });
  return calls;
}

bool Compositor::DrawFrameIfChanged() {
  const bool drawn = Draw(true) >= 0;
  Show([&] { Painted(); });
  return drawn;
}

void Compositor::Painted() {
  art_->Painted();
  // Some of a frame's time is left for it: most of the driver's programs come from its disk cache
  // in a millisecond or two, and one made afresh takes a frame of its own.
  constexpr double kPreparingMs = 8;
  if (preparingDevice_) {
    preparingDevice_ = !gl::Device::Get().Prepare(kPreparingMs);
  }
}

// Returns -1 when nothing had to be drawn.
int Compositor::Draw(bool onlyIfChanged) {
  gl::Device& device = gl::Device::Get();
  const auto started = std::chrono::steady_clock::now();
  auto lap = started;
  const auto lapMs = [&lap] {
    const auto now = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(now - std::exchange(lap, now)).count();
  };
  device.TakeDrawCalls();
  drawnAfterStep_ = Clock::Frame();
  if (std::exchange(lastScene_, MainSceneName()) != MainSceneName()) {
    art_->StartAfreshIfCrowded();
  }
  art_->Trim();
  art_->DecodeForeseen();
  art_->TakeDecoded();
  const double upkeepMs = lapMs();
  const int decodesBefore = art_->Decodes();
  Camera* shaken = nullptr;
  std::vector<Layer> layers = VisibleLayers(*art_, shaken);
  art_->Collected();
  shakenCorners_ = shaken != nullptr ? std::optional(ShakenCorners(*shaken)) : std::nullopt;
  facts_ = {.decoded = art_->Decodes() - decodesBefore, .upkeepMs = upkeepMs};
  facts_.collectMs = lapMs();
  facts_.decodedNames = art_->TakeDecoded();
  facts_.layers = Describe(layers);
  const std::vector<Layer> front = InFrontOf(shaken, layers);
  const std::uint64_t frame = FrameHash();
  const Rect everything = {0, 0, Screen::Size().x, Screen::Size().y};
  std::vector<Cut> cuts = CutsOf(layers);
  // A frame that changed is drawn as any other, from the kept copies; one that did not is drawn
  // only over a shaking picture, by the cameras in front.
  const bool changed = !onlyIfChanged || !screen_ || frame != lastFrame_ || Differ(last_, layers);
  if (!changed && front.empty()) {
    last_ = std::move(layers);
    cuts_ = std::move(cuts);
    return -1;
  }

  if (!screen_ || screen_->Width() != Screen::Width() || screen_->Height() != Screen::Height()) {
    screen_ = std::make_unique<gl::Surface>(Screen::Width(), Screen::Height());
    kept_ = {};
    shows_.reset();
  }
  const Reuse reuse = changed ? PlanReuse(layers, cuts) : Reuse{};
  facts_.planMs = lapMs();
  if (changed) {
    PaintLayers(layers, everything, reuse);
  }
  facts_.kept = reuse.resume.has_value();
  facts_.shaken = shakenCorners_.has_value();
  facts_.mended = reuse.mend.size();

  shows_.reset();
  if (!reuse.keeps.empty() && EndsTheScreen(layers, reuse.keeps.back().at)) {
    shows_ = reuse.keeps.back().into;
  } else if (reuse.keeps.empty() && reuse.resume && EndsTheScreen(layers, *reuse.resume)) {
    shows_ = reuse.from;
  }
  device.Limit(std::nullopt);
  if (shakenCorners_) {
    Shake(front);
  }
  facts_.paintMs = lapMs();
  last_ = std::move(layers);
  cuts_ = std::move(cuts);
  lastFrame_ = FrameHash();
  return device.TakeDrawCalls();
}

// All that the picture depends on besides the cameras' lists.
std::uint64_t Compositor::FrameHash() const {
  Hash frame;
  frame.Add(backdrop);
  frame.Add(bars);
  frame.Add(Screen::Size());
  frame.Add(Screen::AreaInWindow());
  // A picture that a camera shows may have been drawn into since.
  frame.Add(gl::Surface::Changes());
  frame.Add(Texture::Changes());
  frame.Add(shakenCorners_.has_value());
  if (shakenCorners_) {
    frame.Add(*shakenCorners_);
  }
  return frame.Value();
}

// Showing the screen draws through surfaces that no camera shows, which the next frame need not be
// drawn for.
template <typename ShowIt>
void Compositor::Show(const ShowIt& show) {
  const bool current = FrameHash() == lastFrame_;
  show();
  if (current) {
    lastFrame_ = FrameHash();
  }
}

void Compositor::DrawCamera(Camera& camera, gl::Surface& target) {
  Collect(camera, *art_, list_);
  Paint(camera, list_, target);
}

void Compositor::Foresee(const TexturePtr& art, bool forNextScene, std::optional<Vec2> shown) {
  std::optional<int> halvings;
  if (art && shown) {
    halvings = HalvingsToShow(*art, *shown);
  }
  art_->Foresee(art, forNextScene, MainSceneName() != lastScene_, halvings);
}

void Compositor::DrawFromWhatIsHeld(const TexturePtr& art) {
  art_->DrawFromWhatIsHeld(art);
}

void Compositor::ForgetForeseenLarge() {
  art_->ForgetForeseenLarge();
}

bool Compositor::Drawn(const Texture& art) const {
  return art_->Drawn(art);
}

void Compositor::ShowInWindow() {
  if (screen_) {
    Show([&] { gl::Device::Get().Show(Picture(), nullptr, Screen::AreaInWindow(), bars); });
  }
}

Bitmap Compositor::Capture() {
  DrawFrame();
  return Shown();
}

TexturePtr Compositor::PictureOfLastFrame(std::string name) {
  if (!screen_ || drawnAfterStep_ < Clock::Frame() - 1) {
    return nullptr;
  }
  gl::Surface& shown = Picture();
  TexturePtr picture = Texture::Blank(std::move(name), shown.Width(), shown.Height());
  picture->OnDevice().CopyFrom(shown, 0, 0);
  return picture;
}

Bitmap Compositor::Shown() {
  if (!screen_) {
    DrawFrame();
  }
  Bitmap pixels;
  Show([&] {
    const glm::ivec2 size(Screen::WindowSize());
    gl::Surface window(size.x, size.y);
    gl::Device::Get().Show(Picture(), &window, Screen::AreaInWindow(), bars);
    pixels = window.Read();
  });
  return pixels;
}

}  // namespace orvalen
