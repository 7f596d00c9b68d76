#include "platform/render/compositor.h"

#include "platform/render/art_cache.h"
#include "platform/render/camera.h"
#include "platform/render/cover.h"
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

struct Layer {
  Ref<Camera> camera;
  DrawList list;
};

// What the cameras see, from the front to the back, less the cameras that a backdrop hides.
std::vector<Layer> VisibleLayers(ArtCache& art) {
  std::vector<Ref<Camera>> cameras = Camera::All();
  std::ranges::reverse(cameras);
  std::vector<Layer> layers;
  bool covered = false;
  for (const Ref<Camera>& camera : cameras) {
    if (!covered || camera->target) {
      DrawList& list = layers.emplace_back(Layer{camera, {}}).list;
      Collect(*camera, art, list);
      covered =
          covered || (!camera->target && camera->viewport == kWholePicture && LastCover(list));
    }
  }
  return layers;
}

}  // namespace

Compositor::Compositor() : art_(std::make_unique<ArtCache>()) {}

Compositor::~Compositor() = default;

int Compositor::DrawFrame() {
  gl::Device& device = gl::Device::Get();
  device.TakeDrawCalls();
  if (std::exchange(lastScene_, MainSceneName()) != MainSceneName()) {
    art_->StartAfreshIfCrowded();
  }
  art_->Trim();
  if (!screen_ || screen_->Width() != Screen::Width() || screen_->Height() != Screen::Height()) {
    screen_ = std::make_unique<gl::Surface>(Screen::Width(), Screen::Height());
  }
  device.Clear(*screen_, {0, 0, Screen::Size().x, Screen::Size().y}, backdrop);
  const std::vector<Layer> layers = VisibleLayers(*art_);
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    Camera& camera = *layer->camera;
    Paint(camera, layer->list, camera.target ? camera.target->OnDevice() : *screen_);
  }
  return device.TakeDrawCalls();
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
    gl::Device::Get().Show(*screen_, nullptr, Screen::AreaInWindow(), bars);
  }
}

Bitmap Compositor::Capture() {
  DrawFrame();
  const glm::ivec2 size(Screen::WindowSize());
  gl::Surface window(size.x, size.y);
  gl::Device::Get().Show(*screen_, &window, Screen::AreaInWindow(), bars);
  return window.Read();
}

}  // namespace orvalen
