#pragma once

#include <span>

#include "battle/engine/flow/battle_observer.h"
#include "battle/engine/game_master.h"

namespace orvalen {

// "ArenaStart" for a battle that begins with a draft, and "GameStart" for any other.
UserAction OpeningAction(const BattleSnapShot& battle);

// Whether a player could send the action now. The engine itself also takes the testers' shortcuts,
// a claimed win, a second start and potions that are not on offer.
bool IsPlayerAction(const BattleSnapShot& battle, const UserAction& act);

// Plays a reported battle again, as the server does before it pays. Throws, naming the action, when
// one is refused, is not a player's or comes after the player gave up.
// An observer hears what the battle reports, as a live one would.
GameMaster CheckBattle(const BattleSnapShot& origin, std::span<const UserAction> actions,
                       BattleObserver* observer = nullptr);

}  // namespace orvalen
