#include "platform/render/gl/surface.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <utility>

#include "platform/render/gl/device.h"

namespace orvalen::gl {

namespace {

constexpr int kStripHeight = 16;

bool AllOpaque(const Bitmap& pixels) {
  return std::all_of(pixels.Data(), pixels.Data() + ptrdiff_t{pixels.Width()} * pixels.Height(),
                     [](Pixel pixel) { return pixel.a == 255; });
}

// Makes a texture and leaves it bound. Without pixels, its content is undefined.
GLuint MakeTexture(int width, int height, const Pixel* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Said before the pixels are sent, these keep the driver from making room for smaller copies.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

}  // namespace

Surface::Surface(int width, int height)
    : device_(Device::Get().weak_from_this()),
      width_(width),
      height_(height),
      texture_(MakeTexture(width, height, nullptr)) {
  // Fresh memory is slow to get, so one small strip clears all of it.
  const Bitmap strip(width, std::min(height, kStripHeight));
  for (int y = 0; y < height; y += kStripHeight) {
    Write(strip, 0, std::min(y, height - strip.Height()));
  }
}

Surface::Surface(const Bitmap& pixels)
    : device_(Device::Get().weak_from_this()),
      width_(pixels.Width()),
      height_(pixels.Height()),
      opaque_(AllOpaque(pixels)),
      texture_(MakeTexture(width_, height_, pixels.Data())) {}

Surface::~Surface() {
  if (!device_.expired()) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteTextures(1, &texture_);
  }
}

void Surface::Write(const Bitmap& patch, int x, int y) {
  BindAsSource();
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, patch.Width(), patch.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                  patch.Data());
  opaque_ = opaque_ && AllOpaque(patch);
}

void Surface::CopyFrom(Surface& source, int x, int y) {
  BindAsTarget();
  source.BindForReading();
  glBlitFramebuffer(0, 0, source.width_, source.height_, x, y, x + source.width_,
                    y + source.height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

Bitmap Surface::Read() {
  Bitmap pixels(width_, height_);
  BindForReading();
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.Data());
  return pixels;
}

void Surface::BindAsSource() {
  glBindTexture(GL_TEXTURE_2D, texture_);
  const GLint filter = filter_ == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  if (std::exchange(filterInUse_, filter) != filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
}

void Surface::BindForReading() {
  BindFramebuffer(GL_READ_FRAMEBUFFER);
}

void Surface::BindFramebuffer(unsigned role) {
  const bool isNew = framebuffer_ == 0;
  if (isNew) {
    glGenFramebuffers(1, &framebuffer_);
  }
  glBindFramebuffer(role, framebuffer_);
  if (isNew) {
    glFramebufferTexture2D(role, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  }
}

void Surface::BindAsTarget() {
  opaque_ = false;
  BindFramebuffer(GL_FRAMEBUFFER);
  glViewport(0, 0, width_, height_);
}

void Surface::BeginDepth() {
  if (depthBuffer_ == 0) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void Surface::EndDepth() {
  glDisable(GL_DEPTH_TEST);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
}

}  // namespace orvalen::gl
