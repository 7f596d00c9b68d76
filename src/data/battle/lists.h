/*
 * Gives sizes and places as int, so that code counting in signed numbers needs no casts of its
 * own, and lets a shared list be searched like a plain one.
 */
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "platform/core/cloned.h"
#include "platform/core/lists.h"

namespace orvalen {

template <class T, class Allocator>
int CountOf(const std::vector<T, Allocator>& list) {
  return static_cast<int>(list.size());
}
template <class T>
int CountOf(std::span<const T> list) {
  return static_cast<int>(list.size());
}
template <class T, class Watch>
int CountOf(const SharedList<T, Watch>& list) {
  return static_cast<int>(list.size());
}

template <class T, class Watch, class Wanted>
bool Contains(const SharedList<T, Watch>& list, const Wanted& wanted) {
  return Contains(list.list(), wanted);
}

// The first place of an id in a pile, or -1.
inline int IndexOf(std::span<const int> ids, int id) {
  // With ids 7, 9, 9 and id 9 the place is 1.
  const auto found = std::ranges::find(ids, id);
  return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

}  // namespace orvalen
