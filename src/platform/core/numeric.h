#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace orvalen {

// Conversions from reals that are defined for every input: NaN gives 0, and a value beyond the
// range gives the nearest end of it.

template <class Int>
Int TruncateTo(double value) {
  using Limits = std::numeric_limits<Int>;
  if (std::isnan(value)) {
    return 0;
  }
  if (value <= static_cast<double>(Limits::min())) {
    return Limits::min();
  }
  if (value >= static_cast<double>(Limits::max())) {
    return Limits::max();
  }
  return static_cast<Int>(value);
}

inline double RoundHalfEven(double value) {
  return std::nearbyint(value);
}
inline double RoundHalfAway(double value) {
  return std::round(value);
}

inline int TruncateToInt(double value) {
  return TruncateTo<int>(value);
}
inline int FloorToInt(double value) {
  return TruncateToInt(std::floor(value));
}
inline int CeilToInt(double value) {
  return TruncateToInt(std::ceil(value));
}
inline int RoundHalfEvenToInt(double value) {
  return TruncateToInt(RoundHalfEven(value));
}
inline int RoundHalfAwayToInt(double value) {
  return TruncateToInt(RoundHalfAway(value));
}

// 32-bit arithmetic that wraps round instead of overflowing.
inline int WrappingAdd(int a, int b) {
  return static_cast<int>(int64_t{a} + b);
}
inline int WrappingMultiply(int a, int b) {
  return static_cast<int>(int64_t{a} * b);
}

}  // namespace orvalen
