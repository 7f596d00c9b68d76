/*
 * Turns colour text into four float channels and back. TryParse takes a name in any case, or hex
 * digits after '#', and both end in ParseHex. Reading a value throws where TryParse gives nothing;
 * writing one emits '#' and eight digits, which TryParse accepts again.
 */
#include "platform/core/color.h"

#include <charconv>

#include "platform/core/numeric.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

constexpr std::pair<std::string_view, std::string_view> kNamedColors[] = {
    {"aqua", "00FFFF"},    {"black", "000000"},    {"blue", "0000FF"},      {"brown", "A52A2A"},
    {"cyan", "00FFFF"},    {"darkblue", "00008B"}, {"fuchsia", "FF00FF"},   {"gray", "808080"},
    {"green", "008000"},   {"grey", "808080"},     {"lightblue", "ADD8E6"}, {"lime", "00FF00"},
    {"magenta", "FF00FF"}, {"maroon", "800000"},   {"navy", "000080"},      {"olive", "808000"},
    {"orange", "FFA500"},  {"purple", "800080"},   {"red", "FF0000"},       {"silver", "C0C0C0"},
    {"teal", "008080"},    {"white", "FFFFFF"},    {"yellow", "FFFF00"}};

std::optional<Color> ParseHex(std::string_view digits) {
  // Up to four digits are one per channel, more are two: "F80" has three channels, five digits
  // make only two and are refused, and seven leave a remainder.
  const size_t width = digits.size() <= 4 ? 1 : 2;
  const size_t channelCount = digits.size() / width;
  if (channelCount < 3 || channelCount > 4 || digits.size() % width != 0) {
    return std::nullopt;
  }
  // Alpha stays 1 when only three channels are given.
  float channels[] = {1, 1, 1, 1};
  for (size_t i = 0; i < channelCount; ++i) {
    const std::string_view part = digits.substr(i * width, width);
    unsigned level = 0;
    // Parsing stops at the first character that is not a hex digit, short of the part's end.
    if (std::from_chars(part.begin(), part.end(), level, 16).ptr != part.end()) {
      return std::nullopt;
    }
    // One digit equals itself doubled: 8/15 is 136/255, so "8" means "88".
    channels[i] = static_cast<float>(level) / (width == 1 ? 15.0f : 255.0f);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

int ToByte(float channel) {
  // Clamping keeps a channel outside 0 to 1 within two hex digits; 0.5 gives 127.5, which rounds
  // to the even 128.
  return std::clamp(RoundHalfEvenToInt(channel * 255.0f), 0, 255);
}

}  // namespace

std::optional<Color> Color::TryParse(std::string_view text) {
  if (text.starts_with('#')) {
    return ParseHex(text.substr(1));
  }
  for (const auto& [name, digits] : kNamedColors) {
    if (EqualsIgnoreCase(text, name)) {
      return ParseHex(digits);
    }
  }
  return std::nullopt;
}

std::string Color::ToHex() const {
  return fmt::format("{:02X}{:02X}{:02X}", ToByte(r), ToByte(g), ToByte(b));
}

std::string Color::ToHexWithAlpha() const {
  return fmt::format("{}{:02X}", ToHex(), ToByte(a));
}

template <>
void LeafType<Color>::Read(void* target, const Value& value, ReadRules) const {
  const std::optional<Color> color = Color::TryParse(value.AsText());
  if (!color) {
    throw Error("\"{}\" is not a colour", value.AsText());
  }
  As(target) = *color;
}

template <>
void LeafType<Color>::Write(const void* source, ValueWriter& writer) const {
  writer.WriteText("#" + As(source).ToHexWithAlpha());
}

}  // namespace orvalen
