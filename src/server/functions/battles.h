#pragma once

#include <any>
#include <functional>
#include <string_view>

#include "battle/engine/game_master.h"
#include "server/call.h"

// What the battles of all modes have in common.
namespace orvalen::Battles {

// Checks the client's versions and deck, and drops any battle that was left open. Returns the seed
// of the new one, for BattleSetup.
int Prepare(Call& call);
// Keeps the start state of the battle that BattleSetup has put into the player.
void Open(Call& call);

// Plays the actions of an end call again, beside the lock, for Settle.
std::any PlayAgain(const Player& player, const Dict& parameters);

// Ends the open battle of that mode. Unless the player gave up or lost, its actions are played
// again, and `pay` is given the result, which is a win. A loss goes to `lost`, with the battle as
// far as its actions could be played, or null. A repeated call gets the same answer, and no more.
void Settle(Call& call, std::string_view mode, const std::function<void(const GameMaster&)>& pay,
            const std::function<void(const GameMaster*)>& lost = {});
// The same for a mode that pays what a battle did however it ended: its actions are always played
// again, and must hold up, whatever the end call says of a win.
void SettleRun(Call& call, std::string_view mode,
               const std::function<void(const GameMaster&)>& pay);

// Pays the items that the side took, but not those for quests, and the points of its helper.
void PayLoot(Call& call, const BattleUser& side);

}  // namespace orvalen::Battles
