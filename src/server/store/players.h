#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/sqlite.h"
#include "server/store/player.h"

namespace orvalen {

// The stored players. Each is found by its own id, its account or its friend id.
//
// Players once read are kept in memory, so that a request reads no record. A saved player is
// written before its transaction commits, once however often it was saved, and only where it
// differs from what is stored; what a transaction that is taken back changed is forgotten with it.
class Players final : Database::Observer {
 public:
  explicit Players(Database& database);
  ~Players();
  Players(const Players&) = delete;
  Players& operator=(const Players&) = delete;

  // A seeded player has no account.
  void Add(const Player& player, const std::optional<std::string>& accountId);
  // A copy: what the caller does to it afterwards is not saved. A player that the caller is done
  // with is saved without one.
  void Save(const Player& player);
  void Save(Player&& player);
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
  // A player as saved, and what is stored of it, which differs while it is unwritten. No
  // player where there is none.
  struct Kept {
    Player player;
    SharedText record;
    SharedText profile;
    // The start state of the open battle, or of the last one when none is open, stored apart from
    // the record; empty when none is stored.
    SharedText origin;
    bool unwritten = false;
    // The parts of the record that are stored apart; empty where none is stored yet.
    SharedText cards;
    SharedText runes;
    // The cards as they were when `cards` was read or written: a kept player is never edited, so
    // these are what `cards` says, and a player whose cards hold the same values writes none.
    OwnedCards writtenCards;
    // The indexed columns nickname and delete_at as stored, when they are known. Each write of an
    // index takes pages of its own, so they are written only when they change.
    struct Indexed {
      std::string nickname;
      std::string deleteAt;  // Empty for none.
      bool operator==(const Indexed&) const = default;
    };
    std::optional<Indexed> indexed;
  };
  using Changes = std::unordered_map<std::string, std::optional<Kept>>;
  // The named players as stored, by level and then the newest first, so that a recommendation
  // sorts nobody. Its key in `byLevel_` is kept with each id.
  struct Named {
    std::string id;
    Dict profile;
    bool seeded = false;
  };
  using SameLevel = std::map<int64_t, Named, std::greater<>>;
  struct Place {
    int level = 0;
    int64_t rowid = 0;
  };

  void Began() override;
  void Committing() override;
  void Ended(bool committed) override;

  // As the innermost open transaction sees it, or null when it has not been read yet.
  const std::optional<Kept>* Look(const std::string& playerId) const;
  Changes& Innermost();
  // Writes what the innermost transaction sees and the database does not hold yet: every such
  // player, or for a query of the stored profiles those whose public profile is not stored yet.
  enum class Written { kAll, kProfiles };
  void Write(Written written = Written::kAll);
  void WriteOne(Kept& kept);
  void WriteOrigin(Kept& kept);
  void WritePart(const Kept& kept, const char* part, std::string text, SharedText& stored);
  // Read from the disk the first time, and again after a transaction that edited it is taken back.
  void LoadNamed();
  void Unlist(const std::string& playerId);
  void Enlist(const Kept& kept, const std::string& profile);

  Database& database_;
  // What is committed, of the players read so far.
  Changes committed_;
  // What each open transaction has changed, the innermost last.
  std::vector<Changes> open_;
  std::map<int, SameLevel> byLevel_;
  std::unordered_map<std::string, Place> places_;
  bool listed_ = false;
  // Edits of the list, counted; and the count when each open transaction began.
  uint64_t listEdits_ = 0;
  std::vector<uint64_t> listEditsAtBegin_;
};

// Gives a new server some players, so that someone who plays alone has helpers and friends.
void SeedPlayers(Players& players);

}  // namespace orvalen
