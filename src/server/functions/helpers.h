#pragma once

#include "server/call.h"

// Other players lend their representative card for a battle.
namespace orvalen::Helpers {

// Profiles of players of about the caller's level, who are not their friends.
List Recommend(Call& call);

// Puts the card of the player that "FriendInfoID" names into the caller's next battle. A friend's
// card then has to rest. Both players earn friend points.
void Borrow(Call& call);

}  // namespace orvalen::Helpers
