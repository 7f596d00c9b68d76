#pragma once

#include <algorithm>
#include <vector>

namespace orvalen {

template <class T, class Wanted>
bool Contains(const std::vector<T>& list, const Wanted& wanted) {
  return std::find(list.begin(), list.end(), wanted) != list.end();
}

}  // namespace orvalen
