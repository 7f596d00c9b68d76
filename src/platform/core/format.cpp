/*
 * Fills the holes of a text and shows single values by a picture. FormatList hands each hole to
 * ToText, which chooses by the kind of value. A number with a picture, hexadecimal aside, becomes
 * a Decimal, a standard picture is spelled out as a custom one, and a Section lays out the digits,
 * so integers and reals share one way of rounding. An Error on the way is thrown again with the
 * whole text.
 */
#include "platform/core/format.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/core/utf8.h"

namespace orvalen {
namespace {

constexpr size_t kNotFound = std::string_view::npos;
constexpr int kMaxWidth = 999;

// A number as decimal digits, so that 2.675 rounds as it reads and not as it is stored.
struct Decimal {
  bool negative = false;
  std::string digits;  // Without zeros at either end; none for zero.
  // May lie outside the digits: "2675" with 1 is 2.675, "12" with 4 is 1200, and "5" with -1 is
  // 0.05.
  int point = 0;       // How many digits stand before the decimal point.

  // Reads what fmt writes: [-]digits[.digits][e+exponent].
  static Decimal Parse(std::string_view text) {
    Decimal number{.negative = text.starts_with('-')};
    text.remove_prefix(number.negative ? 1 : 0);
    const size_t exponent = text.find('e');
    const std::string_view mantissa = text.substr(0, exponent);
    number.digits = ReplaceAll(mantissa, ".", "");
    // Without a dot the point stands after the last digit. "1.20e+03" gives "120" and 1, the
    // exponent makes that 4, and trimming leaves "12" with 4, which is 1200.
    number.point = static_cast<int>(std::min(mantissa.find('.'), mantissa.size()));
    number.point += exponent == kNotFound ? 0 : ParseInt(text.substr(exponent + 1));
    number.TrimZeros();
    return number;
  }

  bool IsZero() const { return digits.empty(); }
  int FractionLength() const {
    return IsZero() ? 0 : std::max(0, static_cast<int>(digits.size()) - point);
  }
  // Places outside the stored digits read as zero, which brings back the zeros that were trimmed.
  char DigitAt(int position) const {
    return position >= 0 && position < std::ssize(digits) ? digits[position] : '0';
  }

  void TrimZeros() {
    const size_t leading = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, leading);
    // For zero, npos + 1 wraps round to 0 and the string is emptied.
    digits.erase(digits.find_last_not_of('0') + 1);
    point -= static_cast<int>(leading);
  }

  void Round(int decimals) {
    // How many digits stay. It is negative when the number starts well beyond the last wanted
    // place; DigitAt then gives 0 and the result is zero.
    const int kept = point + decimals;
    if (kept >= std::ssize(digits)) {
      return;
    }
    const bool up = DigitAt(kept) >= '5';
    digits.resize(std::max(kept, 0));
    if (up) {
      // Nines at the end would carry, so they are dropped and the digit before them goes up. 9.99
      // to one decimal keeps "99", which empties; "0" with the point moved to 2 becomes "1", which
      // is 10.
      digits.erase(digits.find_last_not_of('9') + 1);
      if (digits.empty()) {
        digits = "0";
        ++point;
      }
      ++digits.back();
    }
    TrimZeros();
  }
};

// One section of a picture: literal text, a run of digit places, and more literal text.
struct Section {
  // Both views point into the constructor's text, which must outlive the section.
  std::string_view prefix;
  std::string_view suffix;
  bool hasPlaces = false;
  bool grouped = false;
  bool percent = false;
  int minWhole = 0;
  int minDecimals = 0;
  int maxDecimals = 0;

  explicit Section(std::string_view text) : prefix(text), percent(Contains(text, "%")) {
    size_t first = text.find_first_of("0#");
    if (first == kNotFound) {
      return;
    }
    // A dot right before the first place belongs to the places, so ".00" has decimals and no whole
    // part.
    first -= first > 0 && text[first - 1] == '.' ? 1 : 0;
    const size_t end = std::min(text.find_first_not_of("0#.,", first), text.size());
    const std::string_view places = text.substr(first, end - first);
    const size_t dot = std::min(places.find('.'), places.size());
    const std::string whole = ReplaceAll(places.substr(0, dot), ",", "");
    const std::string_view fraction = places.substr(std::min(dot + 1, places.size()));
    prefix = text.substr(0, first);
    suffix = text.substr(end);
    hasPlaces = true;
    // The commas were taken out of `whole`, so a difference in length means there were some.
    // "#,0.0#" is grouped, with at least one whole digit and one or two decimals.
    grouped = whole.size() != dot;
    minWhole = static_cast<int>(whole.size() - std::min(whole.find('0'), whole.size()));
    minDecimals = static_cast<int>(fraction.rfind('0') + 1);
    maxDecimals = static_cast<int>(fraction.size());
  }

  Decimal Rounded(Decimal number) const {
    // Moving the point two places multiplies by a hundred. Show calls this itself, so it must get
    // the number unrounded, or a percentage would be multiplied twice.
    number.point += percent ? 2 : 0;
    number.Round(maxDecimals);
    return number;
  }

  // Without a sign.
  std::string Show(const Decimal& exact) const {
    const Decimal number = Rounded(exact);
    std::string text(prefix);
    if (!hasPlaces) {
      return text;
    }
    // `left` counts the whole places still to write. For 1234, grouped, the comma follows the
    // digit at left = 4, giving "1,234"; 7 with "000" starts at 3 and gives "007".
    for (int left = std::max(number.IsZero() ? 0 : number.point, minWhole); left > 0; --left) {
      text += number.DigitAt(number.point - left);
      text += grouped && left > 1 && left % 3 == 1 ? "," : "";
    }
    const int decimals = std::max(number.FractionLength(), minDecimals);
    text += decimals > 0 ? "." : "";
    for (int i = 0; i < decimals; ++i) {
      text += number.DigitAt(number.point + i);
    }
    return text.append(suffix);
  }
};

// A section that is absent or empty falls back on the first.
std::string ShowWithPicture(const Decimal& number, std::string_view picture) {
  std::vector<std::string> sections = Split(picture, ';');
  // Missing sections become empty ones, and those past the third are dropped.
  sections.resize(3);
  const bool ownNegative = number.negative && !sections[1].empty();
  const Section section(sections[ownNegative ? 1 : 0]);
  // Tested after rounding, so -0.04 with "0.0" shows "0.0" and no minus.
  if (section.Rounded(number).IsZero()) {
    return Section(sections[sections[2].empty() ? 0 : 2]).Show(Decimal());
  }
  return (number.negative && !ownNegative ? "-" : "") + section.Show(number);
}

// The count of a standard picture such as D2, or nothing when the picture is a custom one.
std::optional<int> StandardCount(std::string_view picture, int otherwise) {
  // The picture must not be empty; ShowReal and ShowInteger return before that. The first
  // character is not checked, so "00" passes as a count too, and ExpandStandardPicture gives it
  // back unchanged.
  if (picture.size() > 3 || picture.find_first_not_of("0123456789", 1) != kNotFound) {
    return std::nullopt;
  }
  return picture.size() == 1 ? otherwise : ParseInt(picture.substr(1));
}

std::string ExpandStandardPicture(std::string_view picture) {
  const char letter = ToUpper(picture.substr(0, 1))[0];
  const std::optional<int> count = StandardCount(picture, letter == 'D' ? 1 : 2);
  if (!count) {
    return std::string(picture);
  }
  const std::string zeros(*count, '0');
  switch (letter) {
    case 'D':
      return *count > 0 ? zeros : "0";
    case 'F':
      // F0 becomes "0.", which shows no dot, because Show writes one only before decimals.
      return "0." + zeros;
    case 'N':
      return "#,0." + zeros;
    case 'P':
      return "#,0." + zeros + " %";
    default:
      return std::string(picture);
  }
}

template <class Real>
std::string ShowReal(Real number, std::string_view picture) {
  if (!std::isfinite(number)) {
    return std::isnan(number) ? "NaN" : number > 0 ? "Infinity" : "-Infinity";
  }
  if (picture.empty()) {
    return number == 0 ? "0" : ToUpper(fmt::format("{}", number));
  }
  // Only the digits that the type is sure of, so that noise in the last bits does not tip a half.
  constexpr int kDecimals = std::is_same_v<Real, float> ? 6 : 14;
  // 2.675 is stored a little lower but printed as 2.67500000000000e+00, so F2 gives 2.68.
  return ShowWithPicture(Decimal::Parse(fmt::format("{:.{}e}", number, kDecimals)),
                         ExpandStandardPicture(picture));
}

std::string ShowInteger(int64_t number, std::string_view picture) {
  if (picture.empty()) {
    return std::to_string(number);
  }
  if (const std::optional<int> count = StandardCount(picture, 1);
      count && Contains("xX", picture.substr(0, 1))) {
    const std::string hex = fmt::format("{:0{}x}", number, std::max(*count, 1));
    return picture[0] == 'X' ? ToUpper(hex) : hex;
  }
  return ShowWithPicture(Decimal::Parse(std::to_string(number)), ExpandStandardPicture(picture));
}

// `hole` is what stands between the braces.
std::string FillHole(std::string_view hole, std::span<const FormatArg> args) {
  const size_t colon = hole.find(':');
  // Only the part before the colon is split, so the comma in {0:#,0} is not taken for a width.
  const std::vector<std::string> numbers = Split(hole.substr(0, colon), ',');
  const std::optional<int> index = TryParseInt(numbers[0]);
  const std::optional<int> width = numbers.size() > 1 ? TryParseInt(numbers[1]) : 0;
  if (!index || !width || numbers.size() > 2 || *width < -kMaxWidth || *width > kMaxWidth) {
    throw Error("{{{}}} is malformed", hole);
  }
  if (*index < 0 || *index >= std::ssize(args)) {
    throw Error("{{{}}} has no argument", hole);
  }
  const std::string text = ToText(args[*index], colon == kNotFound ? "" : hole.substr(colon + 1));
  // Width counts code points, not bytes, and a longer text is not cut. "ab" with -6 gets four
  // spaces after it, with 6 four before.
  const std::string padding(std::max(0, std::abs(*width) - static_cast<int>(CountCodePoints(text))),
                            ' ');
  return *width < 0 ? text + padding : padding + text;
}

std::string FillHoles(std::string_view text, std::span<const FormatArg> args) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{' && text[i] != '}') {
      result += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == text[i]) {
      result += text[i++];
    } else if (const size_t end = text.find('}', i); end != kNotFound && end != i) {
      result += FillHole(text.substr(i + 1, end - i - 1), args);
      i = end;
    } else {
      throw Error("a brace stands alone");
    }
  }
  return result;
}

}  // namespace

std::string ToText(const FormatArg& arg, std::string_view picture) {
  // The float goes first, since std::get<Value> throws while the variant holds one.
  if (const float* number = std::get_if<float>(&arg.value)) {
    return ShowReal(*number, picture);
  }
  const Value& value = std::get<Value>(arg.value);
  switch (value.kind()) {
    case Value::Kind::Null:
      return "";
    case Value::Kind::Bool:
      return value.ToBool() ? "True" : "False";
    case Value::Kind::Integer:
      return ShowInteger(value.ToInt64(), picture);
    case Value::Kind::Real:
      return ShowReal(value.ToDouble(), picture);
    case Value::Kind::DateTime:
      return value.ToDateTime().ToString(picture);
    default:
      return value.AsText();
  }
}

std::string FormatList(std::string_view text, std::span<const FormatArg> args) {
  try {
    return FillHoles(text, args);
  } catch (const Error& error) {
    throw Error("cannot format \"{}\": {}", text, error.what());
  }
}

}  // namespace orvalen
