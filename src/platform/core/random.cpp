#include "platform/core/random.h"

#include <random>

namespace orvalen::Random {
namespace {

std::mt19937_64& Source() {
  thread_local std::mt19937_64 source(std::random_device{}());
  return source;
}

}  // namespace

int Range(int min, int max) {
  return max <= min ? min : std::uniform_int_distribution(min, max - 1)(Source());
}

float Range(float min, float max) {
  return min + (max - min) * Unit();
}

float Unit() {
  return static_cast<float>(Source()() >> 40) * 0x1p-24f;
}

void Seed(uint64_t seed) {
  Source().seed(seed);
}

}  // namespace orvalen::Random
