#pragma once

#include "server/call.h"

// The bosses that players summon and fight together, kept in the store that they all share.
namespace orvalen::RaidBooks {

// A boss of the season at the level's health, summoned now, unsaved.
UserRaid Summon(const UserInfo& owner, int monsterID, const MasterRaid& row, DateTime now);
// The participant's record as it stands, with their name, level and card brought up to date.
UserRaidRecord RecordOf(Call& call, const UserRaid& raid, const UserInfo& participant);

// The residents summon a boss now and then, and fight every running raid, so that no player's list
// is empty and no raid is fought alone. They deal their blows without playing a battle.
void CatchUpResidents(Call& call);

}  // namespace orvalen::RaidBooks
