#pragma once

#include <array>
#include <compare>
#include <string>
#include <string_view>

namespace orvalen {

// Two to four numbers with dots between them. An absent part ranks lowest: 1.2 < 1.2.0 < 1.2.1.
struct Version {
  // Throws for any other text.
  static Version Parse(std::string_view text);
  auto operator<=>(const Version&) const = default;

  std::array<int, 4> parts{-1, -1, -1, -1};
};

namespace MyVersion {

std::string version();
Version GetVersion();
// Every client meets an empty minimum.
bool Meets(std::string_view minimum);

}  // namespace MyVersion

}  // namespace orvalen
