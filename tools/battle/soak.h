#pragma once

#include <functional>
#include <string>

#include "battle/engine/game_master.h"

namespace orvalen {

struct SoakResult {
  int actions = 0;
  // Stands for the whole final state, so that builds can be compared.
  uint64_t fingerprint = 0;
  // The accepted actions, which replay the battle.
  orvalen::Replay replay;
};

// Plays the battle of a seed with legal and illegal actions, checking the state after each. Throws
// at the first fault, naming the seed and the field. `watch` sees each answer.
SoakResult SoakBattle(int seed, const std::function<void(const GameMessage&)>& watch = {});

// The path of the first field in which two states differ, with both values; empty for none.
std::string FirstDifference(const BattleSnapShot& expected, const BattleSnapShot& actual);

}  // namespace orvalen
