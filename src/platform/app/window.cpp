/*
 * Opens the game's SDL window and drives the current world from it in real time. Each turn of Run
 * measures the drawable, posts the waiting events to Input, steps the world, follows text focus,
 * and draws only if the picture changed. Measuring comes before the events because pointer
 * positions are converted with the size that Screen holds. While the window is minimised or
 * hidden, the world is paused and the loop just waits for events.
 */
#include "platform/app/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/core/error.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/compositor.h"
#include "platform/render/gl/device.h"
#include "platform/render/screen.h"

namespace orvalen {
namespace {

using Kind = InputEvent::Kind;
using SteadyClock = std::chrono::steady_clock;

// The window starts no taller than this share of the desktop, to leave room for its frame.
constexpr float kShareOfDesktop = 0.92f;
// Serves both as the floor for the starting size and as the window's minimum, so the window does
// not start below what it may be resized to.
constexpr float kSmallestScale = 0.25f;

// The library falls back on drivers that show nothing, which only a test would ask for.
bool HasDisplay() {
  // Video must have started: before that SDL returns null here, which cannot become a string_view.
  // The constructor's || keeps this order.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return SDL_getenv("SDL_VIDEODRIVER") != nullptr || (driver != "offscreen" && driver != "dummy");
}

// Only the height is fitted, and the width follows the canvas's shape. A usable height of 1000
// gives a window about 920 high; if the desktop cannot be measured, the canvas size is used as it
// is.
glm::ivec2 StartingSize() {
  SDL_Rect desktop = {};
  float scale = 1;
  if (SDL_GetDisplayUsableBounds(0, &desktop) == 0) {
    scale = std::max(static_cast<float>(desktop.h) * kShareOfDesktop / Screen::kCanvas.y,
                     kSmallestScale);
  }
  return Screen::kCanvas * scale;
}

std::optional<EditKey> EditKeyOf(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_BACKSPACE:
      return EditKey::Backspace;
    case SDLK_DELETE:
      return EditKey::Delete;
    case SDLK_LEFT:
      return EditKey::Left;
    case SDLK_RIGHT:
      return EditKey::Right;
    case SDLK_HOME:
      return EditKey::Home;
    case SDLK_END:
      return EditKey::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return EditKey::Enter;
    case SDLK_v:
      // A plain v is no editing key; it arrives as text through SDL_TEXTINPUT.
      return (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0 ? std::optional(EditKey::Paste) : std::nullopt;
    default:
      return std::nullopt;
  }
}

void HandleKey(const SDL_KeyboardEvent& event) {
  const bool isBack = event.keysym.sym == SDLK_ESCAPE || event.keysym.sym == SDLK_AC_BACK;
  // A held Escape goes back once, as its repeats match no editing key either. Editing keys do
  // repeat, so holding Backspace keeps deleting.
  if (isBack && event.repeat == 0) {
    Input::Post({.kind = Kind::Back});
  } else if (const std::optional<EditKey> key = EditKeyOf(event.keysym)) {
    Input::Post({.kind = Kind::Key, .key = *key});
  }
}

}  // namespace

// The window has to go before the video subsystem that it belongs to.
void Window::Closer::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window::Window(const std::string& title) {
  // The first finger arrives as the mouse, so that one path serves both.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // These hints are set before video starts, because the drivers read some of them only then. This
  // one lets the click that focuses the window also count as a click in the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Where no driver is installed, EGL says so, while GLX ends the process.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !HasDisplay()) {
    throw Error(
        "there is no display to open a window on: start it from a desktop, where DISPLAY or "
        "WAYLAND_DISPLAY is set");
  }
  // SDL takes its OpenGL attributes into account when the window is made, so this cannot come
  // after SDL_CreateWindow.
  gl::Device::PrepareWindow();
  const glm::ivec2 size = StartingSize();
  window_.reset(SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    throw Error("cannot open a window with OpenGL ES 3: {}", SDL_GetError());
  }
  const glm::ivec2 smallest = Screen::kCanvas * kSmallestScale;
  SDL_SetWindowMinimumSize(window_.get(), smallest.x, smallest.y);
  device_ = gl::Device::Open(window_.get());
  // The swap interval belongs to the current context, so the device is opened first.
  SDL_GL_SetSwapInterval(1);
  // SDL may start with text input on; FollowTextFocus turns it on when a field wants it.
  SDL_StopTextInput();
  MeasureScreen();
}

// Members go in reverse order, so the hold on the device is dropped before Closer destroys the
// window.
Window::~Window() = default;

void Window::Run() {
  World& world = World::Current();
  SteadyClock::time_point lastFrame = SteadyClock::now();
  SteadyClock::time_point nextFrame = lastFrame;
  while (!world.QuitRequested()) {
    SDL_Event event;
    if (minimised_) {
      // Blocks until something happens, so a minimised game does not spin. The restoring event
      // clears minimised_ through Handle.
      if (SDL_WaitEvent(&event) != 0) {
        Handle(event);
      }
      continue;
    }
    MeasureScreen();
    while (SDL_PollEvent(&event) != 0) {
      Handle(event);
    }

    const SteadyClock::time_point now = SteadyClock::now();
    // The exchange hands back the previous time and stores the new one, so 20 ms between turns
    // gives a step of 0.02.
    world.Step(std::chrono::duration<float>(now - std::exchange(lastFrame, now)).count());
    FollowTextFocus();
    // A picture that has not changed is not drawn again, so an idle screen costs next to nothing.
    if (Compositor::Get().DrawFrameIfChanged()) {
      Compositor::Get().ShowInWindow();
      SDL_GL_SwapWindow(window_.get());
    }

    // Where the swap has already waited for the display, there is nothing left to sleep.
    const auto period = SteadyClock::duration(std::chrono::seconds(1)) / Screen::TargetFrameRate();
    // A late frame moves the schedule to now instead of leaving a debt. At 50 frames a second the
    // period is 20 ms; after a 35 ms frame the next starts at once, and no burst of short frames
    // follows.
    nextFrame = std::max(nextFrame + period, SteadyClock::now());
    std::this_thread::sleep_until(nextFrame);
  }
}

void Window::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      World::Current().RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window.event);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        Input::Post({.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                     .position = ToScreen(event.button.x, event.button.y)});
      }
      break;
    case SDL_MOUSEMOTION:
      Input::Post({.kind = Kind::Move, .position = ToScreen(event.motion.x, event.motion.y)});
      break;
    case SDL_MOUSEWHEEL:
      Input::Post({.kind = Kind::Wheel,
                   .position = ToScreen(event.wheel.mouseX, event.wheel.mouseY),
                   .notches = event.wheel.preciseY});
      break;
    case SDL_KEYDOWN:
      HandleKey(event.key);
      break;
    case SDL_TEXTINPUT:
      Input::Post({.kind = Kind::Text, .text = event.text.text});
      break;
    case SDL_TEXTEDITING:
      Input::Post({.kind = Kind::Composition, .text = event.edit.text});
      break;
    default:
      break;
  }
}

void Window::HandleWindowEvent(int kind) {
  if (kind == SDL_WINDOWEVENT_FOCUS_LOST) {
    // The release of a held button may go to another window, so the press is cancelled here.
    Input::Post({.kind = Kind::Cancel});
  }
  // The system may have thrown away what the window showed.
  if (kind == SDL_WINDOWEVENT_EXPOSED || kind == SDL_WINDOWEVENT_SHOWN ||
      kind == SDL_WINDOWEVENT_RESTORED || kind == SDL_WINDOWEVENT_SIZE_CHANGED) {
    Compositor::Get().Invalidate();
  }
  // Read from the window's flags and not from the event, so minimising and hiding share one test.
  const bool minimised =
      (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
  // Stores the new state while comparing it with the old, so the world hears only of changes.
  if (minimised != std::exchange(minimised_, minimised)) {
    World::Current().SetPaused(minimised);
  }
}

void Window::MeasureScreen() {
  glm::ivec2 pixels = {0, 0};
  SDL_GL_GetDrawableSize(window_.get(), &pixels.x, &pixels.y);
  Screen::SetWindowSize(pixels.x, pixels.y);
}

// The system counts in points from the top, and a dense display has several pixels to the point.
float Window::PixelsPerPoint() const {
  int height = 0;
  SDL_GetWindowSize(window_.get(), nullptr, &height);
  // With 1600 pixels for 800 points this is 2. A height of zero counts as one, to avoid dividing
  // by it.
  return Screen::WindowSize().y / static_cast<float>(std::max(height, 1));
}

Vec2 Window::ToScreen(int x, int y) const {
  // The half aims at the middle of the point. At 2 pixels to the point in a window 1600 pixels
  // high, y = 0 becomes pixel 1 from the top, and 1599 from the bottom.
  const Vec2 pixel = (Vec2(x, y) + 0.5f) * PixelsPerPoint();
  return Screen::FromWindow({pixel.x, Screen::WindowSize().y - pixel.y});
}

void Window::FollowTextFocus() {
  const bool wanted = Input::WantsText();
  // Start and stop are called only when the wish and SDL's state differ, not on each frame.
  if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) {
    return;
  }
  if (!wanted) {
    SDL_StopTextInput();
    return;
  }
  // The input method puts its list of candidates beside the field.
  const Ref<Node> field = Input::Selected();
  if (const Ref<Camera> camera = Camera::Seeing(field->Layer())) {
    const Vec2 pixel = Screen::ToWindow(camera->WorldToScreen(field->Position()));
    // The way back from ToScreen: y is turned to count from the top, then pixels become points.
    const glm::ivec2 point = Vec2(pixel.x, Screen::WindowSize().y - pixel.y) / PixelsPerPoint();
    const SDL_Rect place = {point.x, point.y, 1, 1};
    SDL_SetTextInputRect(&place);
  }
  SDL_StartTextInput();
}

}  // namespace orvalen
