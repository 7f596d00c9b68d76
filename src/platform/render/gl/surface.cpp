/*
 * Keeps a picture in a GL texture, together with a framebuffer and a depth buffer that are made
 * only when first needed. Uploads go through the bound texture, while copies, reads and drawing go
 * through the framebuffer. One counter shared by all surfaces moves on with every write and every
 * binding as a target, and each surface keeps the count of its own last visible change. Opacity is
 * tracked alongside: it is set when a surface is made from pixels, and later writes or drawing can
 * only take it away.
 */
#include "platform/render/gl/surface.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/render/gl/device.h"

namespace orvalen::gl {

namespace {

constexpr int kStripHeight = 16;

std::uint64_t changes = 0;

// The alpha of each pixel, one byte to a pixel.
std::vector<uint8_t> Coverage(const Bitmap& pixels) {
  std::vector<uint8_t> alpha(static_cast<size_t>(pixels.Width()) * pixels.Height());
  std::transform(pixels.Data(), pixels.Data() + alpha.size(), alpha.begin(),
                 [](Pixel pixel) { return pixel.a; });
  return alpha;
}

// Sends pixels into the bound texture, whole or in part.
void Send(PixelFormat format, const Bitmap& pixels, int x, int y) {
  if (format == PixelFormat::Coverage) {
    // Rows of single bytes are not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The temporary alpha bytes live until this call returns, and GL has copied them by then.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pixels.Width(), pixels.Height(), GL_RED,
                    GL_UNSIGNED_BYTE, Coverage(pixels).data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pixels.Width(), pixels.Height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.Data());
  }
}

// Makes a texture and leaves it bound. Without pixels, its content is undefined.
GLuint MakeTexture(int width, int height, const Bitmap* pixels, PixelFormat format) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Said before the pixels are sent, these keep the driver from making room for smaller copies.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (format == PixelFormat::Coverage) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // Every channel samples the red one, so shaders see an alpha of 128 as (128, 128, 128, 128),
    // which is premultiplied white.
    for (const GLenum channel :
         {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A}) {
      glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
    }
    if (pixels != nullptr) {
      Send(format, *pixels, 0, 0);
    }
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels != nullptr ? pixels->Data() : nullptr);
  }
  return texture;
}

}  // namespace

// Device::Get() comes first, as device_ is the first member, so a context exists before the
// texture is made.
Surface::Surface(int width, int height, PixelFormat format, bool cleared)
    : device_(Device::Get().weak_from_this()),
      width_(width),
      height_(height),
      format_(format),
      texture_(MakeTexture(width, height, nullptr, format)) {
  // No two surfaces show the same, even one that takes the place of another that went.
  lastChange_ = ++changes;
  if (cleared && !Device::Get().ClearsNewTextures()) {
    Clear();
  }
}

// Fresh memory is slow to get, so one small strip clears all of it.
void Surface::Clear() {
  const Bitmap strip(width_, std::min(height_, kStripHeight));
  for (int y = 0; y < height_; y += kStripHeight) {
    // The last strip is moved up to end at the edge, overlapping the one before: a height of 40 is
    // written at 0, 16 and 24.
    Write(strip, 0, std::min(y, height_ - strip.Height()));
  }
}

void Surface::MarkNew() {
  lastChange_ = ++changes;
}

Surface::Surface(const Bitmap& pixels, PixelFormat format, std::optional<bool> opaque)
    : device_(Device::Get().weak_from_this()),
      width_(pixels.Width()),
      height_(pixels.Height()),
      format_(format),
      opaque_(opaque ? *opaque : pixels.IsOpaque()),
      texture_(MakeTexture(width_, height_, &pixels, format)) {
  lastChange_ = ++changes;
}

// Once the device is gone, so are its GL names, and no call may be made. Names that are still zero
// are ignored by the delete calls.
Surface::~Surface() {
  if (!device_.expired()) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteTextures(1, &texture_);
  }
}

std::uint64_t Surface::Changes() {
  return changes;
}

void Surface::Write(const Bitmap& patch, int x, int y, bool seen, std::optional<bool> opaque) {
  // The shared count moves even for an unseen write, but LastChange() then stays as it was.
  ++changes;
  if (seen) {
    lastChange_ = changes;
  }
  BindAsSource();
  Send(format_, patch, x, y);
  // An opaque patch cannot make the surface opaque again, since it may cover only part of it.
  opaque_ = opaque_ && (opaque ? *opaque : patch.IsOpaque());
}

void Surface::CopyFrom(Surface& source, int x, int y) {
  BindAsTarget();
  // This must follow BindAsTarget, which binds both the drawing and the reading role; in the other
  // order, the target would be copied from itself.
  source.BindForReading();
  glBlitFramebuffer(0, 0, source.width_, source.height_, x, y, x + source.width_,
                    y + source.height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void Surface::CopyFrom(Surface& source, const Rect& area) {
  // Rounded outwards to whole pixels and clamped to both surfaces: 2.3 to 5.1 becomes 2 to 6.
  const glm::ivec2 low = glm::max(glm::ivec2(glm::floor(area.Min())), glm::ivec2(0));
  const glm::ivec2 high =
      glm::min(glm::ivec2(glm::ceil(area.Max())),
               glm::min(glm::ivec2(width_, height_), glm::ivec2(source.width_, source.height_)));
  // Leaving before the target is bound keeps an empty copy from counting as a change or clearing
  // opaque_.
  if (low.x >= high.x || low.y >= high.y) {
    return;
  }
  BindAsTarget();
  source.BindForReading();
  glBlitFramebuffer(low.x, low.y, high.x, high.y, low.x, low.y, high.x, high.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
}

Bitmap Surface::Read() {
  return Read(0, 0, width_, height_);
}

Bitmap Surface::Read(int x, int y, int width, int height) {
  Bitmap pixels(width, height);
  BindForReading();
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.Data());
  if (format_ == PixelFormat::Coverage) {
    // A framebuffer is read without the swizzle: the coverage comes in the red channel alone.
    std::for_each(pixels.Data(), pixels.Data() + ptrdiff_t{width} * height,
                  [](Pixel& pixel) { pixel = {pixel.r, pixel.r, pixel.r, pixel.r}; });
  }
  return pixels;
}

void Surface::BindAsSource() {
  glBindTexture(GL_TEXTURE_2D, texture_);
  const GLint filter = filter_ == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  // SetFilter only notes the wish, and it reaches the texture here. filterInUse_ starts at 0,
  // which is neither filter, so the first bind sets both parameters.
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
  // The framebuffer remembers its attachment, so the texture is attached once, after the binding
  // that the call acts on.
  if (isNew) {
    glFramebufferTexture2D(role, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  }
}

void Surface::BindAsTarget() {
  lastChange_ = ++changes;
  opaque_ = false;
  BindFramebuffer(GL_FRAMEBUFFER);
  glViewport(0, 0, width_, height_);
}

// Works on whichever framebuffer is bound, so call BindAsTarget on this surface first.
void Surface::BeginDepth() {
  if (depthBuffer_ == 0) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  glEnable(GL_DEPTH_TEST);
  // The clear below obeys the depth mask, so writing must be on before it.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void Surface::EndDepth() {
  glDisable(GL_DEPTH_TEST);
  // Only detached: the buffer is kept for the next BeginDepth, and HasDepth() stays true.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
}

}  // namespace orvalen::gl
