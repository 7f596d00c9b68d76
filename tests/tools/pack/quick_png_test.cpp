/*
 * Builds small PNG files by hand and checks that WithQuickFilters leaves only the filters 0 to 2
 * in them, with the same pixels and the comment kept. Png joins the chunks around a stored block
 * of rows whose filters are known, and FiltersOf unpacks a file again to read the filter of each
 * row. Files that cannot be converted must come back byte for byte.
 */
#include <libdeflate.h>

#include <string>

#include "pack/art/bitmap.h"
#include "pack/art/quick_png.h"

namespace orvalen {
namespace {

constexpr int kWidth = 23;
constexpr int kHeight = 10;  // Each of the five filters twice.

std::string BigEndian(uint32_t number) {
  return {static_cast<char>(number >> 24), static_cast<char>(number >> 16),
          static_cast<char>(number >> 8), static_cast<char>(number)};
}

// The length counts the data alone, while the checksum covers the type as well.
std::string Chunk(std::string_view type, std::string_view data) {
  const std::string typed = std::string(type) + std::string(data);
  return BigEndian(static_cast<uint32_t>(data.size())) + typed +
         BigEndian(libdeflate_crc32(0, typed.data(), typed.size()));
}

// One stored block, which every inflater reads.
std::string Deflated(const std::string& raw) {
  std::string stream = "\x78\x01\x01";
  // A stored block gives its length in 16 bits, low byte first, and then the complement. The
  // largest picture here has 10 rows of 1 + 23 * 4 = 93 bytes, 930 in all, which fits.
  const auto length = static_cast<uint16_t>(raw.size());
  stream += {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
             static_cast<char>(~length & 0xFF), static_cast<char>((~length >> 8) & 0xFF)};
  return stream + raw + BigEndian(libdeflate_adler32(1, raw.data(), raw.size()));
}

// Rows filtered every way there is, with bytes that no filter guesses well; `colour` 2 is red,
// green and blue, 6 with alpha.
std::string Png(uint8_t colour, uint8_t interlace = 0) {
  const int step = colour == 6 ? 4 : 3;
  std::string raw;
  for (int y = 0; y < kHeight; ++y) {
    raw += static_cast<char>(y % 5);
    for (int x = 0; x < kWidth * step; ++x) {
      // These bytes stand in the file as already filtered, so any value is valid; the pixels are
      // whatever undoing the filters yields.
      raw += static_cast<char>((x * 37 + y * 91 + x * y * 13) % 251);
    }
  }
  // The comment is given with its length of 12, as a plain literal would end at the zero byte
  // inside it.
  return std::string("\x89PNG\r\n\x1a\n") +
         Chunk("IHDR",
               BigEndian(kWidth) + BigEndian(kHeight) +
                   std::string{8, static_cast<char>(colour), 0, 0, static_cast<char>(interlace)}) +
         Chunk("tEXt", std::string("Comment\0kept", 12)) + Chunk("IDAT", Deflated(raw)) +
         Chunk("IEND", "");
}

// The filter of each row, as the file holds it.
std::string FiltersOf(const std::string& png, int step) {
  const size_t idat = png.find("IDAT");
  // Reads the low two of the four length bytes, which stand right before the type. That is enough
  // for data below 65536 bytes in a single IDAT chunk.
  const auto length = static_cast<size_t>(static_cast<uint8_t>(png[idat - 2])) << 8 |
                      static_cast<uint8_t>(png[idat - 1]);
  const size_t pitch = static_cast<size_t>(kWidth * step) + 1;
  std::string rows(pitch * kHeight, '\0');
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  // With no place to return the real size, success also means that the rows were filled
  // completely.
  const libdeflate_result result = libdeflate_zlib_decompress(
      inflater, png.data() + idat + 4, length, rows.data(), rows.size(), nullptr);
  libdeflate_free_decompressor(inflater);
  EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
  std::string filters;
  for (size_t y = 0; y < kHeight; ++y) {
    // Each row starts with its filter byte.
    filters += static_cast<char>('0' + rows[y * pitch]);
  }
  return filters;
}

TEST(QuickPngs, RowsAreFilteredOnlyTheQuickWaysAndDecodeToTheSamePixels) {
  for (const uint8_t colour : {2, 6}) {
    const std::string before = Png(colour);
    const std::string after = WithQuickFilters(before);
    EXPECT_EQ(FiltersOf(before, colour == 6 ? 4 : 3), "0123401234");
    EXPECT_THAT(FiltersOf(after, colour == 6 ? 4 : 3), testing::ContainsRegex("^[012]+$"));
    EXPECT_NE(after.find("Comment"), std::string::npos);
    Bitmap expected = Bitmap::FromPng(before);
    Bitmap got = Bitmap::FromPng(after);
    for (int y = 0; y < kHeight; ++y) {
      EXPECT_TRUE(std::ranges::equal(got.Row(y), expected.Row(y))) << int{colour} << " row " << y;
    }
  }
}

TEST(QuickPngs, WhatItCannotReadIsLeftAsItIs) {
  const std::string interlaced = Png(6, 1);
  // The signature and IHDR take 33 bytes and the comment chunk 24, so 60 bytes end inside the
  // length of IDAT, before any pixels.
  const std::string cut = Png(2).substr(0, 60);
  for (const std::string& png : {interlaced, cut, std::string("not a picture")}) {
    EXPECT_EQ(WithQuickFilters(png), png);
  }
}

}  // namespace
}  // namespace orvalen
