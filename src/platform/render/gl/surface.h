#pragma once

#include <memory>

#include "platform/render/bitmap.h"
#include "platform/render/texture.h"

namespace orvalen::gl {

class Device;

// A picture in the device's memory, which can be both drawn and drawn into.
class Surface {
 public:
  // Starts out transparent.
  Surface(int width, int height);
  // `reduced` also keeps smaller copies, for art that is finer than the screen.
  Surface(const Bitmap& pixels, bool reduced);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  void SetFilter(TextureFilter filter) { filter_ = filter; }
  void Write(const Bitmap& patch, int x, int y);
  void CopyFrom(Surface& source, int x, int y);
  Bitmap Read();

  // `shrunk` reads from the smaller copies, which is smoother and slower.
  void BindAsSource(bool shrunk = false);
  void BindForReading();
  // Also sets the viewport to the whole surface.
  void BindAsTarget();
  // Between these, the bound target has a depth buffer. Most drawing is faster without one.
  void BeginDepth();
  void EndDepth();

 private:
  void Reduce();
  void BindFramebuffer(unsigned role);

  std::weak_ptr<Device> device_;
  int width_;
  int height_;
  bool reduced_ = false;
  int minifyInUse_ = 0;
  TextureFilter filter_ = TextureFilter::Bilinear;
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  unsigned depthBuffer_ = 0;
};

}  // namespace orvalen::gl
