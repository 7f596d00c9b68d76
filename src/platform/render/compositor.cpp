#include "platform/render/compositor.h"

#include "platform/render/art_cache.h"
#include "platform/render/camera.h"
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
  for (const Ref<Camera>& camera : Camera::All()) {
    DrawCamera(*camera, camera->target ? camera->target->OnDevice() : *screen_);
  }
  return device.TakeDrawCalls();
}

void Compositor::DrawCamera(Camera& camera, gl::Surface& target) {
  list_.Begin(camera, art_.get());
  for (Component* component : InDrawOrder(camera.layers, OrderOfDrawable)) {
    RunGuarded([&] { static_cast<Drawable*>(component)->Draw(list_); },
               [&] { return component->Describe(); });
  }
  art_->Load();

  gl::Device& device = gl::Device::Get();
  if (camera.clear) {
    device.Clear(target, camera.ViewportInPixels(), camera.background);
  }
  device.Draw(target, camera.ViewportInPixels(), list_);
  for (const Ref<ScreenEffect>& effect : camera.node().GetAll<ScreenEffect>()) {
    if (effect->IsEnabled()) {
      effect->Apply(target);
    }
  }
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
