/*
 * Offers helpers for amounts, the normal distribution, element numbers and random picks, and keeps
 * no state of its own. ShortAmount works in whole numbers throughout, which is what lets it cut
 * instead of round. The cumulative NORMDIST goes through Phi to the erf defined here, so its
 * results carry that approximation.
 */
#include "foundations/core/util.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "foundations/core/card_attribute.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"

namespace orvalen::Util {

bool IsNullOrEmptyOrNone(std::string_view text) {
  return text.empty() || EqualsIgnoreCase(text, "none");
}

std::string ShortAmount(int64_t amount, int fullDigits, int figures) {
  // Negating as unsigned also works for the lowest int64_t, whose size does not fit in an int64_t.
  const uint64_t size = amount < 0 ? 0 - static_cast<uint64_t>(amount) : amount;
  int digits = 1;
  for (uint64_t rest = size; rest >= 10; rest /= 10) {
    ++digits;
  }
  constexpr struct {
    uint64_t unit;
    char suffix;
  } kUnits[] = {{1'000'000'000, 'B'}, {1'000'000, 'M'}, {1'000, 'K'}};
  // The units run from large to small, so the first that fits is the largest.
  const auto unit = std::ranges::find_if(kUnits, [&](const auto& u) { return size >= u.unit; });
  if (digits <= fullDigits || unit == std::end(kUnits)) {
    return ToText(amount, "N0");
  }
  const uint64_t whole = size / unit->unit;
  std::string text = ToText(static_cast<int64_t>(whole), "N0");
  // The figures that the whole part leaves go after the point.
  int decimals = figures;
  for (uint64_t rest = whole; rest > 0 && decimals > 0; rest /= 10) {
    --decimals;
  }
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) {
    scale *= 10;
  }
  // For 1,234,567 to three figures, the whole part is 1 and the scale 100: 1,234,567 / 10,000 is
  // 123, and the remainder by 100 leaves 23, for "1.23M".
  std::string fraction = std::to_string(size / (unit->unit / scale) % scale);
  // Puts back the leading zeros that a number loses: 1,050,000 leaves 5, which must become "05"
  // for "1.05M".
  fraction.insert(0, static_cast<size_t>(decimals) - std::min<size_t>(fraction.size(), decimals),
                  '0');
  // With no decimals the fraction is a lone "0", which goes here too, and the point with it.
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (!fraction.empty()) {
    text += "." + fraction;
  }
  return (amount < 0 ? "-" : "") + text + unit->suffix;
}

int Fibonacci(int n) {
  int current = 0;
  int next = 1;
  for (int i = 0; i < n; ++i) {
    // The sum is formed from both old values before next is replaced. A count of 0 or less skips
    // the loop and gives 0, and 6 gives 8.
    current = std::exchange(next, WrappingAdd(current, next));
  }
  return current;
}

double NORMDIST(double x, double mean, double deviation, bool cumulative) {
  constexpr double kRootOfTwoPi = 2.5066282746310002;
  const double z = (x - mean) / deviation;
  return cumulative ? Phi(z) : std::exp(-z * z / 2) / (deviation * kRootOfTwoPi);
}

double Phi(double z) {
  return (1 + erf(z / std::numbers::sqrt2)) / 2;
}

double Phi(double z, double mu, double sigma) {
  return Phi((z - mu) / sigma);
}

// Not std::erf: the odds of rune composition were tuned with this approximation.
double erf(double z) {
  constexpr double kCoefficients[] = {0.17087277,  -0.82215223, 1.48851587, -1.13520398, 0.27886807,
                                      -0.18628806, 0.09678418,  0.37409196, 1.00002368};
  const double t = 1 / (1 + std::abs(z) / 2);
  double series = 0;
  for (const double coefficient : kCoefficients) {
    // Horner's scheme, from the highest power of t down. The constant term, -1.26551223, joins in
    // the exponent below.
    series = t * (coefficient + series);
  }
  const double tail = t * std::exp(-z * z - 1.26551223 + series);
  // The tail is worked out for the size of z, and the sign is restored by erf(-z) = -erf(z).
  return z >= 0 ? 1 - tail : tail - 1;
}

int GetAtb(std::string_view name) {
  // "Random" gives 4, one past Wild, so the result may not be a valid CardAttribute.
  return name == "Random" ? kCardAttributeCount : static_cast<int>(ParseEnum<CardAttribute>(name));
}

std::vector<int> GenerateDiffrentRandomNumbers(int min, int max, int cnt) {
  if (max < min) {
    throw Error("there are no numbers from {} up to {}", min, max);
  }
  std::vector<int> numbers(max - min);
  std::iota(numbers.begin(), numbers.end(), min);
  numbers = Randomize(std::move(numbers));
  // Cutting after the shuffle makes the kept numbers a random choice without repeats. Asking for 5
  // from min 1 and max 4 gives the three there are, and a negative count gives none.
  numbers.resize(std::clamp(cnt, 0, max - min));
  return numbers;
}

}  // namespace orvalen::Util
