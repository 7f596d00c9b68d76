#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/type_of.h"

// Declares the fields of a record, in a source file and inside namespace orvalen:
//
//   REFLECT(MasterRune, BASE(MasterData), FIELD(Tier), FIELD(Price), COMPUTED(SellPrice));
//   REFLECT_ENUM(CardAttribute, MEMBER(Fire), MEMBER(Water));
//
// A field is a bool, number, text, date-time, enumeration, Value, Dict or record, or an optional,
// shared_ptr, Cloned, vector, ClonedList, array or map of those. Its default is its initialiser.
// COMPUTED names a const method whose result is written to JSON and never read.
#define REFLECT(Record, ...)                                                     \
  [[maybe_unused]] static const bool ORVALEN_UNIQUE_NAME(kReflected) = [] {      \
    using Self = Record;                                                         \
    return ::orvalen::FieldTable::Declare(typeid(Self), #Record, {__VA_ARGS__}); \
  }()

#define BASE(Parent) ::orvalen::BaseEntry<Self, Parent>()
#define FIELD(member) FIELD_AS(#member, member)
#define FIELD_AS(key, member) ::orvalen::FieldEntry<Self, &Self::member>(key)
#define COMPUTED(method) COMPUTED_AS(#method, method)
#define COMPUTED_AS(key, method) ::orvalen::ComputedEntry<Self, &Self::method>(key)

#define REFLECT_ENUM(Enum, ...)                                            \
  static const ::orvalen::EnumTable ORVALEN_UNIQUE_NAME(kReflected) = [] { \
    using Self = Enum;                                                     \
    return ::orvalen::EnumTable(typeid(Self), #Enum, {__VA_ARGS__});       \
  }()

#define MEMBER(name) MEMBER_AS(#name, name)
#define MEMBER_AS(text, name)              \
  ::orvalen::EnumTable::Member {           \
    text, static_cast<int64_t>(Self::name) \
  }

#define ORVALEN_JOIN_TOKENS(a, b) a##b
#define ORVALEN_JOIN(a, b) ORVALEN_JOIN_TOKENS(a, b)
#define ORVALEN_UNIQUE_NAME(prefix) ORVALEN_JOIN(prefix, __COUNTER__)

namespace orvalen {

// FIELD and BASE keep their types until they are used, so that COMPONENT can take them too.
template <class Record, auto Member>
struct FieldEntry {
  explicit FieldEntry(std::string_view key) : name(key) {}
  operator Field() const {
    using T = std::remove_reference_t<decltype(std::declval<Record&>().*Member)>;
    return {.name = name, .type = &TypeOf<T>, .locate = [](void* owner) -> void* {
              return &(static_cast<Record*>(owner)->*Member);
            }};
  }

  std::string_view name;
};

template <class Record, auto Method>
Field ComputedEntry(std::string_view name) {
  return {.name = name, .writeComputed = [](const void* owner, ValueWriter& writer) {
            const auto& result = (static_cast<const Record*>(owner)->*Method)();
            TypeOf<std::remove_cvref_t<decltype(result)>>().Write(&result, writer);
          }};
}

template <class Record, class Parent>
struct BaseEntry {
  operator Field() const {
    return {.base = &typeid(Parent), .upcasts = {[](void* record) -> void* {
                                       return static_cast<Parent*>(static_cast<Record*>(record));
                                     }}};
  }
};

template <class E>
std::string EnumName(E member) {
  return EnumTableOf<E>().NameOf(static_cast<int64_t>(member));
}

// Reads a member's name or number. Throws when the text is neither.
template <class E>
E ParseEnum(std::string_view text) {
  return static_cast<E>(EnumTableOf<E>().Parse(text));
}

template <class E>
std::optional<E> TryParseEnum(std::string_view text) {
  const std::optional<int64_t> number = EnumTableOf<E>().TryParse(text);
  return number ? std::optional(static_cast<E>(*number)) : std::nullopt;
}

// Any reflected thing as a dynamic value. Computed values are left out.
template <class T>
Value ToValue(const T& source) {
  return TypeOf<T>().ToValue(&source);
}

template <class T>
T FromValue(const Value& value, ReadRules rules = ReadRules::Copy) {
  T result{};
  TypeOf<T>().Read(&result, value, rules);
  return result;
}

// The value of the field of that name, or null when the record has none.
template <class T>
Value GetFieldValue(const T& record, std::string_view name) {
  const Field* field = FieldsOf<T>().FindField(name);
  return field ? field->type().ToValue(field->Address(&record)) : Value();
}

}  // namespace orvalen
