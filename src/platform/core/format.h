#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/value.h"

namespace orvalen {

// One argument of Format. A float is kept apart so that 0.1f shows as 0.1.
struct FormatArg {
  FormatArg(float number) : value(number) {}
  template <class T>
    requires std::constructible_from<Value, const T&>
  FormatArg(const T& other) : value(Value(other)) {}

  std::variant<Value, float> value;
};

// Shows one value. Without a picture, numbers take their shortest form and flags read "True" or
// "False". Number pictures are D2, F1, N0, P0, X2, or made of 0 # . , % and literal text, with up
// to three sections ("+#;-#;0") for positive, negative and zero. Halves round away from zero.
std::string ToText(const FormatArg& arg, std::string_view picture = "");

// Fills the {index}, {index:picture} and {index,width} holes of a text, as the text tables use
// them. Throws for a malformed hole or a missing argument.
std::string FormatList(std::string_view text, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view text, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatList(text, list);
}

}  // namespace orvalen
