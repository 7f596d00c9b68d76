/*
 * Copies the text piece by piece and puts one of two forms in place of each marker in the table.
 * The choice depends on the last character before the marker in the source text, not in the result
 * built so far.
 */
#include "foundations/text/korean.h"

#include <algorithm>

#include "platform/core/utf8.h"

namespace orvalen::Korean {
namespace {

struct Josa {
  std::string_view marker;
  std::string_view afterConsonant;
  std::string_view afterVowel;
};

constexpr Josa kJosas[] = {
    {"(이)가", "이", "가"},   {"(와)과", "과", "와"},   {"(을)를", "을", "를"},
    {"(은)는", "은", "는"},   {"(아)야", "아", "야"},   {"(이)여", "이여", "여"},
    {"(으)로", "으로", "로"}, {"(이)라", "이라", "라"},
};

constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;
constexpr char32_t kFinalConsonants = 28;
constexpr char32_t kRieul = 8;

bool TakesConsonantForm(const Josa& josa, std::string_view before) {
  if (before.empty()) {
    return true;
  }
  const char32_t last = DecodeUtf8(before).back();
  if (last < kFirstSyllable || last > kLastSyllable) {
    // Latin letters, digits and other characters outside the Hangul syllables take the vowel form.
    return false;
  }
  // Each run of 28 syllables shares its first sounds and differs in the final consonant, 0 being
  // none. For "울", 0xC6B8 - 0xAC00 = 6840 and 6840 % 28 = 8, so "서울(이)가" gives "서울이" but "서울(으)로"
  // gives "서울로".
  const char32_t consonant = (last - kFirstSyllable) % kFinalConsonants;
  return consonant > 0 && !(consonant == kRieul && josa.afterVowel == "로");
}

}  // namespace

std::string ReplaceJosa(std::string_view text) {
  std::string result;
  for (size_t position = 0; position < text.size();) {
    const auto josa = std::ranges::find_if(
        kJosas, [&](const Josa& each) { return text.substr(position).starts_with(each.marker); });
    if (josa == std::end(kJosas)) {
      // Copying single bytes cannot split a match, as a marker starts with "(", which never occurs
      // inside a multi-byte UTF-8 character.
      result += text[position++];
    } else {
      result += TakesConsonantForm(*josa, text.substr(0, position)) ? josa->afterConsonant
                                                                    : josa->afterVowel;
      position += josa->marker.size();
    }
  }
  return result;
}

}  // namespace orvalen::Korean
