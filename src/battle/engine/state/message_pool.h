#pragma once

#include <cstddef>

// Recycles the memory of battle messages on each thread. An action writes and drops hundreds of
// them at once, and the general heap is slow at taking back so many blocks of these sizes.
namespace orvalen {

namespace message_pool {
void* Take(size_t bytes);
void Give(void* block, size_t bytes) noexcept;
}  // namespace message_pool

// Any thread may give back what another took.
template <class T>
struct PoolAllocator {
  using value_type = T;

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>& /*other*/) {}

  T* allocate(size_t count) { return static_cast<T*>(message_pool::Take(count * sizeof(T))); }
  void deallocate(T* block, size_t count) noexcept { message_pool::Give(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>& /*other*/) const {
    return true;
  }
};

}  // namespace orvalen
