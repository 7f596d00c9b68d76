#pragma once

#include "campaign/device.h"
#include "data/battle/simple_rng.h"

namespace orvalen {

struct BattleOutcome {
  bool won = false;
  int turns = 0;
};

// Enters a story dungeon with the first helper that the entry panel offers, lets the game's
// automatic player fight it, and reports the end as the battle screen does: a win is claimed on the
// result screen, a loss is given up at the continue offer.
BattleOutcome FightDungeon(Device& device, int dungeonID, SimpleRNG& whim);

}  // namespace orvalen
