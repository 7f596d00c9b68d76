#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/text/text_style.h"

namespace orvalen {

class Font;

struct ThemeStyle : TextStyle {
  Color color;
};

// Every colour, font and text style of the game by name, from "theme/theme.json" of the asset
// store. The file is read once, on first use. An unknown name is an error.
namespace Theme {

Color GetColor(std::string_view name);
std::optional<Color> FindColor(std::string_view name);
Font& GetFont(std::string_view name);
const ThemeStyle& GetStyle(std::string_view name);

}  // namespace Theme
}  // namespace orvalen
