/*
 * Tests membership by a linear scan; the wanted value may have another type that compares with T.
 */
#pragma once

#include <algorithm>
#include <vector>

namespace orvalen {

template <class T, class Allocator, class Wanted>
bool Contains(const std::vector<T, Allocator>& list, const Wanted& wanted) {
  return std::find(list.begin(), list.end(), wanted) != list.end();
}

}  // namespace orvalen
