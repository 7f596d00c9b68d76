#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace orvalen {

namespace gl {
class Device;
}

// The game's window. Open it before the world is made, and close it after.
class Window {
 public:
  // Throws, with one line for the player, when there is no display or no OpenGL ES 3.
  explicit Window(const std::string& title);
  ~Window();

  // Runs the current world in real time, until it asks to quit or the window is closed.
  void Run();

 private:
  struct Closer {
    void operator()(SDL_Window* window) const;
  };

  void Handle(const SDL_Event& event);
  void HandleWindowEvent(int kind);
  void MeasureScreen();
  void FollowTextFocus();
  float PixelsPerPoint() const;
  Vec2 ToScreen(int x, int y) const;

  std::unique_ptr<SDL_Window, Closer> window_;
  std::shared_ptr<gl::Device> device_;
  bool minimised_ = false;
};

}  // namespace orvalen
