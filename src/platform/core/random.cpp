/*
 * Draws come from the calling thread's own engine, which starts from a random seed on first use.
 */
#include "platform/core/random.h"

#include <random>

namespace orvalen::Random {
namespace {

std::mt19937_64& Source() {
  thread_local std::mt19937_64 source(std::random_device{}());
  return source;
}

template <class Point>
Point WithinUnitRadius() {
  Point point;
  // Draws from the enclosing square or cube until a point falls within the radius; scaling outside
  // points inwards would spoil the even spread.
  do {
    for (int axis = 0; axis < Point::length(); ++axis) {
      point[axis] = Range(-1.0f, 1.0f);
    }
  } while (glm::length(point) > 1);
  return point;
}

}  // namespace

int Range(int min, int max) {
  // The distribution includes both its ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  return max <= min ? min : std::uniform_int_distribution(min, max - 1)(Source());
}

float Range(float min, float max) {
  return min + (max - min) * Unit();
}

float Unit() {
  // Keeps the top 24 bits, which a float holds exactly, so the largest result stays below 1
  // instead of rounding up to it.
  return static_cast<float>(Source()() >> 40) * 0x1p-24f;
}

Vec2 InUnitCircle() {
  return WithinUnitRadius<Vec2>();
}

Vec3 InUnitSphere() {
  return WithinUnitRadius<Vec3>();
}

void Seed(uint64_t seed) {
  Source().seed(seed);
}

}  // namespace orvalen::Random
