/*
 * Works out the size of the drawn picture from the window and the render scale, and converts
 * positions between the two. Nothing derived is stored: each call starts from the shared state, so
 * a new window size or scale counts at once.
 */
#include "platform/render/screen.h"

#include <algorithm>
#include <cmath>

namespace orvalen::Screen {
namespace {

// The height of the display that render scales are meant for: four fifths of it hold the canvas.
constexpr float kPhoneHeight = kCanvas.y / 0.8f;

struct State {
  Vec2 window = kCanvas;
  float renderScale = 1;
  int frameRate = 60;
};

State state;

}  // namespace

Vec2 Size() {
  const Rect area = AreaInWindow();
  // At a scale of 0.5, a window 1420 pixels high is drawn with 710, while one 710 high keeps all
  // of its own.
  const float height =
      std::min(area.height, std::max(area.height, kPhoneHeight) * state.renderScale);
  return glm::max(glm::round(Vec2(area.width * height / area.height, height)), Vec2(1));
}

int Width() {
  return static_cast<int>(Size().x);
}

int Height() {
  return static_cast<int>(Size().y);
}

float PixelsPerUnit() {
  const Vec2 scale = Size() / kCanvas;
  return std::min(scale.x, scale.y);
}

void SetRenderScale(float scale) {
  state.renderScale = std::clamp(scale, 0.1f, 1.0f);
}

void SetTargetFrameRate(int framesPerSecond) {
  state.frameRate = std::max(framesPerSecond, 1);
}

int TargetFrameRate() {
  return state.frameRate;
}

void SetWindowSize(int width, int height) {
  state.window = glm::max(Vec2(width, height), Vec2(1));
}

Vec2 WindowSize() {
  return state.window;
}

Rect AreaInWindow() {
  // A window of 1920 by 1136 gets an area 640 wide, starting at x = 640; one narrower than the
  // canvas's proportions is used whole.
  const float width = std::min(state.window.x, std::ceil(state.window.y * kCanvas.x / kCanvas.y));
  return {std::floor((state.window.x - width) / 2), 0, width, state.window.y};
}

Vec2 FromWindow(Vec2 windowPixel) {
  const Rect area = AreaInWindow();
  return (windowPixel - Vec2(area.x, area.y)) * Size() / Vec2(area.width, area.height);
}

Vec2 ToWindow(Vec2 screenPosition) {
  const Rect area = AreaInWindow();
  return area.Min() + screenPosition * area.Size() / Size();
}

}  // namespace orvalen::Screen
