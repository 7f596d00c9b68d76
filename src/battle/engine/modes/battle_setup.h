#pragma once

#include <string>
#include <vector>

#include "data/general_reward.h"

namespace orvalen {

struct UserInfo;

// What the server does when a battle starts. Each of these fills the player's BattleInfo,
// PlayStatus, Seed, PlayingLabID and ReservedRewards, from which GameMaster::GameInit gives the
// same start state on the server and on the client. None of them checks or charges anything.
namespace BattleSetup {

struct RaidTarget {
  std::string key;  // The raid's object id.
  int monsterID = 0;
  int level = 1;
  int currentHP = 0;  // What the earlier attacks have left; 0 for a fresh boss.
};

inline constexpr int kRaidTurnLimit = 10;

// A running wanted poster's items are among the drops of these, when its row is given. The lab
// draws its monsters in the battle itself, and a raid has only its boss.
void Normal(UserInfo& player, int dungeonID, int seed, int wantedPosterID = -1);
// The stones drop each depth's MasterMine reward, and gas comes once the filter is used up.
void Mine(UserInfo& player, int dungeonID, int seed, int wantedPosterID = -1);
// The stages are the dungeon's ArenaStage rows, or else its own. Each needs a reward.
void Arena(UserInfo& player, int dungeonID, int seed, std::vector<GeneralReward> stageRewards,
           int wantedPosterID = -1);
int ArenaStageCount(int dungeonID);
void DoctorsLab(UserInfo& player, int labID, int seed);
// The extra conditions "TurnLimit" and "Gas" become rules of the battle, with ECVal as their value.
void TrueClear(UserInfo& player, int trueClearID, int seed, int wantedPosterID = -1);
void Raid(UserInfo& player, const RaidTarget& target, int seed);
int RaidBossHealth(int monsterID, int level);

}  // namespace BattleSetup
}  // namespace orvalen
