#pragma once

#include "data/battle/battle_user.h"
#include "server/call.h"

// The wanted posters: one at a time, in turn, each for its number of days.
namespace orvalen::WantedPosters {

// Puts up the next poster when the player has none or theirs has ended. Returns the ID of the
// current one, or -1 when no poster is enabled.
int Hang(Call& call);
// Counts the current poster's items among those that the side took in the battle.
void CountDrops(Call& call, const BattleUser& side);

}  // namespace orvalen::WantedPosters
