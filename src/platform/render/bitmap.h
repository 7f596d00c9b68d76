#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace orvalen {

// One pixel, with its colour already multiplied by its alpha.
struct Pixel {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  static Pixel From(Color color);
  bool operator==(const Pixel&) const = default;
};

// Whether none of the pixels lets anything through.
bool AllOpaque(std::span<const Pixel> pixels);

// Memory for a picture. One of a few megabytes or more is asked of the system in huge pages where
// it gives them on request, so that its first touch costs one fault for each 2 MB rather than for
// each 4 KB: a first launch writes some 150 MB of fresh memory as it decodes its art. A freed
// block of 256 KB or more is kept for the next picture that it can hold, up to 4 MB of them,
// until the memory is handed back or it has waited a whole frame.
struct LargeMemory {
  static void* Get(size_t bytes);
  // With the size that it was got with.
  static void Free(void* memory, size_t bytes) noexcept;
  // Gives the kept blocks back to the system.
  static void HandBack() noexcept;
  // Those kept already at the last call, once a frame, so that memory left after the pictures
  // that a scene decoded as it began does not stay for the rest of the scene.
  static void HandBackUnused() noexcept;
  static size_t SpareBytes();
};

// A picture in memory. Like texture coordinates, its rows are counted from the bottom.
class Bitmap {
 public:
  // The longest side that a picture may have. Some pictures arrive from the network.
  static constexpr int kMaxSide = 4096;

  Bitmap() = default;
  Bitmap(int width, int height, Pixel fill = {});
  // Its pixels are whatever the memory held: for a picture that is about to be written whole.
  static Bitmap ForOverwrite(int width, int height);

  // Reads a PNG or JPEG file's bytes, and throws when they are neither.
  static Bitmap Decode(std::string_view bytes);
  // The size that the head of a PNG or JPEG file states. Throws as Decode does.
  static glm::ivec2 Measure(std::string_view bytes);
  // Writes an opaque PNG file.
  void SavePng(const std::string& path) const;
  // Its pixels deflated, quickly rather than tightly, to be kept in little memory; and a picture of
  // that size made from them again, which throws if they are not what Packed made.
  std::string Packed() const;
  static Bitmap Unpacked(std::string_view packed, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  // Whether no pixel lets anything through.
  bool IsOpaque() const;
  Pixel& At(int x, int y);
  Pixel At(int x, int y) const;
  Pixel* Data() { return pixels_.data(); }
  const Pixel* Data() const { return pixels_.data(); }

 private:
  // Leaves the pixels that a vector grows by as the memory held them, since filling a large
  // picture that is written whole right after costs as much as writing it. Pixel is an aggregate of
  // bytes, so its objects come to be with the memory that holds them. A large picture is held in
  // memory of its own (see LargeMemory).
  template <typename T>
  struct Unfilled : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = Unfilled<U>;
    };
    Unfilled() = default;
    template <typename U>
    Unfilled(const Unfilled<U>& /*other*/) {}  // NOLINT(google-explicit-constructor)
    T* allocate(size_t count) { return static_cast<T*>(LargeMemory::Get(count * sizeof(T))); }
    void deallocate(T* memory, size_t count) noexcept {
      LargeMemory::Free(memory, count * sizeof(T));
    }
    template <typename U>
    void construct(U* /*place*/) noexcept {}
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments) {
      std::construct_at(place, std::forward<Arguments>(arguments)...);
    }
  };

  size_t IndexOf(int x, int y) const;
  // A PNG of eight-bit red, green, blue and perhaps alpha, or nothing if it is of another kind.
  static std::optional<Bitmap> DecodePlainPng(std::string_view bytes, glm::ivec2 size);

  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel, Unfilled<Pixel>> pixels_;
};

}  // namespace orvalen
