/*
 * Turns label text into characters with an optional colour each. ParseMarkup keeps a stack of open
 * colours as it walks the bytes, and StripMarkup takes its code points from that same walk, so
 * both agree on what is a tag.
 */
#include "platform/ui/text/markup.h"

#include "platform/core/utf8.h"

namespace orvalen {
namespace {

constexpr std::string_view kEndTag = "[-]";

struct ColorTag {
  Color color;
  size_t length = 0;
};

std::optional<ColorTag> ColorTagAt(std::string_view text) {
  if (!text.starts_with('[')) {
    return std::nullopt;
  }
  // The closing bracket must stand at index 7 or 9, so "[FF0000]" gives a length of 8, brackets
  // included. When the digits are no colour, the bracket is read as an ordinary character.
  for (const size_t digits : {6U, 8U}) {
    if (text.size() > digits + 1 && text[digits + 1] == ']') {
      if (const auto color = Color::TryParse("#" + std::string(text.substr(1, digits)))) {
        return ColorTag{*color, digits + 2};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<MarkedChar> ParseMarkup(std::string_view text) {
  std::vector<MarkedChar> characters;
  std::vector<Color> open;
  for (size_t position = 0; position < text.size();) {
    const std::string_view rest = text.substr(position);
    if (rest.starts_with(kEndTag)) {
      position += kEndTag.size();
      // An end tag with no colour open is still swallowed, so it never shows.
      if (!open.empty()) {
        open.pop_back();
      }
    } else if (const auto tag = ColorTagAt(rest)) {
      position += tag->length;
      open.push_back(tag->color);
    } else {
      const char32_t code = NextCodePoint(text, position);
      characters.push_back({code, open.empty() ? std::nullopt : std::optional(open.back())});
    }
  }
  return characters;
}

std::vector<MarkedChar> WithoutMarkup(std::string_view text) {
  std::vector<MarkedChar> characters;
  for (const char32_t code : DecodeUtf8(text)) {
    characters.push_back({code, std::nullopt});
  }
  return characters;
}

std::string StripMarkup(std::string_view text) {
  std::string plain;
  for (const MarkedChar& character : ParseMarkup(text)) {
    AppendUtf8(plain, character.code);
  }
  return plain;
}

}  // namespace orvalen
