#include <libdeflate.h>

#include <memory>

#include "platform/core/error.h"
#include "platform/render/bitmap.h"

namespace orvalen {
namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 5;  // A row for each of the five filters.

std::string BigEndian(uint32_t number) {
  return {static_cast<char>(number >> 24), static_cast<char>(number >> 16),
          static_cast<char>(number >> 8), static_cast<char>(number)};
}

std::string Chunk(std::string_view type, std::string_view data) {
  const std::string typed = std::string(type) + std::string(data);
  return BigEndian(static_cast<uint32_t>(data.size())) + typed +
         BigEndian(libdeflate_crc32(0, typed.data(), typed.size()));
}

std::string Deflated(const std::string& raw) {
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> squeezer(
      libdeflate_alloc_compressor(6), libdeflate_free_compressor);
  std::string packed(libdeflate_zlib_compress_bound(squeezer.get(), raw.size()), '\0');
  packed.resize(libdeflate_zlib_compress(squeezer.get(), raw.data(), raw.size(), packed.data(),
                                         packed.size()));
  return packed;
}

// The channels of the pixel at x of row y, counted from the top: noise and ramps, with every
// kind of alpha.
uint8_t Channel(int x, int y, int channel) {
  return static_cast<uint8_t>((x * 67 + y * 29 + channel * 101 + x * y * 13) % 256);
}

uint8_t Paeth(int left, int up, int upLeft) {
  const int guess = left + up - upLeft;
  const int toLeft = std::abs(guess - left);
  const int toUp = std::abs(guess - up);
  const int toUpLeft = std::abs(guess - upLeft);
  return static_cast<uint8_t>(toLeft <= toUp && toLeft <= toUpLeft ? left
                              : toUp <= toUpLeft                   ? up
                                                                   : upLeft);
}

// A PNG whose row y is filtered with filter y + shift, written as an encoder would.
std::string Png(int channels, uint8_t colourType, int shift = 0) {
  const int pitch = kWidth * channels;
  std::string raw;
  for (int y = 0; y < kHeight; ++y) {
    const auto at = [&](int row, int i) -> int {
      return row < 0 || i < 0 ? 0 : Channel(i / channels, row, i % channels);
    };
    const int filter = (y + shift) % kHeight;
    raw += static_cast<char>(filter);
    for (int i = 0; i < pitch; ++i) {
      const int left = at(y, i - channels);
      const int up = at(y - 1, i);
      const int predicted = std::array{0, left, up, (left + up) / 2,
                                       int{Paeth(left, up, at(y - 1, i - channels))}}[filter];
      raw += static_cast<char>(at(y, i) - predicted);
    }
  }
  const std::string header = BigEndian(kWidth) + BigEndian(kHeight) +
                             std::string{8, static_cast<char>(colourType), 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", Deflated(raw)) +
         Chunk("IEND", "");
}

Pixel Expected(int x, int y, int channels) {
  const uint8_t alpha = channels == 4 ? Channel(x, y, 3) : 255;
  const auto scaled = [&](int channel) {
    const uint8_t value = Channel(x, y, channels == 1 ? 0 : channel);
    return static_cast<uint8_t>((value * alpha + 127) / 255);
  };
  return {scaled(0), scaled(1), scaled(2), alpha};
}

void ExpectPixels(const Bitmap& bitmap, int channels) {
  ASSERT_EQ(bitmap.Width(), kWidth);
  ASSERT_EQ(bitmap.Height(), kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      EXPECT_EQ(bitmap.At(x, kHeight - 1 - y), Expected(x, y, channels)) << x << ", " << y;
    }
  }
}

TEST(Bitmaps, PngsDecodeToTheirPixelsWhateverFilterEachRowUses) {
  for (const int shift : {0, 3}) {
    ExpectPixels(Bitmap::Decode(Png(4, 6, shift)), 4);
    ExpectPixels(Bitmap::Decode(Png(3, 2, shift)), 3);
  }
  // Grey is not the kind that the art is packed as, and takes the longer way.
  ExpectPixels(Bitmap::Decode(Png(1, 0)), 1);
}

TEST(Bitmaps, DamagedPngsAreRefused) {
  const std::string png = Png(4, 6);
  const size_t idat = png.find("IDAT");
  std::string flipped = png;
  flipped[idat + 20] = static_cast<char>(flipped[idat + 20] ^ 0x10);
  // Its first row's filter does not exist.
  std::string raw(static_cast<size_t>(kHeight) * (1 + kWidth * 4), '\0');
  raw[0] = 7;
  const std::string badFilter =
      std::string("\x89PNG\r\n\x1a\n") +
      Chunk("IHDR", BigEndian(kWidth) + BigEndian(kHeight) + std::string{8, 6, 0, 0, 0}) +
      Chunk("IDAT", Deflated(raw)) + Chunk("IEND", "");
  // Damaged inside the stream, but with the chunk's sum made to match.
  std::string resummed = png;
  const auto length = static_cast<size_t>(static_cast<uint8_t>(png[idat - 1]));
  resummed[idat + 8] = static_cast<char>(resummed[idat + 8] ^ 0x10);
  const std::string fixedSum = BigEndian(libdeflate_crc32(0, resummed.data() + idat, length + 4));
  resummed.replace(idat + 4 + length, 4, fixedSum);

  for (const std::string& bytes : {flipped, badFilter, resummed, png.substr(0, idat + 30)}) {
    EXPECT_THROW(Bitmap::Decode(bytes), Error);
  }
}

}  // namespace
}  // namespace orvalen
