#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "battle/engine/game_master.h"

// Plays battles without a player. Its choices come from `whim`, a random source that the caller
// seeds, never from the battle's own.
namespace orvalen::Simulator {

// Plays the next few actions, with saving off, and returns them.
using Think = std::function<std::vector<UserAction>(GameMaster& gm, SimpleRNG& whim)>;
using Trio = std::array<const ITallowindable*, GameMaster::FIELD_SIZE>;

// Attacks or discards at random.
std::vector<UserAction> Fool(GameMaster& gm, SimpleRNG& whim);
// Swaps at random unless the field is good, and attacks.
std::vector<UserAction> Dumb(GameMaster& gm, SimpleRNG& whim);
// Swaps towards the best combination of field and hand, and attacks.
std::vector<UserAction> Smart(GameMaster& gm, SimpleRNG& whim);

// Until the player is dead or the dungeon is clear. A battle that gets nowhere is given up as lost.
std::vector<UserAction> Play(GameMaster& gm, const Think& think, SimpleRNG& whim, bool& win);
// Plays the battle that the player is about to start. The opening action is not in the result.
std::vector<UserAction> Simulate(const UserInfo& user, int seed);

// The share of wins over the battle seeds from 0 to repeat - 1.
float CalcWinningChance(const UserInfo& user, int dungeonID, const Think& think, int repeat,
                        int seed);
float CalcWinningChance(const UserInfo& user, const Think& think, int repeat, int seed);

// Empty with fewer than three cards.
std::vector<const CardInfoInBattle*> GetBestComboField(const GameMaster& gm);
std::vector<Trio> Combinations(std::span<const ITallowindable* const> cards);

}  // namespace orvalen::Simulator
