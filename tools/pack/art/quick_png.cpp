/*
 * Rewrites a PNG so that its rows use only the filters none, left and above, and compresses it
 * anew with libdeflate. WithQuickFilters splits the file into chunks, joins and inflates the IDAT
 * data, undoes the old filters, chooses new ones and puts the chunks back together. The helpers
 * report failure by an empty optional or string, upon which the input is returned unchanged. In
 * the buffers passed between them a row takes pitch + 1 bytes, its filter's byte coming first.
 */
#include "pack/art/quick_png.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvalen {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr size_t kHeaderLength = 13;
// The slowest and smallest, which the cache makes once for each picture.
constexpr int kDeflateLevel = 12;

uint32_t ReadBigEndian(std::string_view bytes, size_t at) {
  uint32_t number = 0;
  for (size_t i = 0; i < 4; ++i) {
    // Where char is signed, a byte above 127 would otherwise widen to a negative number and set
    // all the higher bits.
    number = (number << 8) | static_cast<uint8_t>(bytes[at + i]);
  }
  return number;
}

void WriteBigEndian(std::string& into, uint32_t number) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    into += static_cast<char>((number >> shift) & 0xFF);
  }
}

void AddChunk(std::string& into, std::string_view type, std::string_view data) {
  WriteBigEndian(into, static_cast<uint32_t>(data.size()));
  // A PNG chunk's CRC covers its type and data but not its length, so it starts here.
  const size_t typeAt = into.size();
  into += type;
  into += data;
  WriteBigEndian(into, libdeflate_crc32(0, into.data() + typeAt, into.size() - typeAt));
}

// Both are views into the PNG given to ChunksOf, and hold only as long as its bytes do.
struct Chunk {
  std::string_view type;
  std::string_view data;
};

std::optional<std::vector<Chunk>> ChunksOf(std::string_view png) {
  if (!png.starts_with(kSignature)) {
    return std::nullopt;
  }
  std::vector<Chunk> chunks;
  for (size_t at = kSignature.size(); at < png.size();) {
    // Length, type and CRC take four bytes each, so even an empty chunk needs 12. This test also
    // keeps the subtraction below from wrapping round.
    if (png.size() - at < 12) {
      return std::nullopt;
    }
    const size_t length = ReadBigEndian(png, at);
    if (length > png.size() - at - 12) {
      return std::nullopt;
    }
    chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
    at += length + 12;
  }
  return chunks;
}

int Paeth(int left, int up, int upLeft) {
  const int guess = left + up - upLeft;
  const int toLeft = std::abs(guess - left);
  const int toUp = std::abs(guess - up);
  const int toUpLeft = std::abs(guess - upLeft);
  // Ties go to left, then up, then upLeft, as the PNG standard demands; another order would decode
  // wrong pixels. With left 10, up 20 and upLeft 12 the guess is 18, and up is the nearest.
  if (toLeft <= toUp && toLeft <= toUpLeft) {
    return left;
  }
  return toUp <= toUpLeft ? up : upLeft;
}

// Undoes a row's filter in place, the row above being `above`. False for a filter that is unknown.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length, size_t step) {
  for (size_t i = 0; i < length; ++i) {
    // `step` is the bytes of one pixel, so this is the same channel of the pixel to the left,
    // already undone because the row is worked through from its start. The first pixel has no such
    // neighbour and uses 0.
    const int left = i >= step ? row[i - step] : 0;
    const int upLeft = i >= step ? above[i - step] : 0;
    int guess = 0;
    switch (filter) {
      case 0:
        break;
      case 1:
        guess = left;
        break;
      case 2:
        guess = above[i];
        break;
      case 3:
        // The sum is an int and does not wrap: 200 and 100 average to 150.
        guess = (left + above[i]) / 2;
        break;
      case 4:
        guess = Paeth(left, above[i], upLeft);
        break;
      default:
        return false;
    }
    // The cast wraps modulo 256, which reverses the wrapped subtraction made when filtering: 250 +
    // 10 gives 4.
    row[i] = static_cast<uint8_t>(row[i] + guess);
  }
  return true;
}

// How far the filtered bytes lie from zero, counting each as a signed difference.
size_t Spread(const std::vector<uint8_t>& filtered) {
  size_t sum = 0;
  for (const uint8_t byte : filtered) {
    // A byte of 255 stands for -1 and counts as 1; the largest count is 128.
    sum += std::min<size_t>(byte, 256 - size_t{byte});
  }
  return sum;
}

// The picture's bytes, row after row, each with its filter's byte in front of it and undone.
std::optional<std::vector<uint8_t>> UnfilteredRows(std::string_view compressed, size_t pitch,
                                                   size_t height, size_t step) {
  std::vector<uint8_t> rows((pitch + 1) * height);
  const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  size_t inflated = 0;
  // libdeflate also reports success when the data is shorter than the buffer if it is asked for
  // the length, so the length is compared as well.
  if (!inflater ||
      libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(), rows.data(),
                                 rows.size(), &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != rows.size()) {
    return std::nullopt;
  }
  const std::vector<uint8_t> zeros(pitch, 0);
  for (size_t y = 0; y < height; ++y) {
    uint8_t* row = rows.data() + y * (pitch + 1);
    // `row` points at the filter's byte, so going back by pitch lands on the first pixel byte of
    // the row above, past that row's filter byte.
    const uint8_t* above = y > 0 ? row - pitch : zeros.data();
    if (!Unfilter(row[0], row + 1, above, pitch, step)) {
      return std::nullopt;
    }
  }
  return rows;
}

// Each row filtered anew, by the quick filter that leaves the smallest differences.
std::vector<uint8_t> Refiltered(const std::vector<uint8_t>& rows, size_t pitch, size_t step) {
  const size_t height = rows.size() / (pitch + 1);
  const std::vector<uint8_t> zeros(pitch, 0);
  std::vector<uint8_t> filtered;
  filtered.reserve(rows.size());
  // The index of a try is also the PNG number of its filter, which is why `best` can be written
  // out as it stands.
  std::array<std::vector<uint8_t>, 3> tries;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = rows.data() + y * (pitch + 1) + 1;
    // Here `row` is already past its filter byte, so the same place in the row above is pitch + 1
    // back.
    const uint8_t* above = y > 0 ? row - (pitch + 1) : zeros.data();
    for (size_t filter = 0; filter < tries.size(); ++filter) {
      tries[filter].resize(pitch);
      for (size_t i = 0; i < pitch; ++i) {
        const int guess = filter == 1   ? (i >= step ? row[i - step] : 0)
                          : filter == 2 ? above[i]
                                        : 0;
        tries[filter][i] = static_cast<uint8_t>(row[i] - guess);
      }
    }
    size_t best = 0;
    for (size_t filter = 1; filter < tries.size(); ++filter) {
      // Only a strictly smaller spread wins, so a tie goes to the lower number, and no filter at
      // all is preferred.
      if (Spread(tries[filter]) < Spread(tries[best])) {
        best = filter;
      }
    }
    filtered.push_back(static_cast<uint8_t>(best));
    filtered.insert(filtered.end(), tries[best].begin(), tries[best].end());
  }
  return filtered;
}

std::string Deflated(const std::vector<uint8_t>& bytes) {
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> deflater(
      libdeflate_alloc_compressor(kDeflateLevel), libdeflate_free_compressor);
  if (!deflater) {
    return {};
  }
  std::string deflated(libdeflate_zlib_compress_bound(deflater.get(), bytes.size()), '\0');
  // The compressor returns 0 if it fails, which leaves an empty string, the caller's sign of
  // failure.
  deflated.resize(libdeflate_zlib_compress(deflater.get(), bytes.data(), bytes.size(),
                                           deflated.data(), deflated.size()));
  return deflated;
}

}  // namespace

std::string WithQuickFilters(std::string_view png) {
  const std::optional<std::vector<Chunk>> chunks = ChunksOf(png);
  if (!chunks || chunks->empty() || chunks->front().type != "IHDR" ||
      chunks->front().data.size() != kHeaderLength) {
    return std::string(png);
  }
  const std::string_view header = chunks->front().data;
  const uint32_t width = ReadBigEndian(header, 0);
  const uint32_t height = ReadBigEndian(header, 4);
  const auto colour = static_cast<uint8_t>(header[9]);
  // The header's length was checked above, so these bytes exist: depth, colour type (2 is RGB, 6
  // is RGBA), compression, filter method and interlacing.
  const bool plain = header[8] == 8 && (colour == 2 || colour == 6) && header[10] == 0 &&
                     header[11] == 0 && header[12] == 0;
  if (!plain || width == 0 || height == 0) {
    return std::string(png);
  }
  std::string compressed;
  // The IDAT chunks hold one zlib stream that may be split at any byte, so they must be joined
  // before inflating.
  for (const Chunk& chunk : *chunks) {
    if (chunk.type == "IDAT") {
      compressed += chunk.data;
    }
  }
  const size_t step = colour == 6 ? 4 : 3;
  const size_t pitch = size_t{width} * step;
  const std::optional<std::vector<uint8_t>> rows = UnfilteredRows(compressed, pitch, height, step);
  const std::string deflated = rows ? Deflated(Refiltered(*rows, pitch, step)) : std::string();
  if (deflated.empty()) {
    return std::string(png);
  }
  std::string result(kSignature);
  bool idatWritten = false;
  // The new data takes the place of the first IDAT and the later ones are dropped; all other
  // chunks keep their order.
  for (const Chunk& chunk : *chunks) {
    if (chunk.type != "IDAT") {
      AddChunk(result, chunk.type, chunk.data);
    } else if (!std::exchange(idatWritten, true)) {
      AddChunk(result, "IDAT", deflated);
    }
  }
  return result;
}

}  // namespace orvalen
