#include "foundations/core/util.h"

#include <cmath>
#include <numbers>
#include <numeric>

#include "foundations/core/card_attribute.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"

namespace orvalen::Util {

bool IsNullOrEmptyOrNone(std::string_view text) {
  return text.empty() || EqualsIgnoreCase(text, "none");
}

int Fibonacci(int n) {
  int current = 0;
  int next = 1;
  for (int i = 0; i < n; ++i) {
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
    series = t * (coefficient + series);
  }
  const double tail = t * std::exp(-z * z - 1.26551223 + series);
  return z >= 0 ? 1 - tail : tail - 1;
}

int GetAtb(std::string_view name) {
  return name == "Random" ? kCardAttributeCount : static_cast<int>(ParseEnum<CardAttribute>(name));
}

std::vector<int> GenerateDiffrentRandomNumbers(int min, int max, int cnt) {
  if (max < min) {
    throw Error("there are no numbers from {} up to {}", min, max);
  }
  std::vector<int> numbers(max - min);
  std::iota(numbers.begin(), numbers.end(), min);
  numbers = Randomize(std::move(numbers));
  numbers.resize(std::clamp(cnt, 0, max - min));
  return numbers;
}

}  // namespace orvalen::Util
