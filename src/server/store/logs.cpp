/*
 * Keeps records of what players did, by class, in one SQLite table and answers clients' queries
 * for them. Add stores a record as JSON and trims that player's older ones, so the table stays
 * bounded per player and class. Find returns them as objects with their class, id, times and
 * fields, and takes the owner out of those of the public class.
 */
#include "server/store/logs.h"

#include "foundations/core/util.h"
#include "server/parameters.h"

namespace orvalen {
namespace {

// Both what Add keeps for a player in a class and the most that Find returns of a class that is
// not public.
constexpr int kMostEntries = 100;
constexpr int kMostPublicEntries = 1000;

// Whose a public record is stays with the server.
Value PublicFields(Value fields, bool isPublic) {
  if (isPublic && fields.IsDict()) {
    fields.AsDict().Remove("GameUser");
  }
  return fields;
}

}  // namespace

Logs::Logs(Database& database) : database_(database) {
  // AUTOINCREMENT never hands out an id twice, so the order of ids is the order of writing.
  database_.Run(
      "CREATE TABLE IF NOT EXISTS log (id INTEGER PRIMARY KEY AUTOINCREMENT, class TEXT, "
      "player TEXT REFERENCES player ON DELETE CASCADE, created TEXT, fields TEXT)");
  database_.Run("CREATE INDEX IF NOT EXISTS log_by_player ON log (player, class)");
}

void Logs::Add(std::string_view className, const std::string& playerId, Dict fields) {
  // Set last, so it overrides any "GameUser" that the caller passed.
  fields.Set("GameUser", playerId);
  database_.Run("INSERT INTO log (class, player, created, fields) VALUES (?, ?, ?, ?)",
                {className, playerId, Util::GetServerTime(), ToJson(fields)});
  database_.Run(
      "DELETE FROM log WHERE id IN "
      "(SELECT id FROM log WHERE player = ? AND class = ? ORDER BY id DESC LIMIT -1 OFFSET ?)",
      {playerId, className, kMostEntries});
}

List Logs::Find(std::string_view className, const std::string& playerId, const Dict& query) {
  if (ReadParameter<std::string>(query, "orderBy", "createdAt") != "createdAt") {
    throw RequestError::Malformed("a log is ordered by createdAt only");
  }
  const auto after =
      ReadParameter<DateTime>(ReadParameter<Dict>(query, "greaterThan", {}), "createdAt", {});
  const int direction = ReadParameter<bool>(query, "descending", true) ? -1 : 1;
  const bool isPublic = className == kGachaCongrats;
  const int most = isPublic ? kMostPublicEntries : kMostEntries;
  // A limit of 500 becomes 100 for a private class, and a negative one becomes 0.
  const int limit = std::clamp(ReadParameter<int>(query, "limit", most), 0, most);
  List objects;
  // The sign of the direction turns the order around: ids 5 and 7 sort as -7 and -5, so the newest
  // comes first.
  for (const auto& row : database_.Run(
           "SELECT id, created, fields FROM log WHERE class = ?1 AND (?2 = '' OR player = ?2) "
           "AND created > ?3 ORDER BY id * ?4 LIMIT ?5",
           {className, playerId, after, direction, limit})) {
    objects.push_back(Dict{{"$class", className},
                           {"objectId", row[0].ToString()},
                           {"createdAt", row[1]},
                           {"updatedAt", row[1]},
                           {"fields", PublicFields(ParseJson(row[2].AsText()), isPublic)}});
  }
  return objects;
}

}  // namespace orvalen
