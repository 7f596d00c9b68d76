#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/player/raid_records.h"
#include "platform/core/sqlite.h"

namespace orvalen {

// Every summoned boss, which all players share, and each participant's standing in it. Read and
// written within the calling request's transaction, so that a refusal takes a change back.
class Raids {
 public:
  explicit Raids(Database& database);

  void Save(const UserRaid& raid);
  std::optional<UserRaid> Find(const std::string& raidObjectID);
  // Whose rewards can still be claimed, or that still run, of these owners or fought by the
  // player; the newest first.
  std::vector<UserRaid> Listed(const std::vector<std::string>& owners, const std::string& player,
                               DateTime keptSince, int most);
  // Those whose attacks go on, the newest first.
  std::vector<UserRaid> Running(DateTime now, int most);
  // When the newest raid of the owner was summoned, if there is one.
  std::optional<DateTime> LastSummoned(const std::string& owner);

  void SaveRecord(const UserRaidRecord& record);
  std::vector<UserRaidRecord> Records(const std::string& raidObjectID);
  std::optional<UserRaidRecord> Record(const std::string& raidObjectID, const std::string& player);

 private:
  Database& database_;
};

}  // namespace orvalen
