/*
 * Reads a server folder's database into plain records for a test to check: the user data of its
 * one player, and the log sorted into actions, dungeons and refused battles. A folder without the
 * database, or whose database has no log table, gives empty records.
 */
#include "support/server_records.h"

#include <algorithm>

#include "platform/core/json.h"
#include "platform/core/sqlite.h"

namespace orvalen {

ServerRecords ServerRecords::Read(const Path& serverFolder) {
  ServerRecords records;
  if (!std::filesystem::exists(serverFolder / "accounts.db")) {
    return records;
  }
  Database database(serverFolder / "accounts.db");
  if (database.Run("SELECT 1 FROM sqlite_master WHERE name = 'log'").empty()) {
    return records;
  }
  // The cards and runes are stored apart from the rest of the record.
  for (const auto& row : database.Run(
           "SELECT record, (SELECT json FROM player_part WHERE player = id AND part = 'cards'), "
           "(SELECT json FROM player_part WHERE player = id AND part = 'runes') FROM player "
           "WHERE account IS NOT NULL")) {
    // There is room for one user only, so a second row with an account is an error rather than a
    // silent overwrite.
    if (!records.user.empty()) {
      throw Error("{} holds more than one player", serverFolder.string());
    }
    records.user = ParseJson(row[0].AsText()).AsDict().At("user").AsDict();
    // The numbers are the columns of the query above. A part with no row comes back as null, and
    // the user's own value for that key, if any, then stays.
    for (const auto& [column, key] : {std::pair(1, "allCards"), std::pair(2, "allRunes")}) {
      if (!row[column].IsNull()) {
        records.user.Set(key, ParseJson(row[column].AsText()));
      }
    }
  }
  // Ordering by id keeps actions in the order of their ids. The same id is the key in entries and
  // dungeons, which ties an action to its details.
  for (const auto& row : database.Run("SELECT id, class, fields FROM log ORDER BY id")) {
    const Dict fields = ParseJson(row[2].AsText()).AsDict();
    if (row[1].AsText() == "UserActionLog") {
      records.actions.emplace_back(row[0].ToInt(), fields.At("Func").AsText());
      records.entries[row[0].ToInt()] = fields;
      const Value* details = fields.Find("Param");
      // Param may be missing or not a dictionary; such an action is still listed, but gets no
      // entry in dungeons.
      if (const Value* dungeon =
              details && details->IsDict() ? details->AsDict().Find("DungeonID") : nullptr) {
        records.dungeons[row[0].ToInt()] = dungeon->ToInt();
      }
    } else if (row[1].AsText() == "GameValidateLog") {
      records.refusedBattles.push_back(fields.At("detailMsg").AsText());
    }
  }
  return records;
}

// Compares the whole name, so a partial match does not count.
int ServerRecords::Count(std::string_view action) const {
  return static_cast<int>(std::ranges::count_if(
      actions, [action](const auto& entry) { return entry.second == action; }));
}

}  // namespace orvalen
