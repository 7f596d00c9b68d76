// Puts pictures of one screen at several window sizes side by side, each brought to the height of
// the first, on the night backdrop: orvalen-sheet OUT.png IN.png...

#include <algorithm>
#include <vector>

#include <fmt/core.h>

#include "platform/core/files.h"
#include "platform/render/bitmap.h"

namespace orvalen {
namespace {

constexpr int kGap = 24;
constexpr Pixel kNight = {0x17, 0x1A, 0x2E, 0xFF};

// The mean of the pixels that the target pixel covers, so that text stays legible when shrunk.
Pixel Sample(const Bitmap& from, double left, double bottom, double side) {
  const int x0 = static_cast<int>(left);
  const int y0 = static_cast<int>(bottom);
  const int x1 = std::clamp(static_cast<int>(left + side), x0 + 1, from.Width());
  const int y1 = std::clamp(static_cast<int>(bottom + side), y0 + 1, from.Height());
  int r = 0;
  int g = 0;
  int b = 0;
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Pixel pixel = from.At(x, y);
      r += pixel.r;
      g += pixel.g;
      b += pixel.b;
      ++count;
    }
  }
  return {static_cast<uint8_t>(r / count), static_cast<uint8_t>(g / count),
          static_cast<uint8_t>(b / count), 0xFF};
}

int ScaledWidth(const Bitmap& picture, int height) {
  return picture.Width() * height / picture.Height();
}

// Brought to `height`, with its lower left corner at `left`, `bottom`.
void Paste(const Bitmap& from, int height, int left, int bottom, Bitmap& onto) {
  const double step = static_cast<double>(from.Height()) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < ScaledWidth(from, height); ++x) {
      onto.At(left + x, bottom + y) = Sample(from, x * step, y * step, step);
    }
  }
}

int Run(int argc, char** argv) {
  if (argc < 3) {
    fmt::print(stderr, "usage: orvalen-sheet OUT.png IN.png...\n");
    return 2;
  }
  std::vector<Bitmap> pictures;
  for (int index = 2; index < argc; ++index) {
    pictures.push_back(Bitmap::Decode(ReadFile(argv[index])));
  }
  const int height = pictures.front().Height();
  int width = kGap;
  for (const Bitmap& picture : pictures) {
    width += ScaledWidth(picture, height) + kGap;
  }
  Bitmap sheet(std::min(width, Bitmap::kMaxSide), height + 2 * kGap, kNight);
  int left = kGap;
  for (const Bitmap& picture : pictures) {
    if (left + ScaledWidth(picture, height) > sheet.Width()) {
      break;
    }
    Paste(picture, height, left, kGap, sheet);
    left += ScaledWidth(picture, height) + kGap;
  }
  sheet.SavePng(argv[1]);
  return 0;
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  try {
    return orvalen::Run(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-sheet: {}\n", error.what());
    return 1;
  }
}
