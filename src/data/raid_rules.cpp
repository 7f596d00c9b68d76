/*
 * Holds the rules of raids: which season and levels are open, when a raid ends, what a rank earns,
 * and how records and raids are sorted. Nothing is stored here; functions work on the tables and
 * on the records and time passed in. A rank comes from sorting the records with Ranked or
 * RankedByBest and handing the result to RankOf, whose number then selects boxes and pieces.
 */
#include "data/raid_rules.h"

#include <algorithm>
#include <tuple>

#include "data/battle/lists.h"
#include "data/open_checks.h"
#include "data/player/raid_records.h"
#include "data/tables/master_table.h"
#include "platform/core/lists.h"
#include "platform/core/numeric.h"

namespace orvalen::RaidRules {
namespace {

constexpr int kLevelsFrom = 20;
constexpr int kLevelsEvery = 5;

const ConstValue& Constants() {
  return MasterTable::Instance().Constants();
}

// `order` returns below 0 when x goes first. Records that tie keep the order they came in.
template <class Order>
std::vector<UserRaidRecord> SortedBy(std::vector<UserRaidRecord> records, Order order) {
  std::ranges::stable_sort(records,
                           [order](const auto& x, const auto& y) { return order(x, y) < 0; });
  return records;
}

int Sign(std::strong_ordering order) {
  return (order > 0) - (order < 0);
}

// Values that cannot be ordered, such as NaN, give 0 and so count as a tie.
int Sign(std::partial_ordering order) {
  return (order > 0) - (order < 0);
}

}  // namespace

bool IsOpen(const UserInfo& user) {
  for (const OpenCondition& condition : MasterTable::Instance().OpenCondition) {
    if (condition.UITag == "Raid") {
      // The first "Raid" row decides alone; without one the raid is open.
      return ClientUtil::CheckOpen(&condition, user);
    }
  }
  return true;
}

const MasterRaidSeason* CurrentSeason(DateTime now) {
  for (const MasterRaidSeason& season : MasterTable::Instance().MasterRaidSeason) {
    // Both ends are exclusive, and the first enabled season that fits wins if seasons overlap.
    if (season.Enabled && season.OpenTime < now && now < season.CloseTime) {
      return &season;
    }
  }
  return nullptr;
}

const MasterRaid* LevelRow(int level) {
  for (const MasterRaid& row : MasterTable::Instance().MasterRaid) {
    if (row.Level == level) {
      return &row;
    }
  }
  return nullptr;
}

int FirstLevelOffered(int playerLevel) {
  const int rows = static_cast<int>(MasterTable::Instance().MasterRaid.size());
  // Level 43 gives 23 / 5 = 4, and levels below 30 give 1. The upper bound is at least 1 so that
  // clamp stays valid with an empty table.
  return std::clamp(std::max(0, playerLevel - kLevelsFrom) / kLevelsEvery, 1, std::max(1, rows));
}

DateTime AttackEnd(DateTime summoned) {
  return summoned + TimeSpan::FromHours(Constants().RaidAttackHours);
}

// Adds the time for calculating results to the end of the attack, so IsEnded can be true while
// IsFinished is still false.
DateTime RealEnd(DateTime summoned) {
  return AttackEnd(summoned) + TimeSpan::FromMinutes(Constants().RaidCalculationMinutes);
}

bool IsEnded(const UserRaid& raid, DateTime now) {
  return raid.EndDate < now;
}

bool IsFinished(const UserRaid& raid, DateTime now) {
  return raid.RealEndDate < now;
}

bool IsDefeated(const UserRaid& raid) {
  return raid.CurrentHP <= 0;
}

int Boxes(const MasterRaid& row, double ratio) {
  // Halves go to the even neighbour: 2.5 boxes become 2, and 3.5 become 4.
  return RoundHalfEvenToInt(ratio * row.Stamina * Constants().RaidBoxCountPerStamina);
}

int BaseBoxes(const MasterRaid& row) {
  return RoundHalfEvenToInt(Constants().RaidBoxCountPerStamina * row.Stamina);
}

int RankBoxTotal(const MasterRaid& row, int rank) {
  // Rank 0, which RankOf gives an unlisted player, and ranks past the list get the base amount.
  if (rank < 1 || rank > CountOf(row.RaidBoxRatio)) {
    return BaseBoxes(row);
  }
  return RoundHalfEvenToInt(Constants().RaidBoxCountPerStamina * row.Stamina *
                            row.RaidBoxRatio[rank - 1]);
}

int RankPieces(const MasterRaid& row, int rank) {
  if (row.BossCardPiece.empty()) {
    return 0;
  }
  // Unlike the boxes, a rank outside the list gets the last entry.
  return rank >= 1 && rank <= CountOf(row.BossCardPiece) ? row.BossCardPiece[rank - 1]
                                                         : row.BossCardPiece.back();
}

int BossCardID(int monsterID) {
  const MasterTable& tables = MasterTable::Instance();
  const int figure = tables.MasterMonster[monsterID].CharacterID;
  for (const MasterCard& card : tables.MasterCard) {
    // Cards are matched by their shared character, and the first enabled one is taken.
    if (card.Enabled && card.CharacterID == figure) {
      return card.ID;
    }
  }
  return -1;
}

int RecordOrder(const UserRaidRecord& x, const UserRaidRecord& y) {
  // The sides are swapped so that more damage comes first. On equal damage fewer plays win, then
  // the earlier time.
  if (const int damage = Sign(y.AccDamage <=> x.AccDamage)) {
    return damage;
  }
  return Sign(std::tie(x.PlayCount, x.AccDamageTime) <=> std::tie(y.PlayCount, y.AccDamageTime));
}

int BestBattleOrder(const UserRaidRecord& x, const UserRaidRecord& y) {
  if (const int damage = Sign(y.MaxDamage <=> x.MaxDamage)) {
    return damage;
  }
  return Sign(std::tie(x.PlayCount, x.MaxDamageTime) <=> std::tie(y.PlayCount, y.MaxDamageTime));
}

std::vector<UserRaidRecord> Ranked(std::vector<UserRaidRecord> records) {
  return SortedBy(std::move(records), RecordOrder);
}

std::vector<UserRaidRecord> RankedByBest(std::vector<UserRaidRecord> records) {
  return SortedBy(std::move(records), BestBattleOrder);
}

// Expects a list already sorted, as the rank is just the position plus 1.
int RankOf(const std::vector<UserRaidRecord>& ranked, std::string_view gameUserObjectID) {
  const auto found = std::ranges::find(ranked, gameUserObjectID, &UserRaidRecord::GameUserObjectID);
  return found == ranked.end() ? 0 : static_cast<int>(found - ranked.begin()) + 1;
}

// Compares key by key: rewards waiting for the player, then raids not yet ended, then bosses still
// alive, then the end time. Two raids equal in all of them return false both ways, as a sort
// requires.
bool ListsBefore(const UserRaid& x, const UserRaid& y, std::string_view player, DateTime now) {
  const auto waiting = [&](const UserRaid& raid) {
    const bool ended = IsEnded(raid, now);
    const bool mine = raid.OwnerObjectID == player;
    const bool played = Contains(raid.PlayedUsers, std::string(player));
    // A reward waits in the player's own raid once its time is up, or in a defeated one that they
    // played, until it is taken.
    return ((ended && mine) || (IsDefeated(raid) && played)) && !raid.RewardTaken(player);
  };
  if (waiting(x) != waiting(y)) {
    return waiting(x);
  }
  if (IsEnded(x, now) != IsEnded(y, now)) {
    return !IsEnded(x, now);
  }
  const bool xAlive = x.CurrentHP > 0;
  if (xAlive != (y.CurrentHP > 0)) {
    return xAlive;
  }
  // Living bosses list the soonest end first, defeated ones the latest.
  return xAlive ? x.RealEndDate < y.RealEndDate : y.RealEndDate < x.RealEndDate;
}

std::vector<std::string> PickRanking(const UserRaid& raid) {
  std::vector<UserRaidPlayCount> picks;
  for (const UserRaidPlayCount& pick : raid.PickUsers) {
    // Picks of users who have not played are dropped.
    if (Contains(raid.PlayedUsers, pick.ID)) {
      picks.push_back(pick);
    }
  }
  // Highest count first; equal counts keep their order in PickUsers.
  std::ranges::stable_sort(picks, std::greater<>(), &UserRaidPlayCount::Count);
  std::vector<std::string> ids;
  for (const UserRaidPlayCount& pick : picks) {
    ids.push_back(pick.ID);
  }
  return ids;
}

}  // namespace orvalen::RaidRules
