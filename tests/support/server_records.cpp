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
  for (const auto& row : database.Run("SELECT record FROM player WHERE account IS NOT NULL")) {
    if (!records.user.empty()) {
      throw Error("{} holds more than one player", serverFolder.string());
    }
    records.user = ParseJson(row[0].AsText()).AsDict().At("user").AsDict();
  }
  for (const auto& row : database.Run("SELECT id, class, fields FROM log ORDER BY id")) {
    const Dict fields = ParseJson(row[2].AsText()).AsDict();
    if (row[1].AsText() == "UserActionLog") {
      records.actions.emplace_back(row[0].ToInt(), fields.At("Func").AsText());
      records.entries[row[0].ToInt()] = fields;
      const Value* details = fields.Find("Param");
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

int ServerRecords::Count(std::string_view action) const {
  return static_cast<int>(std::ranges::count_if(
      actions, [action](const auto& entry) { return entry.second == action; }));
}

}  // namespace orvalen
