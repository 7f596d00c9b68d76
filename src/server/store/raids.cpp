/*
 * Stores raids and the participants' records in two SQLite tables, where each row holds the whole
 * object as JSON beside the columns that the queries filter and sort by. Saves insert or update by
 * key, and reads parse the JSON back. Nothing is cached, so each call goes to the database. A
 * lookup that finds nothing gives an empty optional or an empty list.
 */
#include "server/store/raids.h"

#include "platform/core/json.h"

namespace orvalen {
namespace {

std::vector<UserRaid> RaidsOf(const std::vector<Database::Row>& rows) {
  std::vector<UserRaid> raids;
  raids.reserve(rows.size());
  for (const Database::Row& row : rows) {
    raids.push_back(FromJson<UserRaid>(row.at(0).AsText()));
  }
  return raids;
}

}  // namespace

// IF NOT EXISTS lets this run on every start. A column added to these statements would not reach a
// table that already exists.
Raids::Raids(Database& database) : database_(database) {
  database_.Run(
      "CREATE TABLE IF NOT EXISTS raid (id TEXT PRIMARY KEY, owner TEXT, summoned TEXT, "
      "attack_end TEXT, real_end TEXT, info TEXT)");
  database_.Run("CREATE INDEX IF NOT EXISTS raid_by_owner ON raid (owner, summoned)");
  database_.Run("CREATE INDEX IF NOT EXISTS raid_by_end ON raid (attack_end)");
  database_.Run(
      "CREATE TABLE IF NOT EXISTS raid_record (raid TEXT, player TEXT, record TEXT, "
      "PRIMARY KEY (raid, player))");
}

// A later save of the same id replaces the JSON alone. The owner and the three times stay as first
// inserted, so a new updatedAt does not move the raid in lists sorted by `summoned`.
void Raids::Save(const UserRaid& raid) {
  database_.Run(
      "INSERT INTO raid (id, owner, summoned, attack_end, real_end, info) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (id) DO UPDATE SET info = ?6",
      {raid.objectId, raid.OwnerObjectID, raid.updatedAt, raid.EndDate, raid.RealEndDate,
       ToJson(raid)});
}

std::optional<UserRaid> Raids::Find(const std::string& raidObjectID) {
  const auto rows = database_.Run("SELECT info FROM raid WHERE id = ?", {raidObjectID});
  if (rows.empty()) {
    return std::nullopt;
  }
  return FromJson<UserRaid>(rows.front().at(0).AsText());
}

// One SELECT with an OR, so a raid that matches both by owner and by the player's record is listed
// once.
std::vector<UserRaid> Raids::Listed(const std::vector<std::string>& owners,
                                    const std::string& player, DateTime keptSince, int most) {
  List owned;
  for (const std::string& owner : owners) {
    owned.push_back(owner);
  }
  // The owners go in as one JSON list, which keeps the statement the same for any number.
  return RaidsOf(database_.Run(
      "SELECT info FROM raid WHERE real_end > ?1 AND (owner IN (SELECT value FROM json_each(?2)) "
      "OR id IN (SELECT raid FROM raid_record WHERE player = ?3)) "
      "ORDER BY summoned DESC LIMIT ?4",
      {keptSince, ToJson(owned), player, most}));
}

std::vector<UserRaid> Raids::Running(DateTime now, int most) {
  return RaidsOf(database_.Run(
      "SELECT info FROM raid WHERE attack_end > ? ORDER BY summoned DESC LIMIT ?", {now, most}));
}

std::optional<DateTime> Raids::LastSummoned(const std::string& owner) {
  // MAX without a GROUP BY gives one row even when no raid matches, with NULL in it, so the null
  // test is what catches an owner without raids.
  const auto rows = database_.Run("SELECT MAX(summoned) FROM raid WHERE owner = ?", {owner});
  if (rows.empty() || rows.front().at(0).IsNull()) {
    return std::nullopt;
  }
  return rows.front().at(0).ToDateTime();
}

void Raids::SaveRecord(const UserRaidRecord& record) {
  database_.Run(
      "INSERT INTO raid_record (raid, player, record) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (raid, player) DO UPDATE SET record = ?3",
      {record.RaidObjectID, record.GameUserObjectID, ToJson(record)});
}

// In rowid order, which an update by SaveRecord leaves alone: a participant keeps the place of the
// first save.
std::vector<UserRaidRecord> Raids::Records(const std::string& raidObjectID) {
  std::vector<UserRaidRecord> records;
  for (const Database::Row& row : database_.Run(
           "SELECT record FROM raid_record WHERE raid = ? ORDER BY rowid", {raidObjectID})) {
    records.push_back(FromJson<UserRaidRecord>(row.at(0).AsText()));
  }
  return records;
}

std::optional<UserRaidRecord> Raids::Record(const std::string& raidObjectID,
                                            const std::string& player) {
  const auto rows = database_.Run("SELECT record FROM raid_record WHERE raid = ? AND player = ?",
                                  {raidObjectID, player});
  if (rows.empty()) {
    return std::nullopt;
  }
  return FromJson<UserRaidRecord>(rows.front().at(0).AsText());
}

}  // namespace orvalen
