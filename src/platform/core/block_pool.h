#pragma once

#include <cstddef>
#include <memory>
#include <utility>

// Recycles small blocks of memory on each thread. A battle action writes and drops hundreds of
// messages at once, and a copy of a battle makes and drops hundreds of records; the general heap
// is slow at taking back so many blocks of these sizes.
namespace orvalen {

namespace block_pool {
void* Take(size_t bytes);
void Give(void* block, size_t bytes) noexcept;
}  // namespace block_pool

// Any thread may give back what another took.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  using value_type = T;

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>& /*other*/) {}

  T* allocate(size_t count) { return static_cast<T*>(block_pool::Take(count * sizeof(T))); }
  void deallocate(T* block, size_t count) noexcept { block_pool::Give(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>& /*other*/) const {
    return true;
  }
};

// A shared record in memory that the thread's pool recycles.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace orvalen
