#include "server/store/players.h"

#include <climits>
#include <iterator>
#include <set>

#include "foundations/core/util.h"

namespace orvalen {
namespace {

using Rows = std::vector<Database::Row>;

// The texts of a player are stored padded with spaces to a whole number of these bytes. A change
// then mostly leaves its row the same size, and SQLite overwrites such a row in place, writing to
// the log only the pages whose bytes changed; a row that grows or shrinks is written whole, and the
// pages that it overflows into are freed and taken anew, a page or two more.
constexpr size_t kStoredTextStep = 256;

std::string Padded(std::string_view text) {
  std::string padded(text);
  padded.resize((text.size() + kStoredTextStep - 1) / kStoredTextStep * kStoredTextStep, ' ');
  return padded;
}

// JSON never ends in a space, and a record of an older server has none.
std::string_view Unpadded(std::string_view stored) {
  return stored.substr(0, stored.find_last_not_of(' ') + 1);
}

std::string DeleteAtText(const std::optional<DateTime>& deleteAt) {
  return deleteAt ? deleteAt->ToIsoString() : "";
}

// A seeded player seems to have played lately, the longer ago the higher its level.
Dict AsShown(Dict profile, bool seeded) {
  if (seeded) {
    profile.Set("LastActiveTime",
                Util::GetServerTime().AddMinutes(-7.0 * profile["Level"].ToInt()));
  }
  return profile;
}

// From the columns "profile, account".
Dict ProfileIn(const Database::Row& row) {
  return AsShown(ParseJson(row[0].AsText()).AsDict(), row[1].IsNull());
}

std::optional<Dict> FirstProfile(const Rows& rows) {
  return rows.empty() ? std::nullopt : std::optional(ProfileIn(rows[0]));
}

// A copy with cards and runes of its own. They are edited in place, and an edit must reach the
// kept player only when it is saved, and never from a call that is taken back; and a battle played
// again beside the lock must not read a card that the next request is working out again.
Player Detached(const Player& kept) {
  Player player = kept;
  for (auto& card : player.user.allCards) {
    card = std::make_shared<CardInfo>(*card);
  }
  for (auto& rune : player.user.allRunes) {
    rune = std::make_shared<RuneInfo>(*rune);
  }
  return player;
}

// A kept player is only read and copied, and a copy works out its maps of the cards again for cards
// of its own: kept, they would be copied with each copy only to be thrown away.
Player WithoutCardMaps(Player player) {
  player.user.cardMapByID.clear();
  player.user.cardDicByIndex.clear();
  return player;
}

}  // namespace

Players::Players(Database& database) : database_(database) {
  database_.Run(
      "CREATE TABLE IF NOT EXISTS player (id TEXT PRIMARY KEY, "
      "account TEXT UNIQUE REFERENCES account ON DELETE CASCADE, friend_id TEXT UNIQUE, "
      "nickname TEXT UNIQUE, level INTEGER, profile TEXT, record TEXT, delete_at TEXT)");
  // Older servers found the players to erase inside their records, which every change then had
  // to read again for the index.
  if (database_.Run("SELECT 1 FROM pragma_table_info('player') WHERE name = 'delete_at'").empty()) {
    database_.Run("ALTER TABLE player ADD COLUMN delete_at TEXT");
    database_.Run("UPDATE player SET delete_at = json_extract(record, '$.books.deleteAt')");
  }
  database_.Run(
      "CREATE TABLE IF NOT EXISTS battle_origin (player TEXT PRIMARY KEY "
      "REFERENCES player ON DELETE CASCADE, origin TEXT)");
  // The parts of a record that few changes touch, each written only when it changed.
  database_.Run(
      "CREATE TABLE IF NOT EXISTS player_part (player TEXT NOT NULL REFERENCES player ON DELETE "
      "CASCADE, part TEXT NOT NULL, json TEXT NOT NULL, PRIMARY KEY (player, part)) WITHOUT ROWID");
  database_.Run("DROP INDEX IF EXISTS player_by_deletion");
  database_.Run("CREATE INDEX IF NOT EXISTS player_by_deletion_time ON player (delete_at)");
  database_.Observe(*this);
}

Players::~Players() {
  database_.StopObserving(*this);
}

void Players::Began() {
  open_.emplace_back();
  listEditsAtBegin_.push_back(listEdits_);
}

void Players::Committing() {
  Write();
}

void Players::Ended(bool committed) {
  Changes changes = std::move(open_.back());
  open_.pop_back();
  const uint64_t listEditsBefore = listEditsAtBegin_.back();
  listEditsAtBegin_.pop_back();
  if (!committed && listEdits_ != listEditsBefore) {
    listed_ = false;
  }
  if (committed) {
    Changes& outer = open_.empty() ? committed_ : open_.back();
    for (auto& [id, kept] : changes) {
      outer.insert_or_assign(id, std::move(kept));
    }
  }
}

const std::optional<Players::Kept>* Players::Look(const std::string& playerId) const {
  for (auto changes = open_.rbegin(); changes != open_.rend(); ++changes) {
    if (const auto found = changes->find(playerId); found != changes->end()) {
      return &found->second;
    }
  }
  const auto found = committed_.find(playerId);
  return found == committed_.end() ? nullptr : &found->second;
}

Players::Changes& Players::Innermost() {
  return open_.empty() ? committed_ : open_.back();
}

void Players::Add(const Player& player, const std::optional<std::string>& accountId) {
  database_.Run("INSERT INTO player (id, account, friend_id) VALUES (?, ?, ?)",
                {player.user.objectId, ToValue(accountId), player.books.friendId});
  Save(player);
}

// Written when the transaction commits, or when a query needs it, so that a request that saves a
// player twice writes once.
void Players::Save(const Player& player) {
  Save(Detached(player));
}

void Players::Save(Player&& player) {
  const std::string id = player.user.objectId;
  const std::optional<Kept>* stored = Look(id);
  Kept kept{WithoutCardMaps(std::move(player)), "", "", "", true};
  if (stored && *stored) {
    kept.record = (*stored)->record;
    kept.profile = (*stored)->profile;
    kept.origin = (*stored)->origin;
    kept.cards = (*stored)->cards;
    kept.runes = (*stored)->runes;
    kept.writtenCards = (*stored)->writtenCards;
    kept.indexed = (*stored)->indexed;
  }
  if (open_.empty()) {
    WriteOne(kept);
  }
  Innermost().insert_or_assign(id, std::move(kept));
}

// What the innermost transaction sees is written where it differs from what is stored: nothing,
// when a request changed nothing. A player saved in an outer transaction is written into the
// innermost as a change of its own, so that it is unwritten again if that is taken back.
void Players::Write(Written written) {
  std::set<std::string_view> seen;
  for (auto changes = open_.rbegin(); changes != open_.rend(); ++changes) {
    for (auto& [id, kept] : *changes) {
      if (!seen.insert(id).second || !kept || !kept->unwritten) {
        continue;
      }
      if (written == Written::kProfiles && ToJson(kept->player.PublicProfile()) == kept->profile) {
        continue;
      }
      if (&*changes == &open_.back()) {
        WriteOne(*kept);
      } else {
        Kept written = *kept;
        WriteOne(written);
        open_.back().insert_or_assign(id, std::move(written));
      }
    }
  }
}

void Players::WriteOne(Kept& kept) {
  kept.unwritten = false;
  WriteOrigin(kept);
  const bool sameCards =
      !kept.cards.empty() && SameStoredCards(kept.player.user.allCards, kept.writtenCards);
  Player::StoredParts parts = kept.player.ToStoredParts(!sameCards);
  if (!sameCards) {
    WritePart(kept, "cards", std::move(parts.cards), kept.cards);
    kept.writtenCards = kept.player.user.allCards;
  }
  WritePart(kept, "runes", std::move(parts.runes), kept.runes);
  std::string& record = parts.rest;
  std::string profile = ToJson(kept.player.PublicProfile());
  if (kept.record == record && kept.profile == profile) {
    return;
  }
  const UserInfo& user = kept.player.user;
  Kept::Indexed indexed{user.Nickname, DeleteAtText(kept.player.books.deleteAt)};
  if (kept.indexed != indexed) {
    database_.Run("UPDATE player SET nickname = NULLIF(?, ''), delete_at = ? WHERE id = ?",
                  {user.Nickname, ToValue(kept.player.books.deleteAt), user.objectId});
    kept.indexed = std::move(indexed);
  }
  database_.Run("UPDATE player SET level = ?, profile = ?, record = ? WHERE id = ?",
                {user.Level, Padded(profile), Padded(record), user.objectId});
  if (user.Nickname.empty()) {
    Unlist(user.objectId);
  } else {
    Enlist(kept, profile);
  }
  kept.record = std::move(record);
  kept.profile = std::move(profile);
}

void Players::WritePart(const Kept& kept, const char* part, std::string text, SharedText& stored) {
  if (stored == text) {
    return;
  }
  database_.Run(
      "INSERT INTO player_part (player, part, json) VALUES (?, ?, ?) "
      "ON CONFLICT (player, part) DO UPDATE SET json = excluded.json",
      {kept.player.user.objectId, part, Padded(text)});
  stored = std::move(text);
}

// The start state of a battle that has ended stays until the next battle's takes its place: a row
// rewritten to about the same length is overwritten in place, where deleting it at the end and
// adding it again at the next start freed its pages and took them anew each time.
void Players::WriteOrigin(Kept& kept) {
  const std::optional<OpenBattle>& battle = kept.player.books.battle;
  if (!battle || battle->originJson == kept.origin) {
    return;
  }
  // Unknown, or none is stored.
  if (kept.origin.empty()) {
    database_.Run("INSERT OR REPLACE INTO battle_origin (player, origin) VALUES (?, ?)",
                  {kept.player.user.objectId, Padded(battle->originJson)});
  } else {
    database_.Run("UPDATE battle_origin SET origin = ? WHERE player = ?",
                  {Padded(battle->originJson), kept.player.user.objectId});
  }
  kept.origin = battle->originJson;
}

void Players::DeleteExpired(DateTime now) {
  const Rows expired = database_.Run("SELECT id FROM player WHERE delete_at <= ?", {now});
  if (expired.empty()) {
    return;
  }
  database_.Run("DELETE FROM account WHERE id IN (SELECT account FROM player WHERE delete_at <= ?)",
                {now});
  database_.Run("DELETE FROM player WHERE delete_at <= ?", {now});
  for (const auto& row : expired) {
    Innermost().insert_or_assign(row[0].AsText(), std::nullopt);
    Unlist(row[0].AsText());
  }
}

bool Players::IsEmpty() {
  Write();
  return database_.Run("SELECT 1 FROM player LIMIT 1").empty();
}

std::string Players::IdOfAccount(const std::string& accountId) {
  const Rows rows = database_.Run("SELECT id FROM player WHERE account = ?", {accountId});
  return rows.empty() ? "" : rows[0][0].AsText();
}

// A copy, caught up with the clock as a record read from the disk would be.
std::optional<Player> Players::Find(const std::string& playerId) {
  const std::optional<Kept>* kept = Look(playerId);
  if (!kept) {
    const Rows rows = database_.Run(
        "SELECT record, profile, (SELECT origin FROM battle_origin WHERE player = id), "
        "(SELECT json FROM player_part WHERE player = id AND part = 'cards'), "
        "(SELECT json FROM player_part WHERE player = id AND part = 'runes'), nickname, delete_at "
        "FROM player WHERE id = ? AND record NOT NULL",
        {playerId});
    if (rows.empty()) {
      return std::nullopt;
    }
    const auto text = [&](int column) {
      return rows[0][column].IsNull() ? std::string_view() : Unpadded(rows[0][column].AsText());
    };
    // What no open transaction has changed is as committed.
    Kept read{WithoutCardMaps(Player::FromStoredParts(text(0), text(3), text(4))),
              text(0),
              text(1),
              text(2),
              false,
              text(3),
              text(4)};
    read.writtenCards = read.player.user.allCards;
    read.indexed = Kept::Indexed{std::string(text(5)), std::string(text(6))};
    if (read.player.books.battle && read.player.books.battle->originJson.empty()) {
      read.player.books.battle->originJson = read.origin;
    }
    kept = &committed_.insert_or_assign(playerId, std::move(read)).first->second;
  }
  if (!*kept) {
    return std::nullopt;
  }
  Player player = Detached((*kept)->player);
  player.Refresh();
  return player;
}

std::optional<Player> Players::FindByFriendId(const std::string& friendId) {
  const Rows rows = database_.Run("SELECT id FROM player WHERE friend_id = ?", {friendId});
  return rows.empty() ? std::nullopt : Find(rows[0][0].AsText());
}

std::optional<Dict> Players::ProfileOf(const std::string& friendId) {
  Write(Written::kProfiles);
  return FirstProfile(
      database_.Run("SELECT profile, account FROM player WHERE friend_id = ?", {friendId}));
}

std::optional<Dict> Players::ProfileByNickname(const std::string& nickname) {
  Write(Written::kProfiles);
  return FirstProfile(
      database_.Run("SELECT profile, account FROM player WHERE nickname = ?", {nickname}));
}

std::vector<std::string> Players::SeededFriendIds() {
  Write(Written::kProfiles);
  std::vector<std::string> ids;
  for (const auto& row :
       database_.Run("SELECT friend_id FROM player WHERE account IS NULL ORDER BY level, rowid")) {
    ids.push_back(row[0].AsText());
  }
  return ids;
}

std::vector<Dict> Players::ProfilesNear(int level, int count) {
  Write(Written::kProfiles);
  if (!listed_) {
    LoadNamed();
  }
  // Outwards from the level, a step at a time: the levels as far below and above it, merged
  // newest first.
  std::vector<Dict> profiles;
  static const SameLevel kNone;
  auto above = byLevel_.lower_bound(level);
  auto below = std::make_reverse_iterator(above);
  while (std::ssize(profiles) < count && (above != byLevel_.end() || below != byLevel_.rend())) {
    const int up = above == byLevel_.end() ? INT_MAX : above->first - level;
    const int down = below == byLevel_.rend() ? INT_MAX : level - below->first;
    const SameLevel& higher = up <= down ? (above++)->second : kNone;
    const SameLevel& lower = down <= up ? (below++)->second : kNone;
    auto high = higher.begin();
    auto low = lower.begin();
    while (std::ssize(profiles) < count && (high != higher.end() || low != lower.end())) {
      const bool fromHigher =
          low == lower.end() || (high != higher.end() && high->first > low->first);
      const Named& named = fromHigher ? (high++)->second : (low++)->second;
      profiles.push_back(AsShown(named.profile, named.seeded));
    }
  }
  return profiles;
}

void Players::LoadNamed() {
  byLevel_.clear();
  places_.clear();
  for (const auto& row : database_.Run("SELECT id, rowid, level, profile, account IS NULL FROM "
                                       "player WHERE nickname NOT NULL")) {
    const Place place{row[2].ToInt(), row[1].ToInt64()};
    byLevel_[place.level].insert_or_assign(
        place.rowid,
        Named{row[0].AsText(), ParseJson(row[3].AsText()).AsDict(), row[4].ToInt() != 0});
    places_.insert_or_assign(row[0].AsText(), place);
  }
  listed_ = true;
}

void Players::Unlist(const std::string& playerId) {
  const auto found = places_.find(playerId);
  if (found == places_.end()) {
    return;
  }
  const auto sameLevel = byLevel_.find(found->second.level);
  sameLevel->second.erase(found->second.rowid);
  if (sameLevel->second.empty()) {
    byLevel_.erase(sameLevel);
  }
  places_.erase(found);
  ++listEdits_;
}

// A player new to the list takes its place among those of its level by its row, as it is stored.
// The profile as it is read from the disk.
void Players::Enlist(const Kept& kept, const std::string& profile) {
  if (!listed_) {
    return;
  }
  const std::string& id = kept.player.user.objectId;
  Place place{kept.player.user.Level, 0};
  bool seeded = false;
  if (const auto found = places_.find(id); found != places_.end()) {
    place.rowid = found->second.rowid;
    seeded = byLevel_.at(found->second.level).at(found->second.rowid).seeded;
    Unlist(id);
  } else {
    const Rows rows = database_.Run("SELECT rowid, account IS NULL FROM player WHERE id = ?", {id});
    place.rowid = rows.at(0)[0].ToInt64();
    seeded = rows[0][1].ToInt() != 0;
  }
  byLevel_[place.level].insert_or_assign(place.rowid,
                                         Named{id, ParseJson(profile).AsDict(), seeded});
  places_.insert_or_assign(id, place);
  ++listEdits_;
}

}  // namespace orvalen
