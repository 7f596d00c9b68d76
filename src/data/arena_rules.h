#pragma once

#include <vector>

#include "data/general_reward.h"

namespace orvalen {

struct UserInfo;

// Who may enter the arena, which of its dungeons comes next, and what its stages pay. The entry
// popups, the badges and the server all ask here.
namespace ArenaRules {

// The festival arena, which is entered for free and has a single dungeon.
inline constexpr int kEventChapterID = 84;
inline constexpr int kEventDungeonID = 541;

// Whether the player has reached the arena, and it is not switched off.
bool IsOpen(const UserInfo& user);
// The arenas take turns: the first arena chapter's dungeons, by the number of runs so far.
int NextDungeon(const UserInfo& user);
// The entry that an advertisement would pay for is there once a server day.
bool AdEntryAvailable(const UserInfo& user);
// One reward for each stage of the dungeon, in stage order.
std::vector<GeneralReward> StageRewards(int dungeonID);

}  // namespace ArenaRules
}  // namespace orvalen
