#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace orvalen {

// One character of a label's text, with the colour that the markup gave it, if any.
struct MarkedChar {
  char32_t code = 0;
  std::optional<Color> color;
};

// "[RRGGBB]" and "[RRGGBBAA]" begin a colour, and "[-]" goes back to the one before. Colours nest
// and may stay open. Any other bracketed text is ordinary text.
std::vector<MarkedChar> ParseMarkup(std::string_view text);
// Every character as it stands, for text that players wrote.
std::vector<MarkedChar> WithoutMarkup(std::string_view text);
// What is left to read once the tags are gone.
std::string StripMarkup(std::string_view text);

}  // namespace orvalen
