#pragma once

#include <string>
#include <string_view>

#include "platform/core/reflect.h"

namespace orvalen {

inline constexpr int kMaxJsonDepth = 64;

// Throws for malformed text and for nesting deeper than kMaxJsonDepth.
Value ParseJson(std::string_view text);

// Writes compact JSON that reads back exactly. Throws for a number that is not finite.
std::string WriteJson(const Type& type, const void* source);

template <class T>
std::string ToJson(const T& source) {
  return WriteJson(TypeOf<T>(), &source);
}

template <class T>
T FromJson(std::string_view text) {
  return FromValue<T>(ParseJson(text), ReadRules::Json);
}

}  // namespace orvalen
