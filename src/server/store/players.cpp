#include "server/store/players.h"

#include "foundations/core/util.h"

namespace orvalen {
namespace {

using Rows = std::vector<Database::Row>;

std::optional<Player> FirstPlayer(const Rows& rows) {
  return rows.empty() ? std::nullopt : std::optional(Player::FromStoredJson(rows[0][0].AsText()));
}

// From the columns "profile, account".
Dict ProfileIn(const Database::Row& row) {
  Dict profile = ParseJson(row[0].AsText()).AsDict();
  if (row[1].IsNull()) {
    profile.Set("LastActiveTime",
                Util::GetServerTime().AddMinutes(-7.0 * profile["Level"].ToInt()));
  }
  return profile;
}

std::optional<Dict> FirstProfile(const Rows& rows) {
  return rows.empty() ? std::nullopt : std::optional(ProfileIn(rows[0]));
}

}  // namespace

Players::Players(Database& database) : database_(database) {
  database_.Run(
      "CREATE TABLE IF NOT EXISTS player (id TEXT PRIMARY KEY, "
      "account TEXT UNIQUE REFERENCES account ON DELETE CASCADE, friend_id TEXT UNIQUE, "
      "nickname TEXT UNIQUE, level INTEGER, profile TEXT, record TEXT)");
  database_.Run(
      "CREATE INDEX IF NOT EXISTS player_by_deletion ON player "
      "(json_extract(record, '$.books.deleteAt'))");
}

void Players::Add(const Player& player, const std::optional<std::string>& accountId) {
  database_.Run("INSERT INTO player (id, account, friend_id) VALUES (?, ?, ?)",
                {player.user.objectId, ToValue(accountId), player.books.friendId});
  Save(player);
}

void Players::Save(const Player& player) {
  const UserInfo& user = player.user;
  database_.Run(
      "UPDATE player SET nickname = NULLIF(?, ''), level = ?, profile = ?, record = ? WHERE id = ?",
      {user.Nickname, user.Level, ToJson(player.PublicProfile()), player.ToStoredJson(),
       user.objectId});
}

void Players::DeleteExpired(DateTime now) {
  database_.Run(
      "DELETE FROM account WHERE id IN (SELECT account FROM player WHERE "
      "json_extract(record, '$.books.deleteAt') <= ?)",
      {now});
  database_.Run("DELETE FROM player WHERE json_extract(record, '$.books.deleteAt') <= ?", {now});
}

bool Players::IsEmpty() {
  return database_.Run("SELECT 1 FROM player LIMIT 1").empty();
}

std::string Players::IdOfAccount(const std::string& accountId) {
  const Rows rows = database_.Run("SELECT id FROM player WHERE account = ?", {accountId});
  return rows.empty() ? "" : rows[0][0].AsText();
}

std::optional<Player> Players::Find(const std::string& playerId) {
  return FirstPlayer(database_.Run("SELECT record FROM player WHERE id = ?", {playerId}));
}

std::optional<Player> Players::FindByFriendId(const std::string& friendId) {
  return FirstPlayer(database_.Run("SELECT record FROM player WHERE friend_id = ?", {friendId}));
}

std::optional<Dict> Players::ProfileOf(const std::string& friendId) {
  return FirstProfile(
      database_.Run("SELECT profile, account FROM player WHERE friend_id = ?", {friendId}));
}

std::optional<Dict> Players::ProfileByNickname(const std::string& nickname) {
  return FirstProfile(
      database_.Run("SELECT profile, account FROM player WHERE nickname = ?", {nickname}));
}

std::vector<std::string> Players::SeededFriendIds() {
  std::vector<std::string> ids;
  for (const auto& row :
       database_.Run("SELECT friend_id FROM player WHERE account IS NULL ORDER BY level, rowid")) {
    ids.push_back(row[0].AsText());
  }
  return ids;
}

std::vector<Dict> Players::ProfilesNear(int level, int count) {
  std::vector<Dict> profiles;
  for (const auto& row : database_.Run("SELECT profile, account FROM player WHERE nickname NOT "
                                       "NULL ORDER BY abs(level - ?), rowid DESC LIMIT ?",
                                       {level, count})) {
    profiles.push_back(ProfileIn(row));
  }
  return profiles;
}

}  // namespace orvalen
