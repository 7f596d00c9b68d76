#pragma once

#include <string>

#include "battle/engine/sim/popups.h"
#include "campaign/device.h"
#include "data/battle/simple_rng.h"

namespace orvalen {

struct BattleOutcome {
  bool won = false;
  int turns = 0;
};

// How a mode's entry screen starts its battle, and the end call that the battle screen makes.
struct BattleEntry {
  std::string start;
  Dict parameters;
  std::string end;
};

// Starts a battle as the entry screen does, lets the game's automatic player fight it, answering
// the battle's questions as a careful player would, and reports the end as the battle screen does:
// a win is claimed, and a loss is given up without a continue.
BattleOutcome Fight(Device& device, const BattleEntry& entry, SimpleRNG& whim);

// A story dungeon, with the first helper that the entry panel offers.
BattleEntry DungeonEntry(Device& device, int dungeonID);

// The strongest card of the draft, the rarer of two potions, and another arena stage only while
// half the health is left, since a death there loses every stage's prize.
Simulator::Answers CarefulAnswers();

}  // namespace orvalen
