#pragma once

#include <cstdint>

// The cosmetic random source, one per thread. Battle rules never draw from it.
#include "platform/core/math.h"

namespace orvalen::Random {

// From min up to but not including max. An empty range gives min.
int Range(int min, int max);
float Range(float min, float max);
// From 0 up to but not including 1.
float Unit();

// Evenly spread within a radius of 1.
Vec2 InUnitCircle();
Vec3 InUnitSphere();
// Makes this thread's draws repeatable.
void Seed(uint64_t seed);

}  // namespace orvalen::Random
