#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bitmap.h"

namespace orvalen {

namespace gl {
class Surface;
}

// For pictures made or downloaded at run time. Packed art is always smoothed.
enum class TextureFilter { Point, Bilinear, Trilinear };
// What the device keeps of each pixel: all four channels, or, for white premultiplied pictures
// such as type, only the alpha, which is read back into all four.
enum class PixelFormat { Colour, Coverage };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

// A picture that can be drawn. Making, measuring and writing one needs no graphics device: files
// are decoded and sent to the device only when they are first drawn. Texture coordinates run from
// (0, 0) at the lower left to (1, 1) at the upper right.
class Texture {
 public:
  // A picture of the asset store, by its path without the extension; none when there is no such
  // picture. Loading it again gives the same texture.
  static TexturePtr Find(std::string_view path);
  // As Find, but a missing picture is an error. This is what scene files use.
  static TexturePtr Load(std::string_view path);
  // Packed art that is the PNG in `length` bytes of a larger file.
  static TexturePtr InBundle(std::string name, glm::ivec2 pixels, const std::string& file,
                             int offset, int length);
  // From the bytes of a PNG or JPEG file. Throws when they are neither.
  static TexturePtr Decode(std::string name, std::string_view bytes);
  static TexturePtr FromBitmap(std::string name, Bitmap pixels);
  // A transparent picture, to be filled by Write or CopyFrom or to be a camera's target.
  static TexturePtr Blank(std::string name, int width, int height,
                          PixelFormat format = PixelFormat::Colour);
  // A picture whose pixels are undefined until they are written, for pictures laid side by side
  // that are never read beyond their own: the device clears none of it, and holds only the memory
  // that is written to.
  static TexturePtr Sheet(std::string name, int width, int height);
  // What is drawn where no texture is given. Scene files name it "white": a shape of plain colour
  // that draws in a call of its own, so that what changes above it can be drawn without it.
  static const TexturePtr& White();

  ~Texture();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The size in canvas units. Packed art has more than one pixel to the unit.
  Vec2 Size() const { return size_; }
  // Packed art holds no pixels, and lives as long as the world. It is drawn through the ArtCache.
  bool IsPacked() const { return packedBytes_ != nullptr; }
  // Safe on any thread. Throws when the file is damaged.
  Bitmap DecodePacked() const;
  TextureFilter Filter() const { return filter_; }
  void SetFilter(TextureFilter filter) { filter_ = filter; }

  // Replaces the pixels under `patch`, whose lower-left corner goes to (x, y).
  // Counts the writes and copies into any texture, which change what it shows.
  static std::uint64_t Changes();
  void Write(Bitmap patch, int x, int y);
  // The same, where nothing has been drawn from yet, such as a new glyph's place on a page of type:
  // what is drawn already shows as it did, so a kept picture of it stays good. `opaque` says
  // whether every pixel of the patch is, when that is known already, which spares reading them all
  // again.
  void WriteUnseen(Bitmap patch, int x, int y, std::optional<bool> opaque = std::nullopt);
  // Copies all of `source` in the same way, without leaving the device.
  void CopyFrom(Texture& source, int x, int y);
  Bitmap Read();
  Bitmap Read(int x, int y, int width, int height);
  // Of packed art: whether each of its pixels is opaque, which is known once it has been decoded
  // for drawing. It lets a picture hide what lies under it although its sheet does not. Of a
  // camera's target, what its drawer knows of what it drew there.
  bool IsKnownOpaque() const { return knownOpaque_; }
  void KnowOpaque(bool opaque) { knownOpaque_ = opaque; }
  // The texture coordinates of a rectangle of pixels.
  Rect UvOf(int x, int y, int width, int height) const;

  // The up-to-date copy on the device. For the renderer.
  gl::Surface& OnDevice();

 private:
  struct Patch {
    Bitmap pixels;
    int x = 0;
    int y = 0;
    bool seen = true;  // Over pixels that may have been drawn from.
    std::optional<bool> opaque;
  };

  Texture(std::string name, int width, int height);
  void RequireInside(int x, int y, int width, int height) const;
  bool IsCoveredBy(const Bitmap& patch) const;

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  Vec2 size_;
  TextureFilter filter_ = TextureFilter::Bilinear;
  PixelFormat format_ = PixelFormat::Colour;
  bool knownOpaque_ = false;
  bool cleared_ = true;  // Starts out transparent on the device.
  std::function<std::string()> packedBytes_;
  std::vector<Patch> patches_;
  std::unique_ptr<gl::Surface> surface_;
};

}  // namespace orvalen
