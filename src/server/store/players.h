#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/sqlite.h"
#include "server/store/player.h"

namespace orvalen {

// The stored players. Each is found by its own id, its account or its friend id.
class Players {
 public:
  explicit Players(Database& database);

  // A seeded player has no account.
  void Add(const Player& player, const std::optional<std::string>& accountId);
  void Save(const Player& player);
  // Erases, with their logs, those whose time for a restore has run out.
  void DeleteExpired(DateTime now);

  bool IsEmpty();
  // Empty when the account has no player yet.
  std::string IdOfAccount(const std::string& accountId);
  std::optional<Player> Find(const std::string& playerId);
  std::optional<Player> FindByFriendId(const std::string& friendId);

  // Public profiles, which are stored apart so that a list of them loads no whole player.
  std::optional<Dict> ProfileOf(const std::string& friendId);
  std::optional<Dict> ProfileByNickname(const std::string& nickname);
  // Named players, those closest to the level first.
  std::vector<Dict> ProfilesNear(int level, int count);
  // From the lowest level up.
  std::vector<std::string> SeededFriendIds();

 private:
  Database& database_;
};

// Gives a new server some players, so that someone who plays alone has helpers and friends.
void SeedPlayers(Players& players);

}  // namespace orvalen
