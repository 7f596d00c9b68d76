#include "platform/core/block_pool.h"

#include <array>
#include <new>
#include <utility>

namespace orvalen::block_pool {
namespace {

constexpr size_t kStep = 32;
constexpr size_t kLargest = 1024;
// What comes back beyond a quarter of a megabyte of blocks of one size goes to the heap.
constexpr size_t kBytesKept = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Shelf {
  FreeBlock* top = nullptr;
  int count = 0;
  // How many blocks the shelf keeps; none once the thread's shelves have been let go.
  int most = 0;
};

using Shelves = std::array<Shelf, kLargest / kStep>;

// The shelves need nothing done as a thread starts, so that taking and giving a block look for no
// first use and save no registers. What they hold goes when the thread ends (Cleaner).
constexpr Shelves kEmptyShelves = [] {
  Shelves shelves{};
  for (size_t shelf = 0; shelf < shelves.size(); ++shelf) {
    shelves[shelf].most = static_cast<int>(kBytesKept / ((shelf + 1) * kStep));
  }
  return shelves;
}();

constinit thread_local Shelves shelves = kEmptyShelves;

// Made when a thread first keeps a block, it lets the blocks go as the thread ends. Messages
// outlive the shelves of a thread that is ending, and then go straight to the heap.
class Cleaner {
 public:
  Cleaner() = default;
  ~Cleaner() {
    for (Shelf& shelf : shelves) {
      while (shelf.top != nullptr) {
        ::operator delete(std::exchange(shelf.top, shelf.top->next));
      }
      shelf.count = 0;
      shelf.most = 0;
    }
  }
  Cleaner(const Cleaner&) = delete;
  Cleaner& operator=(const Cleaner&) = delete;

  static void Ensure() {
    static thread_local const Cleaner cleaner;
    (void)cleaner;
  }
};

size_t Rounded(size_t bytes) {
  return (bytes + kStep - 1) / kStep * kStep;
}

// Whether the size is one that the shelves keep: from 1 byte to kLargest.
bool Kept(size_t bytes) {
  return bytes - 1 < kLargest;
}

// A block given back to an empty shelf, or to a full one.
[[gnu::noinline]] void GiveToEdge(void* block, Shelf& shelf) noexcept {
  if (shelf.count >= shelf.most) {
    ::operator delete(block);
    return;
  }
  Cleaner::Ensure();
  ++shelf.count;
  shelf.top = new (block) FreeBlock{shelf.top};
}

}  // namespace

void* Take(size_t bytes) {
  if (!Kept(bytes)) {
    return ::operator new(bytes);
  }
  Shelf& shelf = shelves[(bytes - 1) / kStep];
  if (shelf.top == nullptr) {
    return ::operator new(Rounded(bytes));
  }
  --shelf.count;
  return std::exchange(shelf.top, shelf.top->next);
}

void Give(void* block, size_t bytes) noexcept {
  if (!Kept(bytes)) {
    ::operator delete(block);
    return;
  }
  Shelf& shelf = shelves[(bytes - 1) / kStep];
  // One test finds both an empty shelf and a full one.
  if (static_cast<unsigned>(shelf.count - 1) >= static_cast<unsigned>(shelf.most - 1))
      [[unlikely]] {
    GiveToEdge(block, shelf);
    return;
  }
  ++shelf.count;
  shelf.top = new (block) FreeBlock{shelf.top};
}

}  // namespace orvalen::block_pool
