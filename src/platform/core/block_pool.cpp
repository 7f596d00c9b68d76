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
};

// How many blocks each shelf keeps, worked out once rather than on every block given back.
constexpr std::array<int, kLargest / kStep> kMostKept = [] {
  std::array<int, kLargest / kStep> most{};
  for (size_t shelf = 0; shelf < most.size(); ++shelf) {
    most[shelf] = static_cast<int>(kBytesKept / ((shelf + 1) * kStep));
  }
  return most;
}();

class Pool {
 public:
  Pool() = default;
  ~Pool() {
    gone = true;
    for (Shelf& shelf : shelves_) {
      while (shelf.top != nullptr) {
        ::operator delete(std::exchange(shelf.top, shelf.top->next));
      }
    }
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  static Shelf* ShelfFor(size_t bytes) {
    // Messages outlive the pool of a thread that is ending, and then go straight to the heap.
    if (bytes == 0 || bytes > kLargest || gone) {
      return nullptr;
    }
    return &pool.shelves_[(bytes - 1) / kStep];
  }

 private:
  static thread_local bool gone;
  static thread_local Pool pool;

  std::array<Shelf, kLargest / kStep> shelves_;
};

thread_local bool Pool::gone = false;
thread_local Pool Pool::pool;

size_t Rounded(size_t bytes) {
  return (bytes + kStep - 1) / kStep * kStep;
}

}  // namespace

void* Take(size_t bytes) {
  Shelf* shelf = Pool::ShelfFor(bytes);
  if (shelf == nullptr || shelf->top == nullptr) {
    return ::operator new(shelf != nullptr ? Rounded(bytes) : bytes);
  }
  --shelf->count;
  return std::exchange(shelf->top, shelf->top->next);
}

void Give(void* block, size_t bytes) noexcept {
  Shelf* shelf = Pool::ShelfFor(bytes);
  if (shelf == nullptr || shelf->count >= kMostKept[(bytes - 1) / kStep]) {
    ::operator delete(block);
    return;
  }
  ++shelf->count;
  shelf->top = new (block) FreeBlock{shelf->top};
}

}  // namespace orvalen::block_pool
