#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/core/cloned.h"
#include "platform/core/ordered_map.h"
#include "platform/core/type.h"

namespace orvalen {

// Chooses the Type of T. Specialise it, with a member `using Impl = ...`, for a new kind of field.
template <class T>
struct TypeFor;

template <class T>
const Type& TypeOf() {
  static const typename TypeFor<T>::Impl type;
  return type;
}

template <class T>
const FieldTable& FieldsOf() {
  static const FieldTable& table = FieldTable::Of(typeid(T));
  return table;
}

template <class E>
const EnumTable& EnumTableOf() {
  static const EnumTable& table = EnumTable::Of(typeid(E));
  return table;
}

// The base of a Type for T: it casts, and copies by assignment.
template <class T, class Base = Type>
class TypeBase : public Base {
 public:
  void Assign(void* target, const void* source) const override { As(target) = As(source); }

 protected:
  static T& As(void* address) { return *static_cast<T*>(address); }
  static const T& As(const void* address) { return *static_cast<const T*>(address); }
};

// A type that is one piece of data. Its Read and Write are defined in a source file.
template <class T>
class LeafType final : public TypeBase<T> {
 public:
  void Read(void* target, const Value& value, ReadRules rules) const override;
  void Write(const void* source, ValueWriter& writer) const override;
};

#define DECLARE_LEAF_TYPE(T)                                    \
  template <>                                                   \
  void LeafType<T>::Read(void*, const Value&, ReadRules) const; \
  template <>                                                   \
  void LeafType<T>::Write(const void*, ValueWriter&) const;     \
  template <>                                                   \
  struct TypeFor<T> {                                           \
    using Impl = LeafType<T>;                                   \
  }

DECLARE_LEAF_TYPE(bool);
DECLARE_LEAF_TYPE(int);
DECLARE_LEAF_TYPE(uint32_t);
DECLARE_LEAF_TYPE(int64_t);
DECLARE_LEAF_TYPE(float);
DECLARE_LEAF_TYPE(double);
DECLARE_LEAF_TYPE(std::string);
DECLARE_LEAF_TYPE(DateTime);
DECLARE_LEAF_TYPE(Value);
DECLARE_LEAF_TYPE(Dict);

template <class E>
class EnumType final : public TypeBase<E> {
 public:
  void Read(void* target, const Value& value, ReadRules) const override {
    this->As(target) = static_cast<E>(EnumTableOf<E>().Read(value));
  }
  void Write(const void* source, ValueWriter& writer) const override {
    writer.Write(static_cast<int64_t>(this->As(source)));
  }
};

// What the Types of all records have in common, for code that walks into nested records.
class AnyRecordType : public Type {
 public:
  virtual const FieldTable& Fields() const = 0;
};

// A record held by value. Reading replaces it with a new one, so absent keys take their defaults.
template <class T>
class RecordType final : public TypeBase<T, AnyRecordType> {
 public:
  const FieldTable& Fields() const override { return FieldsOf<T>(); }
  void Read(void* target, const Value& value, ReadRules rules) const override {
    T record{};
    if (!value.IsNull()) {
      Fields().Fill(&record, value.AsDict(), rules);
    }
    this->As(target) = std::move(record);
  }
  void Write(const void* source, ValueWriter& writer) const override {
    Fields().Write(source, writer);
  }
};

// A holder that may be empty, which is null in JSON.
template <class Holder, class T>
class NullableType final : public TypeBase<Holder> {
 public:
  void Read(void* target, const Value& value, ReadRules rules) const override {
    if (value.IsNull()) {
      this->As(target) = Holder();
    } else if constexpr (std::is_same_v<Holder, std::optional<T>>) {
      T held{};
      TypeOf<T>().Read(&held, value, rules);
      this->As(target) = std::move(held);
    } else {
      auto held = std::make_shared<T>();
      TypeOf<T>().Read(held.get(), value, rules);
      this->As(target) = std::move(held);
    }
  }
  void Write(const void* source, ValueWriter& writer) const override {
    if (const Holder& holder = this->As(source)) {
      TypeOf<T>().Write(&*holder, writer);
    } else {
      writer.Write(Value());
    }
  }
};

template <class Range>
void WriteElements(const Range& range, ValueWriter& writer) {
  using Element = typename Range::value_type;
  writer.BeginList();
  for (const Element& element : range) {
    TypeOf<Element>().Write(&element, writer);
  }
  writer.EndList();
}

template <class Vector>
class VectorType final : public TypeBase<Vector, ListType> {
 public:
  // A list that fails to read leaves the one that was there.
  void Read(void* target, const Value& value, ReadRules rules) const override {
    Vector read;
    ListType::Read(&read, value, rules);
    this->As(target) = std::move(read);
  }
  const Type& Element() const override { return TypeOf<typename Vector::value_type>(); }
  void Clear(void* list) const override { this->As(list).clear(); }
  void* Append(void* list) const override { return &this->As(list).emplace_back(); }
  void Write(const void* source, ValueWriter& writer) const override {
    WriteElements(this->As(source), writer);
  }
};

// Its elements have no addresses, so it cannot be a ListType.
DECLARE_LEAF_TYPE(std::vector<bool>);

// A list of fixed length. A shorter source leaves the last elements at their defaults.
template <class T, size_t N>
class ArrayType final : public TypeBase<std::array<T, N>> {
 public:
  void Read(void* target, const Value& value, ReadRules rules) const override {
    std::vector<T> elements;
    TypeOf<std::vector<T>>().Read(&elements, value, rules);
    if (elements.size() > N) {
      throw Error("expected at most {} elements, found {}", N, elements.size());
    }
    elements.resize(N);
    std::move(elements.begin(), elements.end(), this->As(target).begin());
  }
  void Write(const void* source, ValueWriter& writer) const override {
    WriteElements(this->As(source), writer);
  }
};

// A map whose keys are text or numbers. JSON fills it; the same-name copy only empties it, since it
// looks for fields of the keys' names and a map has none.
template <class Map>
class MapType final : public TypeBase<Map> {
 public:
  void Read(void* target, const Value& value, ReadRules rules) const override {
    Map map;
    if (!value.IsNull()) {
      const Dict& entries = value.AsDict();
      if (rules != ReadRules::Copy) {
        ReadEntries(map, entries, rules);
      }
    }
    // A map that fails to read leaves the one that was there.
    this->As(target) = std::move(map);
  }
  void Write(const void* source, ValueWriter& writer) const override {
    writer.BeginDict();
    for (const auto& [key, entry] : this->As(source)) {
      writer.Key(TypeOf<Key>().ToValue(&key).ToString());
      TypeOf<Mapped>().Write(&entry, writer);
    }
    writer.EndDict();
  }

 private:
  using Key = typename Map::key_type;
  using Mapped = typename Map::mapped_type;

  static void ReadEntries(Map& map, const Dict& entries, ReadRules rules) {
    for (const auto& [name, entry] : entries) {
      try {
        Key key{};
        TypeOf<Key>().Read(&key, name, ReadRules::Copy);
        TypeOf<Mapped>().Read(&map[key], entry, rules);
      } catch (const Error&) {
        FieldError::RethrowInField(name);
      }
    }
  }
};

template <class T>
struct TypeFor {
  static_assert(std::is_class_v<T> || std::is_enum_v<T>, "This type cannot be a reflected field.");
  using Impl = std::conditional_t<std::is_enum_v<T>, EnumType<T>, RecordType<T>>;
};
template <class T>
struct TypeFor<std::optional<T>> {
  using Impl = NullableType<std::optional<T>, T>;
};
template <class T>
struct TypeFor<std::shared_ptr<T>> {
  using Impl = NullableType<std::shared_ptr<T>, T>;
};
template <class T>
struct TypeFor<Cloned<T>> {
  using Impl = NullableType<Cloned<T>, T>;
};
template <class T, class Allocator>
struct TypeFor<std::vector<T, Allocator>> {
  using Impl = VectorType<std::vector<T, Allocator>>;
};
template <class T>
struct TypeFor<ClonedList<T>> {
  using Impl = VectorType<ClonedList<T>>;
};
template <class T, class Watch>
struct TypeFor<SharedList<T, Watch>> {
  using Impl = VectorType<SharedList<T, Watch>>;
};
template <class T, size_t N>
struct TypeFor<std::array<T, N>> {
  using Impl = ArrayType<T, N>;
};
template <class K, class V, class Less>
struct TypeFor<std::map<K, V, Less>> {
  using Impl = MapType<std::map<K, V, Less>>;
};
template <class K, class V>
struct TypeFor<OrderedMap<K, V>> {
  using Impl = MapType<OrderedMap<K, V>>;
};

}  // namespace orvalen
