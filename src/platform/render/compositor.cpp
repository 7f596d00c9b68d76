#include "platform/render/compositor.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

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

void Collect(Camera& camera, ArtCache& art, DrawList& list) {
  list.Begin(camera, &art);
  for (Component* component : InDrawOrder(camera.layers, OrderOfDrawable)) {
    RunGuarded([&] { static_cast<Drawable*>(component)->Draw(list); },
               [&] { return component->Describe(); });
  }
  art.Load();
}

void Paint(Camera& camera, const DrawList& list, gl::Surface& target) {
  gl::Device& device = gl::Device::Get();
  if (camera.clear) {
    device.Clear(target, camera.ViewportInPixels(), camera.background);
  }
  device.Draw(target, camera.ViewportInPixels(), list);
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

// Each part is drawn with every shape of the frame, so a few larger parts beat many small ones.
constexpr size_t kMostAreas = 6;

}  // namespace

struct Compositor::Layer {
  Ref<Camera> camera;
  DrawList list;
  std::uint64_t settings = 0;
};

namespace {

using Layer = Compositor::Layer;

// What the cameras see, from the front to the back, less the cameras that a backdrop hides.
std::vector<Layer> VisibleLayers(ArtCache& art) {
  std::vector<Ref<Camera>> cameras = Camera::All();
  std::ranges::reverse(cameras);
  std::vector<Layer> layers;
  bool covered = false;
  for (const Ref<Camera>& camera : cameras) {
    if (!covered || camera->target) {
      DrawList& list = layers.emplace_back(Layer{camera, {}, SettingsOf(*camera)}).list;
      Collect(*camera, art, list);
      covered =
          covered || (!camera->target && camera->viewport == kWholePicture && LastCover(list));
    }
  }
  return layers;
}

// The parts of the screen in which two frames differ: none, some, or all of it when that cannot be
// told.
std::vector<Rect> ChangedAreas(const std::vector<Layer>& before, const std::vector<Layer>& now) {
  const std::vector<Rect> everything = {{0, 0, Screen::Size().x, Screen::Size().y}};
  if (before.size() != now.size()) {
    return everything;
  }
  Damage damage;
  bool inParts = true;
  for (size_t i = 0; i < now.size(); ++i) {
    if (before[i].camera != now[i].camera || before[i].settings != now[i].settings) {
      return everything;
    }
    inParts = inParts && DrawsInParts(*now[i].camera);
    damage.Compare(before[i].list, now[i].list, now[i].camera->ViewportInPixels());
  }
  if (damage.IsEmpty()) {
    return {};
  }
  return inParts ? damage.Areas(kMostAreas) : everything;
}

}  // namespace

Compositor::Compositor() : art_(std::make_unique<ArtCache>()) {}

Compositor::~Compositor() = default;

int Compositor::DrawFrame() {
  return Draw(false);
}

bool Compositor::DrawFrameIfChanged() {
  return Draw(true) >= 0;
}

// Returns -1 when nothing had to be drawn.
int Compositor::Draw(bool onlyIfChanged) {
  gl::Device& device = gl::Device::Get();
  device.TakeDrawCalls();
  if (std::exchange(lastScene_, MainSceneName()) != MainSceneName()) {
    art_->StartAfreshIfCrowded();
  }
  art_->Trim();
  std::vector<Layer> layers = VisibleLayers(*art_);
  const std::uint64_t frame = FrameHash();
  std::vector<Rect> areas = {{0, 0, Screen::Size().x, Screen::Size().y}};
  if (onlyIfChanged && screen_ && frame == lastFrame_) {
    areas = ChangedAreas(last_, layers);
    if (areas.empty()) {
      last_ = std::move(layers);
      return -1;
    }
  }

  if (!screen_ || screen_->Width() != Screen::Width() || screen_->Height() != Screen::Height()) {
    screen_ = std::make_unique<gl::Surface>(Screen::Width(), Screen::Height());
  }
  for (const Rect& area : areas) {
    device.Limit(area);
    device.Clear(*screen_, {0, 0, Screen::Size().x, Screen::Size().y}, backdrop);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
      Camera& camera = *layer->camera;
      device.Limit(camera.target ? std::nullopt : std::optional(area));
      Paint(camera, layer->list, camera.target ? camera.target->OnDevice() : *screen_);
    }
  }
  device.Limit(std::nullopt);
  last_ = std::move(layers);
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

void Compositor::Foresee(const TexturePtr& art) {
  art_->Foresee(art);
}

void Compositor::ShowInWindow() {
  if (screen_) {
    Show([&] { gl::Device::Get().Show(*screen_, nullptr, Screen::AreaInWindow(), bars); });
  }
}

Bitmap Compositor::Capture() {
  DrawFrame();
  return Shown();
}

Bitmap Compositor::Shown() {
  if (!screen_) {
    DrawFrame();
  }
  Bitmap pixels;
  Show([&] {
    const glm::ivec2 size(Screen::WindowSize());
    gl::Surface window(size.x, size.y);
    gl::Device::Get().Show(*screen_, &window, Screen::AreaInWindow(), bars);
    pixels = window.Read();
  });
  return pixels;
}

}  // namespace orvalen
