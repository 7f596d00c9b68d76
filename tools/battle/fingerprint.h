#pragma once

#include <cstdint>

#include "battle/engine/game_master.h"

// Digests that stand for a battle's state and for what it told the screen, so that builds and
// versions of the engine can be compared. They hash nothing through the standard library, whose
// hashes differ from one library to the next.
namespace orvalen {

// Throws at a number that is not finite, naming its field.
uint64_t StateDigest(const BattleSnapShot& battle);

// The types, numbers, cards, targets and parameters of a whole tree, but not its run-wide ids.
uint64_t MessageDigest(const GameMessage& tree);

}  // namespace orvalen
