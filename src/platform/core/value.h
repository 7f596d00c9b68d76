#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

class Value;
using List = std::vector<Value>;

// A map from text to values that keeps insertion order. A Dict is a handle: its copies share their
// entries, so what one reply handler edits, the next one sees.
class Dict {
 public:
  using Entry = std::pair<std::string, Value>;

  Dict();
  Dict(std::initializer_list<Entry> entries);
  Dict(const Dict&) = default;
  Dict& operator=(const Dict&) = default;

  // A missing key reads as null.
  const Value& operator[](std::string_view key) const;
  // Throws, naming the key, when it is missing or null.
  const Value& At(std::string_view key) const;
  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  // A key that is already there keeps its place.
  void Set(std::string_view key, Value value);
  // Adds a key at the end, and returns its value; or null, changing nothing, when it is there.
  Value* Insert(std::string_view key, Value value);
  bool Remove(std::string_view key);
  // Room for that many entries in all, made at once.
  void Reserve(size_t entries);

  // A new map with the same entries. Nested maps stay shared.
  Dict Copy() const;

  size_t size() const;
  bool empty() const { return size() == 0; }
  const Entry* begin() const;
  const Entry* end() const;
  bool operator==(const Dict& other) const;

 private:
  struct Entries;
  std::shared_ptr<Entries> entries_;
};

// Anything that JSON or a server reply can hold.
class Value {
 public:
  enum class Kind { Null, Bool, Integer, Real, Text, DateTime, List, Dict };

  Value() = default;
  Value(std::nullptr_t) {}
  template <std::same_as<bool> T>
  Value(T flag) : data_(flag) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T number) : data_(static_cast<int64_t>(number)) {}
  Value(double number) : data_(number) {}
  Value(const char* text) : data_(std::string(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  Value(std::string text) : data_(std::move(text)) {}
  Value(DateTime time) : data_(time) {}
  Value(List list) : data_(std::move(list)) {}
  Value(Dict dict) : data_(std::move(dict)) {}
  template <class T>
    requires(!std::same_as<T, Value> && std::constructible_from<Value, const T&>)
  Value(const std::vector<T>& items) : data_(List(items.begin(), items.end())) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  std::string_view KindName() const;
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsBool() const { return kind() == Kind::Bool; }
  bool IsInteger() const { return kind() == Kind::Integer; }
  bool IsReal() const { return kind() == Kind::Real; }
  bool IsNumber() const { return IsInteger() || IsReal(); }
  bool IsText() const { return kind() == Kind::Text; }
  bool IsDateTime() const { return kind() == Kind::DateTime; }
  bool IsList() const { return kind() == Kind::List; }
  bool IsDict() const { return kind() == Kind::Dict; }

  // The value as it is. These throw when it is of another kind.
  const std::string& AsText() const;
  const List& AsList() const;
  List& AsList();
  const Dict& AsDict() const;
  Dict& AsDict();

  // The general conversions: text is parsed, reals round half to even, and null is zero, false or
  // empty. These throw when the value does not fit.
  bool ToBool() const;
  int ToInt() const;
  int64_t ToInt64() const;
  double ToDouble() const;
  float ToFloat() const;
  std::string ToString() const;
  DateTime ToDateTime() const;

  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, DateTime, List, Dict> data_;
};

}  // namespace orvalen
