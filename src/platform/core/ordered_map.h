/*
 * Holds the pairs in one vector and compares keys from the front, with contains and operator[]
 * both going through Find. Adding or erasing an entry can move the others, so a pointer, reference
 * or iterator into the map must not be kept across such a change.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace orvalen {

// A small map that is walked in insertion order. Look-ups are linear.
template <class K, class V, class Allocator = std::allocator<std::pair<K, V>>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;

  OrderedMap() = default;
  // Takes the entries as they are: a repeated key is stored twice, and Find returns the first.
  OrderedMap(std::initializer_list<value_type> entries) : entries_(entries) {}

  template <class Key>
  const V* Find(const Key& key) const {
    for (const value_type& entry : entries_) {
      if (entry.first == key) {
        return &entry.second;
      }
    }
    return nullptr;
  }
  template <class Key>
  V* Find(const Key& key) {
    // The map itself is not const here, so the constness that as_const added may be cast away
    // again.
    return const_cast<V*>(std::as_const(*this).Find(key));
  }
  template <class Key>
  bool contains(const Key& key) const {
    return Find(key) != nullptr;
  }

  V& operator[](const K& key) {
    V* found = Find(key);
    // A missing key is appended with a value-initialised V, so even reading through [] can grow
    // the map.
    return found ? *found : entries_.emplace_back(key, V{}).second;
  }
  bool erase(const K& key) {
    return std::erase_if(entries_, [&](const value_type& entry) { return entry.first == key; }) > 0;
  }
  void clear() { entries_.clear(); }
  void reserve(size_t count) { entries_.reserve(count); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  // Order counts: two maps with the same entries added in a different order are unequal.
  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<value_type, Allocator> entries_;
};

}  // namespace orvalen
