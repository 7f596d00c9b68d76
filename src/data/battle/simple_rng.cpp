/*
 * Steps two 32-bit multiply-with-carry words and scales their joined value into fractions and
 * ranges. GetUint advances both words once for each draw, so equal words followed by the same
 * calls give the same sequence.
 */
#include "data/battle/simple_rng.h"

#include <chrono>

#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(SimpleRNG, FIELD(m_w), FIELD(m_z));

namespace {

constexpr int kSteps = 10001;

}  // namespace

// A zero argument keeps the old word, since a word of zero would stay zero at every step.
void SimpleRNG::SetSeed(uint32_t u, uint32_t v) {
  if (u != 0) {
    m_w = u;
  }
  if (v != 0) {
    m_z = v;
  }
}

void SimpleRNG::SetSeedFromSystemTime() {
  // A file time counts tenths of a microsecond since 1601.
  using Ticks = std::chrono::duration<uint64_t, std::ratio<1, 10'000'000>>;
  constexpr uint64_t kTicksBefore1970 = 116'444'736'000'000'000;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const uint64_t time = std::chrono::duration_cast<Ticks>(now).count() + kTicksBefore1970;
  SetSeed(static_cast<uint32_t>(time >> 16), static_cast<uint32_t>(time));
}

uint32_t SimpleRNG::GetUint() {
  m_z = 36969 * (m_z & 0xFFFF) + (m_z >> 16);
  m_w = 18000 * (m_w & 0xFFFF) + (m_w >> 16);
  return (m_z << 16) + m_w;
}

double SimpleRNG::GetUniform() {
  return (GetUint() + 1.0) * 2.328306435454494e-10;
}

// Gives 0 to 10000 inclusive, hence the divisor 10001: in Range(0, 3) the highest draw gives 30000
// / 10001 = 2, never 3.
int SimpleRNG::GetZeroToMann() {
  return static_cast<int>(GetUint() / 429496);
}

int SimpleRNG::Range(int min, int max) {
  return WrappingMultiply(GetZeroToMann(), max - min) / kSteps + min;
}

double SimpleRNG::Fraction() {
  return GetZeroToMann() / static_cast<double>(kSteps);
}

}  // namespace orvalen
