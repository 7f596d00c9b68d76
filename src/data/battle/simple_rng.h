#pragma once

#include <cstdint>

namespace orvalen {

// The multiply-with-carry source of all chance in a battle. Its two words are saved with the
// battle.
struct SimpleRNG {
  uint32_t m_w = 521288629;
  uint32_t m_z = 362436069;

  void SetSeed(uint32_t u) { m_w = u; }
  void SetSeed(uint32_t u, uint32_t v);
  void SetSeedFromSystemTime();

  uint32_t GetUint();
  double GetUniform();
  int GetZeroToMann();

  // From min up to, but without, max. Takes one step even when the range is empty.
  int Range(int min, int max);
  // From 0 up to, but without, 1.
  double Fraction();
};

}  // namespace orvalen
