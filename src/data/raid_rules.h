#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/general_reward.h"
#include "platform/core/date_time.h"

namespace orvalen {

struct MasterRaid;
struct UserInfo;
struct MasterRaidSeason;
struct UserRaid;
struct UserRaidRecord;

// What a raid costs, how long it runs and what it pays. The raid screens and the server both ask
// here.
namespace RaidRules {

// The raid menu's rule: its OpenCondition row, or open without one.
bool IsOpen(const UserInfo& user);

// The season on now, open and close both strict, or null between seasons.
const MasterRaidSeason* CurrentSeason(DateTime now);
// The first row of the level, or null.
const MasterRaid* LevelRow(int level);
// The level that the summoning wheel offers a player who has never chosen one. Level 0 names no
// row, so the wheel starts at the first level.
int FirstLevelOffered(int playerLevel);

// When a boss summoned now stops taking attacks, and when its rewards can be claimed.
DateTime AttackEnd(DateTime summoned);
DateTime RealEnd(DateTime summoned);

// The phases, with strict comparisons so that the ends themselves still belong to the phase before.
bool IsEnded(const UserRaid& raid, DateTime now);
bool IsFinished(const UserRaid& raid, DateTime now);
bool IsDefeated(const UserRaid& raid);

// Boxes for a level's stamina at one of its ratios: halves go to the even count.
int Boxes(const MasterRaid& row, double ratio);
// Every participant of a defeated boss gets the base; a good rank gets more on top of it.
int BaseBoxes(const MasterRaid& row);
int RankBoxTotal(const MasterRaid& row, int rank);
// Pieces of the boss's card for a rank; beyond the list, its last entry.
int RankPieces(const MasterRaid& row, int rank);
// The card whose pieces the boss drops: the card that wears the boss's figure, or -1.
int BossCardID(int monsterID);

// The damage ranking: more damage, then fewer battles, then whoever got there first. Negative when
// x ranks before y.
int RecordOrder(const UserRaidRecord& x, const UserRaidRecord& y);
// The best battle: more damage in one, then fewer battles, then the earlier.
int BestBattleOrder(const UserRaidRecord& x, const UserRaidRecord& y);
std::vector<UserRaidRecord> Ranked(std::vector<UserRaidRecord> records);
std::vector<UserRaidRecord> RankedByBest(std::vector<UserRaidRecord> records);
// 1-based, or 0 when the player has no record.
int RankOf(const std::vector<UserRaidRecord>& ranked, std::string_view gameUserObjectID);

// The raid list's order for one player at one instant. Its waiting reward counts a defeated boss
// that the player fought before the attacks end, which ExistReward does not.
bool ListsBefore(const UserRaid& x, const UserRaid& y, std::string_view player, DateTime now);

// The user ids of the picks in the raid, most picked first, among those who fought it.
std::vector<std::string> PickRanking(const UserRaid& raid);

}  // namespace RaidRules
}  // namespace orvalen
