#pragma once

#include <string_view>

#include "battle/engine/game_master.h"
#include "data/player/user_info.h"

// Players, battles and moves made up from a seed and the tables in force.
namespace orvalen {

inline constexpr std::string_view kAllModes[] = {BattleMode::kNormal,     BattleMode::kArena,
                                                 BattleMode::kMine,       BattleMode::kRaid,
                                                 BattleMode::kDoctorsLab, BattleMode::kTrueClear};

SimpleRNG Dice(int seed);
// With a full deck of any cards, runes, master skills, quests and perhaps a friend's card.
UserInfo RandomPlayer(SimpleRNG& dice);
void PrepareRandomBattle(UserInfo& player, std::string_view mode, SimpleRNG& dice);

// A move that the screen could offer now.
UserAction RandomMove(const BattleSnapShot& battle, SimpleRNG& dice);
// Any action with any numbers, most of which the engine must refuse.
UserAction RandomNonsense(const BattleSnapShot& battle, SimpleRNG& dice);

// Plays a battle from its opening to its end as a sensible player would.
void PlayOut(GameMaster& master, SimpleRNG& dice);

}  // namespace orvalen
