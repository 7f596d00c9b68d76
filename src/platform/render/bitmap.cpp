#include "platform/render/bitmap.h"

#include <SDL_image.h>

#include <algorithm>
#include <memory>

#include "platform/core/error.h"

namespace orvalen {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr uint8_t kOpaque = 255;

bool IsPng(std::string_view bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n");
}

int ReadBigEndian(std::string_view bytes, size_t at, size_t length) {
  if (at + length > bytes.size()) {
    throw Error("the picture is cut short");
  }
  uint32_t number = 0;
  for (const char byte : bytes.substr(at, length)) {
    number = (number << 8) | static_cast<uint8_t>(byte);
  }
  return static_cast<int>(number);
}

// A JPEG file is a chain of segments, and the one that starts the frame holds the size.
glm::ivec2 MeasureJpeg(std::string_view bytes) {
  for (size_t at = 2;; at += 2 + static_cast<size_t>(ReadBigEndian(bytes, at + 2, 2))) {
    const int marker = ReadBigEndian(bytes, at, 2);
    if (marker >= 0xFFC0 && marker <= 0xFFC2) {
      return {ReadBigEndian(bytes, at + 7, 2), ReadBigEndian(bytes, at + 5, 2)};
    }
    if (marker < 0xFFC4 || marker == 0xFFDA) {
      throw Error("this kind of JPEG picture is not supported");
    }
  }
}

uint8_t Scale(uint8_t value, uint8_t alpha) {
  return static_cast<uint8_t>((value * alpha + 127) / 255);
}

Pixel Premultiplied(Pixel pixel) {
  return pixel.a == kOpaque ? pixel
                            : Pixel{Scale(pixel.r, pixel.a), Scale(pixel.g, pixel.a),
                                    Scale(pixel.b, pixel.a), pixel.a};
}

// Red, green, blue and perhaps alpha, a byte each.
bool IsPlainBytes(SDL_Surface& surface) {
  const uint32_t format = surface.format->format;
  return format == SDL_PIXELFORMAT_RGBA32 ||
         (format == SDL_PIXELFORMAT_RGB24 && !SDL_HasColorKey(&surface));
}

}  // namespace

Pixel Pixel::From(Color color) {
  const float alpha = Clamp01(color.a);
  const auto byte = [](float share) {
    return static_cast<uint8_t>(share > 0 ? share * 255 + 0.5f : 0);
  };
  return {byte(Clamp01(color.r) * alpha), byte(Clamp01(color.g) * alpha),
          byte(Clamp01(color.b) * alpha), byte(alpha)};
}

Bitmap::Bitmap(int width, int height, Pixel fill) : width_(width), height_(height) {
  if (width < 0 || height < 0) {
    throw Error("a picture cannot be {} x {} pixels", width, height);
  }
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

glm::ivec2 Bitmap::Measure(std::string_view bytes) {
  if (!IsPng(bytes) && !bytes.starts_with("\xff\xd8")) {
    throw Error("not a PNG or JPEG picture");
  }
  const glm::ivec2 size = IsPng(bytes)
                              ? glm::ivec2(ReadBigEndian(bytes, 16, 4), ReadBigEndian(bytes, 20, 4))
                              : MeasureJpeg(bytes);
  if (size.x < 1 || size.y < 1 || size.x > kMaxSide || size.y > kMaxSide) {
    throw Error("a picture cannot be {} x {} pixels", size.x, size.y);
  }
  return size;
}

Bitmap Bitmap::Decode(std::string_view bytes) {
  Measure(bytes);
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SurfacePtr decoded(IsPng(bytes) ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream),
                     SDL_FreeSurface);
  SDL_RWclose(stream);
  if (decoded && !IsPlainBytes(*decoded)) {
    decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  }
  if (!decoded) {
    throw Error("the picture is damaged: {}", SDL_GetError());
  }
  Bitmap bitmap(decoded->w, decoded->h);
  const int step = decoded->format->BytesPerPixel;
  Pixel* to = bitmap.Data();
  for (ptrdiff_t row = decoded->h - 1; row >= 0; --row) {
    const uint8_t* from = static_cast<const uint8_t*>(decoded->pixels) + row * decoded->pitch;
    for (int x = 0; x < bitmap.Width(); ++x, from += step) {
      *to++ = Premultiplied({from[0], from[1], from[2], step == 4 ? from[3] : kOpaque});
    }
  }
  return bitmap;
}

void Bitmap::SavePng(const std::string& path) const {
  const SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 24, SDL_PIXELFORMAT_RGB24),
      SDL_FreeSurface);
  for (int y = 0; surface && y < height_; ++y) {
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) +
                  static_cast<ptrdiff_t>(height_ - 1 - y) * surface->pitch;
    for (int x = 0; x < width_; ++x) {
      const Pixel pixel = At(x, y);
      *to++ = pixel.r;
      *to++ = pixel.g;
      *to++ = pixel.b;
    }
  }
  if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    throw Error("cannot write {}: {}", path, SDL_GetError());
  }
}

size_t Bitmap::IndexOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw Error("pixel ({}, {}) is outside a picture of {} x {}", x, y, width_, height_);
  }
  return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

Pixel& Bitmap::At(int x, int y) {
  return pixels_[IndexOf(x, y)];
}

Pixel Bitmap::At(int x, int y) const {
  return pixels_[IndexOf(x, y)];
}

bool Bitmap::IsOpaque() const {
  return std::ranges::all_of(pixels_, [](Pixel pixel) { return pixel.a == kOpaque; });
}

}  // namespace orvalen
