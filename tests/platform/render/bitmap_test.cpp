#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/render/bitmap.h"

namespace orvalen {
namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 5;  // A row for each of the five filters.

std::string BigEndian(uint32_t number) {
  return {static_cast<char>(number >> 24), static_cast<char>(number >> 16),
          static_cast<char>(number >> 8), static_cast<char>(number)};
}

uint32_t Crc(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (const char byte : bytes) {
    crc ^= static_cast<uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1)));
    }
  }
  return ~crc;
}

std::string Chunk(std::string_view type, std::string_view data) {
  const std::string typed = std::string(type) + std::string(data);
  return BigEndian(static_cast<uint32_t>(data.size())) + typed + BigEndian(Crc(typed));
}

// A zlib stream of stored blocks, which every inflater reads.
std::string Deflated(const std::string& raw) {
  std::string stream = "\x78\x01";
  constexpr size_t kLongestBlock = 65535;
  for (size_t at = 0; at == 0 || at < raw.size(); at += kLongestBlock) {
    const auto length = static_cast<uint16_t>(std::min(kLongestBlock, raw.size() - at));
    stream += static_cast<char>(at + length >= raw.size() ? 1 : 0);
    for (const uint16_t half : {length, static_cast<uint16_t>(~length)}) {
      stream += static_cast<char>(half & 0xFF);
      stream += static_cast<char>(half >> 8);
    }
    stream += raw.substr(at, length);
  }
  uint32_t low = 1;
  uint32_t high = 0;
  for (const char byte : raw) {
    low = (low + static_cast<uint8_t>(byte)) % 65521;
    high = (high + low) % 65521;
  }
  return stream + BigEndian((high << 16) | low);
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
std::string Png(int channels, uint8_t colourType, int shift = 0, int width = kWidth,
                int height = kHeight) {
  const int pitch = width * channels;
  std::string raw;
  for (int y = 0; y < height; ++y) {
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
  const std::string header =
      BigEndian(width) + BigEndian(height) + std::string{8, static_cast<char>(colourType), 0, 0, 0};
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

void ExpectPixels(const Bitmap& bitmap, int channels, int width = kWidth, int height = kHeight) {
  ASSERT_EQ(bitmap.Width(), width);
  ASSERT_EQ(bitmap.Height(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(bitmap.At(x, height - 1 - y), Expected(x, y, channels)) << x << ", " << y;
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

// The rows are inflated into the picture's own memory and turned into its pixels there: a column,
// whose rows of three bytes and a filter's fill their pixels exactly, a single row, which is not
// turned upside down, and an even number of rows, which has no middle one.
TEST(Bitmaps, PicturesOfEveryShapeBecomeTheirPixelsWhereTheyWereInflated) {
  for (const auto [width, height] : {std::pair{1, 9}, {1, 1}, {9, 1}, {6, 4}, {17, 8}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    ExpectPixels(Bitmap::Decode(Png(3, 2, 1, width, height)), 3, width, height);
    ExpectPixels(Bitmap::Decode(Png(4, 6, 2, width, height)), 4, width, height);
  }
}

// A picture of a few megabytes or more, and the rows that it is inflated from, are held in memory
// of their own: every pixel of it is there, and it copies and frees as a small one does.
TEST(Bitmaps, APictureOfSeveralMegabytesDecodesWhole) {
  const Pixel fill = {10, 20, 30, 255};
  const Pixel first = {1, 2, 3, 255};
  const Pixel last = {200, 100, 50, 255};
  Bitmap large(1100, 1000, fill);
  large.At(0, 0) = first;
  large.At(1099, 999) = last;
  const Path file = std::filesystem::temp_directory_path() / "orvalen-large-picture.png";
  large.SavePng(file.string());
  const Bitmap decoded = Bitmap::Decode(ReadFile(file));
  std::filesystem::remove(file);
  const Bitmap copy = decoded;
  for (const Bitmap* picture : {&decoded, &copy}) {
    ASSERT_EQ(picture->Width(), 1100);
    EXPECT_EQ(picture->At(0, 0), first);
    EXPECT_EQ(picture->At(1099, 999), last);
    EXPECT_EQ(picture->At(550, 500), fill);
  }
}

TEST(Bitmaps, APackedPictureUnpacksToItsPixelsAndADamagedOneIsRefused) {
  Bitmap picture(640, 300, {30, 60, 90, 255});
  for (int x = 0; x < picture.Width(); ++x) {
    picture.At(x, x % picture.Height()) = {static_cast<uint8_t>(x), 7, 200,
                                           static_cast<uint8_t>(x / 3)};
  }
  const std::string packed = picture.Packed();
  EXPECT_LT(packed.size(), size_t{640} * 300 * sizeof(Pixel) / 10);
  const Bitmap unpacked = Bitmap::Unpacked(packed, 640, 300);
  ASSERT_EQ(unpacked.Width(), 640);
  ASSERT_EQ(unpacked.Height(), 300);
  EXPECT_TRUE(std::equal(picture.Data(), picture.Data() + 640 * 300, unpacked.Data()));

  std::string damaged = packed;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5A);
  for (const auto& [bytes, width, height] :
       {std::tuple(packed.substr(0, packed.size() / 2), 640, 300), std::tuple(packed, 640, 301),
        std::tuple(packed, 640, 299), std::tuple(damaged, 640, 300)}) {
    EXPECT_THAT([&] { Bitmap::Unpacked(bytes, width, height); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("damaged")));
  }
}

// Colours are multiplied by their alpha four pixels at a time, with the same rounding as one at a
// time: every value under every alpha, across a row that does not end on a group of four.
TEST(Bitmaps, EveryValueIsScaledByEveryAlphaAsOneAtATime) {
  constexpr int kSide = 256;
  constexpr int kWide = kSide + 3;
  std::string raw;
  for (int alpha = 0; alpha < kSide; ++alpha) {
    raw += '\0';
    for (int value = 0; value < kWide; ++value) {
      raw += {static_cast<char>(value), static_cast<char>(255 - value % kSide),
              static_cast<char>(value ^ alpha), static_cast<char>(alpha)};
    }
  }
  const std::string png =
      std::string("\x89PNG\r\n\x1a\n") +
      Chunk("IHDR", BigEndian(kWide) + BigEndian(kSide) + std::string{8, 6, 0, 0, 0}) +
      Chunk("IDAT", Deflated(raw)) + Chunk("IEND", "");
  const Bitmap bitmap = Bitmap::Decode(png);
  const auto scaled = [](int value, int alpha) {
    return static_cast<uint8_t>(((value % kSide) * alpha + 127) / 255);
  };
  int wrong = 0;
  for (int alpha = 0; alpha < kSide; ++alpha) {
    for (int value = 0; value < kWide; ++value) {
      const Pixel expected = {scaled(value, alpha), scaled(255 - value % kSide, alpha),
                              scaled(value ^ alpha, alpha), static_cast<uint8_t>(alpha)};
      wrong += bitmap.At(value, kSide - 1 - alpha) == expected ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Each goes the long way, and fails as it always did.
TEST(Bitmaps, DamagedPngsAreRefused) {
  const std::string png = Png(4, 6);
  const size_t idat = png.find("IDAT");
  const size_t inRows = idat + 4 + 20;
  std::string badSum = png;
  badSum[inRows] = static_cast<char>(badSum[inRows] ^ 0x10);
  // Damaged within the stream, with the chunk's sum made to match.
  std::string badStream = badSum;
  const auto length = static_cast<size_t>(static_cast<uint8_t>(png[idat - 1]));
  badStream.replace(idat + 4 + length, 4, BigEndian(Crc(badStream.substr(idat, length + 4))));
  std::string badLength = png;
  badLength[idat - 2] = '\x7F';
  // Its text would run on for two gigabytes.
  std::string endless = png;
  endless.insert(idat - 4, BigEndian(0x7FFFFFF0U) + "tEXtabc");
  // Its first row's filter does not exist.
  std::string raw(static_cast<size_t>(kHeight) * (1 + kWidth * 4), '\0');
  raw[0] = 7;
  const std::string badFilter =
      std::string("\x89PNG\r\n\x1a\n") +
      Chunk("IHDR", BigEndian(kWidth) + BigEndian(kHeight) + std::string{8, 6, 0, 0, 0}) +
      Chunk("IDAT", Deflated(raw)) + Chunk("IEND", "");

  for (const std::string& bytes :
       {badSum, badStream, badLength, endless, badFilter, png.substr(0, idat + 30)}) {
    EXPECT_THAT([&] { Bitmap::Decode(bytes); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("damaged")));
  }
}

// Sixteen pixels are read at a time, and the rest one by one: one pixel that lets anything through,
// anywhere in a block or in the rest, or an alpha of 254, makes it not opaque.
TEST(Bitmaps, OnePixelThatLetsAnythingThroughAnywhereMakesItNotOpaque) {
  for (const int length : {0, 1, 15, 16, 17, 31, 32, 33, 70}) {
    std::vector<Pixel> pixels(static_cast<size_t>(length), Pixel{10, 20, 30, 255});
    EXPECT_TRUE(AllOpaque(pixels)) << length;
    for (int at = 0; at < length; ++at) {
      for (const uint8_t alpha : {0, 127, 254}) {
        std::vector<Pixel> holed = pixels;
        holed[static_cast<size_t>(at)] = {255, 255, 255, alpha};
        EXPECT_FALSE(AllOpaque(holed)) << length << " pixels, alpha " << int{alpha} << " at " << at;
      }
    }
  }
  Bitmap picture(18, 3, {1, 2, 3, 255});
  EXPECT_TRUE(picture.IsOpaque());
  picture.At(17, 2) = {0, 0, 0, 200};
  EXPECT_FALSE(picture.IsOpaque());
}

// A picture that is freed leaves its memory for the next one that it can hold, which is then
// not fresh memory that the system must clear page by page; a kept block much larger than a
// picture does not serve it, what is kept stays within its bound, and all of it can be handed
// back, or goes once it has been kept a whole frame.
TEST(LargeMemoryTest, AFreedPictureLeavesItsMemoryForTheNextUntilItIsHandedBack) {
  constexpr size_t kMegabyte = size_t{1} << 20;
  LargeMemory::HandBack();
  ASSERT_EQ(LargeMemory::SpareBytes(), 0U);

  const Pixel* first = nullptr;
  {
    const Bitmap picture(512, 512, {1, 2, 3, 255});  // 1 MB.
    first = picture.Data();
  }
  EXPECT_EQ(LargeMemory::SpareBytes(), kMegabyte);
  {
    // Smaller, and filled afresh: nothing of the last one shows through.
    const Bitmap picture(400, 400, {9, 8, 7, 255});
    EXPECT_EQ(picture.Data(), first);
    EXPECT_EQ(LargeMemory::SpareBytes(), 0U);
    EXPECT_EQ(picture.At(399, 399), (Pixel{9, 8, 7, 255}));
  }
  // Kept in steps of 64 KB, the oldest going first: the newest two are left.
  constexpr size_t kBlock = 3 * kMegabyte / 2;
  std::vector<void*> blocks;
  for (int i = 0; i < 4; ++i) {
    blocks.push_back(LargeMemory::Get(kBlock - 1000));
  }
  for (void* block : blocks) {
    LargeMemory::Free(block, kBlock - 1000);
    EXPECT_LE(LargeMemory::SpareBytes(), 4 * kMegabyte);
  }
  EXPECT_EQ(LargeMemory::SpareBytes(), 2 * kBlock);
  // One larger than all that may be kept goes at once.
  LargeMemory::Free(LargeMemory::Get(5 * kMegabyte), 5 * kMegabyte);
  EXPECT_EQ(LargeMemory::SpareBytes(), 2 * kBlock);

  // One four times as large or more is left for a larger picture.
  void* small = LargeMemory::Get(300 << 10);
  EXPECT_NE(small, blocks[2]);
  EXPECT_NE(small, blocks[3]);
  EXPECT_EQ(LargeMemory::SpareBytes(), 2 * kBlock);
  void* larger = LargeMemory::Get(kMegabyte / 2);
  EXPECT_TRUE(larger == blocks[2] || larger == blocks[3]);
  EXPECT_EQ(LargeMemory::SpareBytes(), kBlock);
  LargeMemory::Free(small, 300 << 10);
  LargeMemory::Free(larger, kMegabyte / 2);

  // Once a frame, what was kept already at the last call goes.
  LargeMemory::HandBackUnused();
  EXPECT_GT(LargeMemory::SpareBytes(), 0U);
  LargeMemory::HandBackUnused();
  EXPECT_EQ(LargeMemory::SpareBytes(), 0U);
  LargeMemory::Free(LargeMemory::Get(kMegabyte), kMegabyte);
  LargeMemory::HandBack();
  EXPECT_EQ(LargeMemory::SpareBytes(), 0U);
}

}  // namespace
}  // namespace orvalen
