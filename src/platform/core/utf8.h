#pragma once

#include <string>
#include <string_view>

namespace orvalen {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the character at `position` and moves past it. A malformed byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& position);
void AppendUtf8(std::string& text, char32_t codePoint);

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view codePoints);
size_t CountCodePoints(std::string_view text);

}  // namespace orvalen
