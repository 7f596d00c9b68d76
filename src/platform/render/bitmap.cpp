#include "platform/render/bitmap.h"

#include <SDL_image.h>
#include <libdeflate.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/error.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// Rows of red, green, blue and perhaps alpha, a byte each, from the top down.
template <int kStep>
void CopyRows(const uint8_t* top, ptrdiff_t pitch, glm::ivec2 size, Pixel* to) {
  for (ptrdiff_t row = size.y - 1; row >= 0; --row) {
    const uint8_t* from = top + row * pitch;
    int x = 0;
    if constexpr (kStep == 3 && std::endian::native == std::endian::little) {
      // Scaling by an alpha of 255 leaves each channel as it is, so a pixel is its three bytes and
      // the next one, made opaque. The last pixel of a row has no next byte to read.
      for (; x + 1 < size.x; ++x, from += kStep) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, from, sizeof(pixel));
        pixel |= uint32_t{kOpaque} << 24;
        std::memcpy(to++, &pixel, sizeof(pixel));
      }
    }
    for (; x < size.x; ++x, from += kStep) {
      const uint8_t alpha = kStep == 4 ? from[3] : kOpaque;
      *to++ = {Scale(from[0], alpha), Scale(from[1], alpha), Scale(from[2], alpha), alpha};
    }
  }
}

#if defined(__SSE2__)
// The same as CopyRows<4> for one row, four pixels at a time: (value * alpha + 127) / 255 is
// exactly (x + 1 + (x >> 8)) >> 8 for x = value * alpha + 127, which stays within sixteen bits.
// Each group is read before it is written, so `to` may lie before `from` in the same memory.
void ScaleRgbaRow(const uint8_t* from, int width, Pixel* to) {
  const __m128i zero = _mm_setzero_si128();
  // The alpha channel is multiplied by 255 instead, which leaves it as it is.
  const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i opaque = _mm_set_epi16(kOpaque, 0, 0, 0, kOpaque, 0, 0, 0);
  const __m128i half = _mm_set1_epi16(127);
  const __m128i one = _mm_set1_epi16(1);
  const auto scaled = [&](__m128i twoPixels) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(twoPixels, 0xFF), 0xFF);
    const __m128i factor = _mm_or_si128(_mm_and_si128(alpha, colours), opaque);
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(twoPixels, factor), half);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
  };
  constexpr int kAtOnce = 4;
  int x = 0;
  for (; x + kAtOnce <= width; x += kAtOnce, from += 4 * kAtOnce, to += kAtOnce) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i low = scaled(_mm_unpacklo_epi8(pixels, zero));
    const __m128i high = scaled(_mm_unpackhi_epi8(pixels, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low, high));
  }
  for (; x < width; ++x, from += 4) {
    *to++ = {Scale(from[0], from[3]), Scale(from[1], from[3]), Scale(from[2], from[3]), from[3]};
  }
}

void CopyRgbaRows(const uint8_t* top, ptrdiff_t pitch, glm::ivec2 size, Pixel* to) {
  for (ptrdiff_t row = size.y - 1; row >= 0; --row, to += size.x) {
    ScaleRgbaRow(top + row * pitch, size.x, to);
  }
}
#else
void ScaleRgbaRow(const uint8_t* from, int width, Pixel* to) {
  for (int x = 0; x < width; ++x, from += 4) {
    *to++ = {Scale(from[0], from[3]), Scale(from[1], from[3]), Scale(from[2], from[3]), from[3]};
  }
}
#endif

Bitmap FromRows(const uint8_t* top, ptrdiff_t pitch, glm::ivec2 size, int step) {
  Bitmap bitmap = Bitmap::ForOverwrite(size.x, size.y);
  if (step == 4) {
#if defined(__SSE2__)
    CopyRgbaRows(top, pitch, size, bitmap.Data());
#else
    CopyRows<4>(top, pitch, size, bitmap.Data());
#endif
  } else {
    CopyRows<3>(top, pitch, size, bitmap.Data());
  }
  return bitmap;
}

// Chosen without branches, which noise would mispredict.
uint8_t Paeth(int left, int up, int upLeft) {
  const int toLeft = std::abs(up - upLeft);
  const int toUp = std::abs(left - upLeft);
  const int toUpLeft = std::abs(left + up - 2 * upLeft);
  const int upOrUpLeft = toUp <= toUpLeft ? up : upLeft;
  return static_cast<uint8_t>(toLeft <= toUp && toLeft <= toUpLeft ? left : upOrUpLeft);
}

#if defined(__SSE2__)
// Each pixel depends on the one to its left, so its three or four channels go together, in
// sixteen bits each. `predict` takes the left, upper and upper left pixels.
template <size_t kStep, typename Predict>
void UnfilterPixels(uint8_t* row, const uint8_t* above, size_t length, const Predict& predict) {
  const __m128i zero = _mm_setzero_si128();
  const auto load = [&](const uint8_t* from) {
    int32_t bytes = 0;
    std::memcpy(&bytes, from, kStep);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
  };
  __m128i left = zero;
  __m128i upLeft = zero;
  for (size_t i = 0; i + kStep <= length; i += kStep) {
    const __m128i up = load(above + i);
    const __m128i sum = _mm_add_epi16(load(row + i), predict(left, up, upLeft));
    left = _mm_and_si128(sum, _mm_set1_epi16(0xFF));
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(left, zero));
    std::memcpy(row + i, &bytes, kStep);
    upLeft = up;
  }
}

__m128i AverageOfTwo(__m128i left, __m128i up, __m128i /*upLeft*/) {
  return _mm_srli_epi16(_mm_add_epi16(left, up), 1);
}

__m128i Distance(__m128i a, __m128i b) {
  const __m128i difference = _mm_sub_epi16(a, b);
  return _mm_max_epi16(difference, _mm_sub_epi16(_mm_setzero_si128(), difference));
}

// The same choice as Paeth's, with its ties broken the same way.
__m128i PaethOfEach(__m128i left, __m128i up, __m128i upLeft) {
  const __m128i toLeft = Distance(up, upLeft);
  const __m128i toUp = Distance(left, upLeft);
  const __m128i toUpLeft = Distance(_mm_add_epi16(left, up), _mm_add_epi16(upLeft, upLeft));
  const __m128i least = _mm_min_epi16(_mm_min_epi16(toLeft, toUp), toUpLeft);
  const __m128i isLeft = _mm_cmpeq_epi16(least, toLeft);
  const __m128i isUp = _mm_andnot_si128(isLeft, _mm_cmpeq_epi16(least, toUp));
  const __m128i isUpLeft = _mm_andnot_si128(_mm_or_si128(isLeft, isUp), _mm_set1_epi16(-1));
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(isLeft, left), _mm_and_si128(isUp, up)),
                      _mm_and_si128(isUpLeft, upLeft));
}
#endif

// Undoes a row's filter in place; `step` is the bytes of a pixel, and the row above the first is
// all zeros.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length, size_t step) {
  const auto add = [&](size_t i, int value) { row[i] = static_cast<uint8_t>(row[i] + value); };
  const size_t first = std::min(step, length);
#if defined(__SSE2__)
  if ((step == 3 || step == 4) && (filter == 3 || filter == 4)) {
    // Each predictor is its own instantiation, so that it is inlined into the loop.
    const auto unfilter = [&](const auto& predict) {
      if (step == 4) {
        UnfilterPixels<4>(row, above, length, predict);
      } else {
        UnfilterPixels<3>(row, above, length, predict);
      }
    };
    if (filter == 3) {
      unfilter(
          [](__m128i left, __m128i up, __m128i upLeft) { return AverageOfTwo(left, up, upLeft); });
    } else {
      unfilter(
          [](__m128i left, __m128i up, __m128i upLeft) { return PaethOfEach(left, up, upLeft); });
    }
    return true;
  }
#endif
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (size_t i = step; i < length; ++i) {
        add(i, row[i - step]);
      }
      return true;
    case 2:
      for (size_t i = 0; i < length; ++i) {
        add(i, above[i]);
      }
      return true;
    case 3:
      for (size_t i = 0; i < first; ++i) {
        add(i, above[i] / 2);
      }
      for (size_t i = step; i < length; ++i) {
        add(i, (row[i - step] + above[i]) / 2);
      }
      return true;
    case 4:
      for (size_t i = 0; i < first; ++i) {
        add(i, above[i]);
      }
      for (size_t i = step; i < length; ++i) {
        add(i, Paeth(row[i - step], above[i], above[i - step]));
      }
      return true;
    default:
      return false;
  }
}

struct PlainPng {
  glm::ivec2 size = {0, 0};
  int step = 0;
  std::string compressed;
};

// A chunk that claims to run past the end of the file would have SDL_image read on for as long as
// it claims, which may be gigabytes, so such a file is refused first.
void RequireWholeChunks(std::string_view bytes) {
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const auto length = static_cast<size_t>(static_cast<uint32_t>(ReadBigEndian(bytes, at, 4)));
    if (length > bytes.size() - at - 8 || bytes.size() - at - 8 - length < 4) {
      throw Error("the picture is damaged: a chunk runs past its end");
    }
    if (bytes.substr(at + 4, 4) == "IEND") {
      return;
    }
    at += 12 + length;
  }
}

// The chunks of the kind of PNG that the art is packed as: eight bits to a channel, RGB or RGBA,
// with no transparent colour and no interlacing. Nothing for any other kind, or for chunks out of
// their order, which the longer way then judges.
std::optional<PlainPng> ReadPlainPng(std::string_view bytes) {
  PlainPng png;
  bool pastPixels = false;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const auto length = static_cast<size_t>(static_cast<uint32_t>(ReadBigEndian(bytes, at, 4)));
    if (length > bytes.size() - at - 12) {
      return std::nullopt;
    }
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view data = bytes.substr(at + 8, length);
    const auto sum = static_cast<uint32_t>(ReadBigEndian(bytes, at + 8 + length, 4));
    if (libdeflate_crc32(0, bytes.data() + at + 4, length + 4) != sum ||
        (at == 8) != (type == "IHDR")) {
      return std::nullopt;
    }
    at += 12 + length;
    if (type == "IHDR") {
      if (length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] != 0 ||
          data[11] != 0 || data[12] != 0) {
        return std::nullopt;
      }
      png.size = {ReadBigEndian(data, 0, 4), ReadBigEndian(data, 4, 4)};
      png.step = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      if (pastPixels) {
        return std::nullopt;
      }
      png.compressed.append(data);
    } else if (type == "IEND") {
      return png.compressed.empty() ? std::nullopt : std::optional(std::move(png));
    } else {
      pastPixels = pastPixels || !png.compressed.empty();
      // A chunk named with a capital must be understood, and a transparent colour changes pixels.
      if ((type[0] >= 'A' && type[0] <= 'Z') || type == "tRNS") {
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

// Turns rows of `step` bytes a pixel, each unfiltered behind its filter's byte, from the top down,
// into the pixels that begin at the same memory, rows still from the top. Three bytes grow into
// four, so those go from the last pixel back, each landing at or beyond its own bytes; four stay
// four, and go from the first, each landing before them.
void PixelsWhereTheRowsLie(uint8_t* memory, size_t width, size_t height, size_t step) {
  const size_t pitch = width * step + 1;
  if (step == 4) {
    for (size_t row = 0; row < height; ++row) {
      ScaleRgbaRow(memory + row * pitch + 1, static_cast<int>(width),
                   reinterpret_cast<Pixel*>(memory + row * width * sizeof(Pixel)));
    }
    return;
  }
  for (size_t row = height; row-- > 0;) {
    const uint8_t* from = memory + row * pitch + 1;
    uint8_t* to = memory + row * width * sizeof(Pixel);
    for (size_t x = width; x-- > 0;) {
      const uint8_t red = from[3 * x];
      const uint8_t green = from[3 * x + 1];
      const uint8_t blue = from[3 * x + 2];
      to[4 * x] = red;
      to[4 * x + 1] = green;
      to[4 * x + 2] = blue;
      to[4 * x + 3] = kOpaque;
    }
  }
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

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this the allocator's heap serves a picture, from memory that it keeps.
constexpr size_t kSparedFrom = size_t{256} << 10;
constexpr size_t kSpareStep = size_t{64} << 10;
// What the spare blocks may hold together, and how much larger than asked one may be to serve.
constexpr size_t kMostSpare = size_t{4} << 20;
constexpr size_t kMostWaste = 4;

size_t RoundUp(size_t bytes, size_t step) {
  return (bytes + step - 1) / step * step;
}

// Fresh memory costs the system a fault and a cleared page for each 4 KB (or 2 MB) that is first
// touched, and a decode writes all of its rows and pixels, so the blocks that decoded pictures
// leave are kept for the next ones: each is freed again once more than kMostSpare would be kept,
// or when the memory is handed back.
class SpareBlocks {
 public:
  void* Get(size_t bytes) {
    {
      const std::scoped_lock lock(mutex_);
      // The smallest that is large enough.
      auto best = spare_.end();
      for (auto block = spare_.begin(); block != spare_.end(); ++block) {
        if (block->capacity >= bytes && block->capacity <= bytes * kMostWaste &&
            (best == spare_.end() || block->capacity < best->capacity)) {
          best = block;
        }
      }
      if (best != spare_.end()) {
        void* memory = best->memory;
        spareBytes_ -= best->capacity;
        lent_.emplace(memory, best->capacity);
        spare_.erase(best);
        return memory;
      }
    }
    const size_t capacity = RoundUp(bytes, bytes >= kHugePage ? kHugePage : kSpareStep);
    void* memory = Fresh(capacity);
    const std::scoped_lock lock(mutex_);
    lent_.emplace(memory, capacity);
    return memory;
  }

  void Free(void* memory) noexcept {
    std::vector<void*> freed;
    {
      const std::scoped_lock lock(mutex_);
      const auto lent = lent_.find(memory);
      const size_t capacity = lent->second;
      lent_.erase(lent);
      if (capacity > kMostSpare) {
        freed.push_back(memory);
      } else {
        // The oldest go first.
        while (spareBytes_ + capacity > kMostSpare) {
          freed.push_back(spare_.front().memory);
          spareBytes_ -= spare_.front().capacity;
          spare_.erase(spare_.begin());
        }
        spare_.push_back({memory, capacity, ages_});
        spareBytes_ += capacity;
      }
    }
    for (void* block : freed) {
      std::free(block);  // NOLINT(cppcoreguidelines-no-malloc)
    }
  }

  // Of those kept since the last call, or all.
  void HandBack(bool all) noexcept {
    std::vector<Block> old;
    {
      const std::scoped_lock lock(mutex_);
      const auto young = std::ranges::stable_partition(
          spare_, [&](const Block& block) { return all || block.keptAt < ages_; });
      old.assign(spare_.begin(), young.begin());
      spare_.erase(spare_.begin(), young.begin());
      for (const Block& block : old) {
        spareBytes_ -= block.capacity;
      }
      ++ages_;
    }
    for (const Block& block : old) {
      std::free(block.memory);  // NOLINT(cppcoreguidelines-no-malloc)
    }
  }

  size_t SpareBytes() {
    const std::scoped_lock lock(mutex_);
    return spareBytes_;
  }

 private:
  static void* Fresh(size_t capacity) {
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
    void* memory =
        capacity >= kHugePage ? std::aligned_alloc(kHugePage, capacity) : std::malloc(capacity);
    if (memory == nullptr) {
      throw std::bad_alloc();
    }
#if defined(__linux__)
    if (capacity >= kHugePage) {
      madvise(memory, capacity, MADV_HUGEPAGE);
    }
#endif
    return memory;
  }

  std::mutex mutex_;
  struct Block {
    void* memory;
    size_t capacity;
    uint64_t keptAt;
  };
  std::vector<Block> spare_;  // By age.
  uint64_t ages_ = 0;
  size_t spareBytes_ = 0;
  std::unordered_map<void*, size_t> lent_;
};

// Never destroyed, since pictures held by other statics may be freed after it would be.
SpareBlocks& Spare() {
  static auto* const spare = new SpareBlocks;
  return *spare;
}

}  // namespace

void* LargeMemory::Get(size_t bytes) {
  return bytes < kSparedFrom ? ::operator new(bytes) : Spare().Get(bytes);
}

void LargeMemory::Free(void* memory, size_t bytes) noexcept {
  if (bytes < kSparedFrom) {
    ::operator delete(memory);
  } else {
    Spare().Free(memory);
  }
}

void LargeMemory::HandBack() noexcept {
  Spare().HandBack(true);
}

void LargeMemory::HandBackUnused() noexcept {
  Spare().HandBack(false);
}

size_t LargeMemory::SpareBytes() {
  return Spare().SpareBytes();
}

Bitmap Bitmap::ForOverwrite(int width, int height) {
  if (width < 0 || height < 0) {
    throw Error("a picture cannot be {} x {} pixels", width, height);
  }
  Bitmap bitmap;
  bitmap.width_ = width;
  bitmap.height_ = height;
  bitmap.pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  return bitmap;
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

// Inflates the whole picture at once, which is several times faster than the streaming decoder,
// into the picture's own memory, and turns the rows into its pixels where they lie: fresh memory
// costs a fault and a cleared page for every 4 KB or 2 MB first touched, and the rows of a large
// picture, held beside it, took three quarters as much again as an opaque one's pixels. Any other
// kind of PNG, or a damaged one, is left to SDL_image, which says what is wrong.
std::optional<Bitmap> Bitmap::DecodePlainPng(std::string_view bytes, glm::ivec2 size) {
  std::optional<PlainPng> png = ReadPlainPng(bytes);
  if (!png || png->size != size) {
    return std::nullopt;
  }
  const auto width = static_cast<size_t>(size.x);
  const auto height = static_cast<size_t>(size.y);
  const auto step = static_cast<size_t>(png->step);
  const size_t pitch = width * step;
  // Every byte is inflated into, so none is cleared first. A row of four bytes a pixel is a byte
  // longer with its filter's than the row of pixels that it becomes.
  const size_t rawSize = (pitch + 1) * height;
  Bitmap bitmap;
  bitmap.width_ = size.x;
  bitmap.height_ = size.y;
  bitmap.pixels_.resize(std::max(width * height, (rawSize + sizeof(Pixel) - 1) / sizeof(Pixel)));
  auto* const raw = reinterpret_cast<uint8_t*>(bitmap.pixels_.data());
  thread_local const std::unique_ptr<libdeflate_decompressor,
                                     decltype(&libdeflate_free_decompressor)>
      inflater(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  size_t inflated = 0;
  if (!inflater ||
      libdeflate_zlib_decompress(inflater.get(), png->compressed.data(), png->compressed.size(),
                                 raw, rawSize, &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != rawSize) {
    return std::nullopt;
  }
  // Each row keeps its filter's byte in front, so the rows are unfiltered where they lie.
  const std::vector<uint8_t> zeros(pitch);
  for (size_t row = 0; row < height; ++row) {
    uint8_t* line = raw + row * (pitch + 1);
    const uint8_t* above = row > 0 ? line - pitch : zeros.data();
    if (!Unfilter(line[0], line + 1, above, pitch, step)) {
      return std::nullopt;
    }
  }
  PixelsWhereTheRowsLie(raw, width, height, step);
  bitmap.pixels_.resize(width * height);
  // A picture's rows are counted from the bottom.
  Pixel* const pixels = bitmap.pixels_.data();
  for (size_t row = 0; row < height / 2; ++row) {
    std::swap_ranges(pixels + row * width, pixels + (row + 1) * width,
                     pixels + (height - 1 - row) * width);
  }
  return bitmap;
}

Bitmap Bitmap::Decode(std::string_view bytes) {
  const glm::ivec2 size = Measure(bytes);
  if (IsPng(bytes)) {
    RequireWholeChunks(bytes);
    if (std::optional<Bitmap> plain = DecodePlainPng(bytes, size)) {
      return std::move(*plain);
    }
  }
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
  return FromRows(static_cast<const uint8_t*>(decoded->pixels), decoded->pitch,
                  {decoded->w, decoded->h}, decoded->format->BytesPerPixel);
}

std::string Bitmap::Packed() const {
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> deflater(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!deflater) {
    throw Error("cannot pack a picture: out of memory");
  }
  const size_t bytes = pixels_.size() * sizeof(Pixel);
  // Only what the packed pixels fill of the room for the worst case is ever touched.
  const size_t room = libdeflate_deflate_compress_bound(deflater.get(), bytes);
  const std::unique_ptr<char[]> packed(new char[room]);  // NOLINT(modernize-avoid-c-arrays)
  const size_t length =
      libdeflate_deflate_compress(deflater.get(), pixels_.data(), bytes, packed.get(), room);
  return {packed.get(), length};
}

Bitmap Bitmap::Unpacked(std::string_view packed, int width, int height) {
  Bitmap bitmap = ForOverwrite(width, height);
  const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  const size_t bytes = bitmap.pixels_.size() * sizeof(Pixel);
  size_t inflated = 0;
  if (!inflater ||
      libdeflate_deflate_decompress(inflater.get(), packed.data(), packed.size(),
                                    bitmap.pixels_.data(), bytes,
                                    &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != bytes) {
    throw Error("a packed picture of {} x {} pixels is damaged", width, height);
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
  return AllOpaque(pixels_);
}

// A backdrop is opaque to its last pixel, so all of it is read: sixteen pixels at a time, their
// alphas gathered by AND, stopping at the first block that lets something through.
bool AllOpaque(std::span<const Pixel> pixels) {
  size_t i = 0;
#if defined(__SSE2__)
  constexpr size_t kAtOnce = 16;
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(uint32_t{kOpaque} << 24));
  const auto* const data = reinterpret_cast<const uint8_t*>(pixels.data());
  for (; i + kAtOnce <= pixels.size(); i += kAtOnce) {
    const auto load = [&](size_t pixel) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (i + pixel) * sizeof(Pixel)));
    };
    const __m128i all =
        _mm_and_si128(_mm_and_si128(load(0), load(4)), _mm_and_si128(load(8), load(12)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphas), alphas)) != 0xFFFF) {
      return false;
    }
  }
#endif
  return std::all_of(pixels.begin() + static_cast<ptrdiff_t>(i), pixels.end(),
                     [](Pixel pixel) { return pixel.a == kOpaque; });
}

}  // namespace orvalen
