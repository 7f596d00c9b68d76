/*
 * Starts Xvfb, points DISPLAY and SDL at it for this process and the children it starts later, and
 * stops it in the destructor. Xvfb keeps its screen in a file in folder_, and Photograph reads the
 * picture from there.
 */
#include "window/virtual_display.h"

#include <signal.h>

#include "platform/core/error.h"

namespace orvalen {

VirtualDisplay::VirtualDisplay(int width, int height)
    : width_(width),
      height_(height),
      server_(fmt::format("Xvfb -displayfd 1 -noreset -screen 0 {}x{}x24 -fbdir '{}' 2>/dev/null",
                          width, height, folder_.path().string())) {
  // Xvfb picks a free display number and writes it to descriptor 1 once it is ready, so this line
  // also waits for the start.
  const std::optional<std::string> number = server_.ReadLine();
  if (!number) {
    throw Error("Xvfb did not start");
  }
  setenv("DISPLAY", (":" + *number).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

VirtualDisplay::~VirtualDisplay() {
  server_.Stop(SIGTERM);
}

// The server's file ends with the pixels, from the top down, as blue, green, red and a spare byte.
Bitmap VirtualDisplay::Photograph() const {
  const std::string file = ReadFile(folder_ / "Xvfb_screen0");
  // Counting from the end skips a header of any length: 320 by 568 pixels are the last 727040
  // bytes.
  size_t at = file.size() - 4 * static_cast<size_t>(width_ * height_);
  const auto byte = [&](size_t offset) { return static_cast<uint8_t>(file.at(at + offset)); };
  Bitmap picture(width_, height_);
  // The file's first row is the top one and goes to the highest y, so y = 0 is the bottom of the
  // Bitmap.
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x, at += 4) {
      picture.At(x, y) = {byte(2), byte(1), byte(0), 255};
    }
  }
  return picture;
}

}  // namespace orvalen
