#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvalen {

// Argon2id, version 19, in one lane: the password hash, computed in memory that the caller keeps,
// so that a server that checks many passwords does not have the system hand it fresh pages for
// each.
namespace argon2 {

constexpr size_t kBlockBytes = 1024;

struct alignas(64) Block {
  uint64_t words[kBlockBytes / 8];
};

// Room for a hash of that many KiB, of which Argon2 uses a multiple of four.
class Area {
 public:
  explicit Area(uint32_t memoryKiB);
  ~Area();
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;

  uint32_t MemoryKiB() const { return memoryKiB_; }
  Block* blocks() { return blocks_; }

 private:
  uint32_t memoryKiB_;
  size_t bytes_;
  Block* blocks_;
};

enum class Kernel { Fastest, Portable };

// Fills `out` (4 bytes or more) with the hash of `password` and `salt` (8 bytes or more) after
// `passes` passes over `memoryKiB` KiB (8 or more) of `area`, which must be as large.
void Hash(std::span<uint8_t> out, std::string_view password, std::span<const uint8_t> salt,
          uint32_t passes, uint32_t memoryKiB, Area& area, Kernel kernel = Kernel::Fastest);

}  // namespace argon2
}  // namespace orvalen
