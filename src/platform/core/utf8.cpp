/*
 * Converts between UTF-8 bytes and code points. Decoding reads one sequence at a time and encoding
 * appends one code point at a time. Both put U+FFFD in place of what is not a character, so bad
 * input yields replacements and not a failure.
 */
#include "platform/core/utf8.h"

#include <bit>

namespace orvalen {
namespace {

// The smallest character that needs a sequence of each length.
constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};

bool IsCharacter(char32_t codePoint) {
  return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

}  // namespace

// `position` must be less than the size of the text.
char32_t NextCodePoint(std::string_view text, size_t& position) {
  const auto lead = static_cast<unsigned char>(text[position++]);
  const size_t length = std::countl_one(lead);
  if (length == 0) {
    return lead;
  }
  // Only the lead byte has been passed here, and that stays so on failure: E2 82 41 reads as
  // U+FFFD, U+FFFD, 'A'.
  if (length == 1 || length > 4 || position + length - 1 > text.size()) {
    return kReplacementCharacter;
  }
  char32_t codePoint = lead & (0x7F >> length);
  for (const char next : text.substr(position, length - 1)) {
    if ((next & 0xC0) != 0x80) {
      return kReplacementCharacter;
    }
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  // Turns away overlong forms, such as C0 80 for zero, and surrogates.
  if (codePoint < kSmallest[length] || !IsCharacter(codePoint)) {
    return kReplacementCharacter;
  }
  position += length - 1;
  return codePoint;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  codePoint = IsCharacter(codePoint) ? codePoint : kReplacementCharacter;
  if (codePoint < kSmallest[2]) {
    text += static_cast<char>(codePoint);
    return;
  }
  const int length = codePoint < kSmallest[3] ? 2 : codePoint < kSmallest[4] ? 3 : 4;
  // For U+20AC the length is 3. The low byte of 0xFF00 >> 3 is E0, which gives E2, and the loop
  // adds 82 and AC.
  text += static_cast<char>(0xFF00 >> length | codePoint >> 6 * (length - 1));
  for (int shift = 6 * (length - 2); shift >= 0; shift -= 6) {
    text += static_cast<char>(0x80 | (codePoint >> shift & 0x3F));
  }
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string codePoints;
  for (size_t position = 0; position < text.size();) {
    codePoints += NextCodePoint(text, position);
  }
  return codePoints;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string text;
  for (const char32_t codePoint : codePoints) {
    AppendUtf8(text, codePoint);
  }
  return text;
}

size_t CountCodePoints(std::string_view text) {
  return DecodeUtf8(text).size();
}

}  // namespace orvalen
