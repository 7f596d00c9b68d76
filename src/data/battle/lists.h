#pragma once

#include <algorithm>
#include <vector>

namespace orvalen {

template <class T>
int CountOf(const std::vector<T>& list) {
  return static_cast<int>(list.size());
}

// The first place of an id in a pile, or -1.
inline int IndexOf(const std::vector<int>& ids, int id) {
  const auto found = std::ranges::find(ids, id);
  return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

inline bool Holds(const std::vector<int>& ids, int id) {
  return IndexOf(ids, id) != -1;
}

}  // namespace orvalen
