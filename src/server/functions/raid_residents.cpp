// The residents' part in the raids: a boss of their own now and then, and blows in every raid
// that runs.

#include <random>

#include "data/raid_rules.h"
#include "platform/core/lists.h"
#include "server/functions/raids.h"

namespace orvalen {
namespace {

// A resident strikes a running raid this often, and a long quiet is made up for only so far.
constexpr double kMinutesBetweenBlows = 20;
constexpr int kMostBlowsAtOnce = 4;
constexpr int kRunningLooked = 50;
// Each blow takes off this share of the boss's health, and more, up to twice as much.
constexpr double kBlowShare = 0.03;

struct Residents {
  std::vector<Player> players;

  bool Has(const std::string& objectId) const {
    return std::ranges::any_of(players,
                               [&](const Player& p) { return p.user.objectId == objectId; });
  }
};

Residents Gather(Call& call) {
  Residents residents;
  for (const std::string& friendId : call.realm.players.SeededFriendIds()) {
    if (std::optional<Player> resident = call.realm.players.FindByFriendId(friendId)) {
      residents.players.push_back(std::move(*resident));
    }
  }
  return residents;
}

void SummonIfDue(Call& call, const Residents& residents, const std::vector<UserRaid>& running) {
  const MasterRaidSeason* season = RaidRules::CurrentSeason(call.now);
  if (!season || season->BossMonsters.empty() || residents.players.empty()) {
    return;
  }
  const TimeSpan every = TimeSpan::FromHours(call.tables.Constants().RaidResidentSummonHours);
  for (const UserRaid& raid : running) {
    const DateTime summoned = raid.EndDate - (RaidRules::AttackEnd(call.now) - call.now);
    if (residents.Has(raid.OwnerObjectID) && call.now - summoned < every) {
      return;
    }
  }
  const Player& owner = call.Pick(residents.players);
  const int monsterID = call.Pick(season->BossMonsters);
  const MasterRaid* row = RaidRules::LevelRow(RaidRules::FirstLevelOffered(owner.user.Level));
  if (row) {
    call.realm.raids.Save(RaidBooks::Summon(owner.user, monsterID, *row, call.now));
  }
}

// The blows that are due by now, counted from the summons; those already dealt are in the
// residents' records.
int BlowsDue(Call& call, const UserRaid& raid, const Residents& residents) {
  const DateTime summoned = raid.EndDate - (RaidRules::AttackEnd(call.now) - call.now);
  const DateTime until = std::min(call.now, raid.EndDate);
  const auto due = static_cast<int>((until - summoned).TotalMinutes() / kMinutesBetweenBlows);
  int dealt = 0;
  for (const UserRaidRecord& record : call.realm.raids.Records(raid.objectId)) {
    if (residents.Has(record.GameUserObjectID)) {
      dealt += record.PlayCount;
    }
  }
  return std::clamp(due - dealt, 0, kMostBlowsAtOnce);
}

void Strike(Call& call, UserRaid& raid, const Player& resident) {
  const double share = kBlowShare * (1 + std::uniform_real_distribution<>()(call.realm.dice));
  const double damage = std::min(raid.CurrentHP, std::max(1.0, std::round(raid.MaxHP * share)));
  UserRaidRecord record = RaidBooks::RecordOf(call, raid, resident.user);
  ++record.PlayCount;
  record.AccDamage += damage;
  record.AccDamageTime = call.now;
  if (damage > record.MaxDamage) {
    record.MaxDamage = damage;
    record.MaxDamageTime = call.now;
  }
  raid.CurrentHP -= damage;
  if (!Contains(raid.PlayedUsers, resident.user.objectId)) {
    raid.PlayedUsers.push_back(resident.user.objectId);
  }
  call.realm.raids.SaveRecord(record);
}

}  // namespace

void RaidBooks::CatchUpResidents(Call& call) {
  const Residents residents = Gather(call);
  if (residents.players.empty()) {
    return;
  }
  std::vector<UserRaid> running = call.realm.raids.Running(call.now, kRunningLooked);
  SummonIfDue(call, residents, running);
  for (UserRaid& raid : running) {
    const int blows = BlowsDue(call, raid, residents);
    for (int blow = 0; blow < blows && raid.CurrentHP > 0; ++blow) {
      Strike(call, raid, call.Pick(residents.players));
    }
    if (blows > 0) {
      call.realm.raids.Save(raid);
    }
  }
}

}  // namespace orvalen
