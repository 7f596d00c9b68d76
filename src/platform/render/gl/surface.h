#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/render/bitmap.h"
#include "platform/render/texture.h"

namespace orvalen::gl {

class Device;

// A picture in the device's memory, which can be both drawn and drawn into.
class Surface {
 public:
  // Starts out transparent, or else undefined, which spares the clearing where a driver leaves it
  // undone. The software one clears and holds every new texture whole anyway, so it is not
  // cleared again there. One of `Coverage`
  // keeps only the alpha of what is written, and reads it back into all four channels: a quarter of
  // the memory for white, premultiplied pictures.
  Surface(int width, int height, PixelFormat format = PixelFormat::Colour, bool cleared = true);
  // `opaque` says whether every pixel is, when that is known already.
  explicit Surface(const Bitmap& pixels, PixelFormat format = PixelFormat::Colour,
                   std::optional<bool> opaque = std::nullopt);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  // Makes every pixel transparent.
  void Clear();
  bool HasDepth() const { return depthBuffer_ != 0; }
  // For one that takes the place of another that went: it shows something else now.
  void MarkNew();
  // Whether the device that it was made on is still open.
  bool IsUsable() const { return !device_.expired(); }
  // It is known to hide whatever lies behind it.
  bool IsOpaque() const { return opaque_; }

  void SetFilter(TextureFilter filter) { filter_ = filter; }
  // Unless `seen`, nothing has been drawn from there yet, and it counts as no change to what the
  // surface shows.
  void Write(const Bitmap& patch, int x, int y, bool seen = true,
             std::optional<bool> opaque = std::nullopt);
  void CopyFrom(Surface& source, int x, int y);
  // Only the pixels of an area, which stay where they are; those beyond either surface are left.
  void CopyFrom(Surface& source, const Rect& area);
  Bitmap Read();
  // Only a rectangle of it, which must lie inside.
  Bitmap Read(int x, int y, int width, int height);

  // Counts every write to any surface, and every time one is bound to be drawn into.
  static std::uint64_t Changes();
  // The same count when this one was made, or last written or bound to be drawn into.
  std::uint64_t LastChange() const { return lastChange_; }

  void BindAsSource();
  void BindForReading();
  // Also sets the viewport to the whole surface.
  void BindAsTarget();
  // Between these, the bound target has a depth buffer. Most drawing is faster without one.
  void BeginDepth();
  void EndDepth();

 private:
  void BindFramebuffer(unsigned role);

  std::weak_ptr<Device> device_;
  int width_;
  int height_;
  PixelFormat format_;
  bool opaque_ = false;
  std::uint64_t lastChange_ = 0;
  int filterInUse_ = 0;
  TextureFilter filter_ = TextureFilter::Bilinear;
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  unsigned depthBuffer_ = 0;
};

}  // namespace orvalen::gl
