#include "server/store/players.h"
#include "data/tables/master_table.h"
#include "platform/core/sqlite.h"
#include "server/store/accounts.h"
#include "support/power_cut.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

using testing::HasSubstr;
using testing::Not;

// The store beneath the cloud functions, which keeps players in memory.
class StoredPlayers : public testing::Test {
 protected:
  StoredPlayers() {
    Clock::Set(DateTime::FromCalendar(2030, 3, 4, 12));
    tables.LoadPacked();
    Player created = Player::New();
    // Only named players are offered as friends.
    created.user.Nickname = "Tester";
    id = created.user.objectId;
    database.Transaction([&] { players->Add(created, std::nullopt); });
  }

  void SetLevel(int level) {
    Player player = players->Find(id).value();
    player.user.Level = level;
    players->Save(player);
  }

  // As another server on the same file would find it.
  int StoredLevel() {
    Database again(folder / "accounts.db");
    const Accounts accounts(again);
    Players fresh(again);
    return fresh.Find(id).value().user.Level;
  }

  TempFolder folder;
  MasterTable tables;
  ScopedTables tablesInForce{tables};
  PowerCut cut;
  Database database{folder / "accounts.db", Database::Durability::PowerCut};
  Accounts accounts{database};
  std::optional<Players> players{std::in_place, database};
  std::string id;
};

TEST_F(StoredPlayers, WhatATransactionTakesBackIsForgottenInMemoryToo) {
  EXPECT_THROW(database.Transaction([&] {
    SetLevel(5);
    EXPECT_EQ(players->Find(id)->user.Level, 5);
    throw Error("refused");
  }),
               Error);
  EXPECT_EQ(players->Find(id)->user.Level, 1);

  database.Transaction([&] {
    SetLevel(7);
    EXPECT_THROW(database.Transaction([&] {
      SetLevel(9);
      // A query of the stored profiles sees what is saved but not yet written.
      EXPECT_EQ(players->ProfilesNear(9, 1).at(0)["Level"].ToInt(), 9);
      throw Error("refused");
    }),
                 Error);
    EXPECT_EQ(players->Find(id)->user.Level, 7);
    EXPECT_EQ(players->ProfilesNear(7, 1).at(0)["Level"].ToInt(), 7);
  });
  EXPECT_EQ(players->Find(id)->user.Level, 7);
  EXPECT_EQ(StoredLevel(), 7);
}

TEST_F(StoredPlayers, ACommittedChangeIsOnTheDiskOnceSyncedAndARestartSeesIt) {
  const auto levelAfterCut = [&] {
    const TempFolder after;
    cut.CopyAsAfterCut(folder.path(), after.path());
    Database survivor(after / "accounts.db");
    const Accounts survivorAccounts(survivor);
    return Players(survivor).Find(id).value().user.Level;
  };
  database.SyncCommitted(database.LastCommit());
  database.Transaction([&] {
    SetLevel(3);
    SetLevel(4);
  });
  EXPECT_EQ(levelAfterCut(), 1);
  database.SyncCommitted(database.LastCommit());
  EXPECT_EQ(levelAfterCut(), 4);
  EXPECT_EQ(StoredLevel(), 4);
  EXPECT_EQ(players->Find(id)->user.Level, 4);
}

// The log is copied into the file beside the transactions, as often as before, and a copy never
// loses what was synced.
TEST_F(StoredPlayers, TheLogIsCopiedIntoTheFileAndStopsGrowing) {
  constexpr int kChanges = 1200;
  for (int change = 1; change <= kChanges; ++change) {
    database.Transaction([&] { SetLevel(change); });
    database.SyncCommitted(database.LastCommit());
  }
  const auto pageSize = database.Run("PRAGMA page_size").at(0).at(0).ToInt64();
  EXPECT_LT(std::filesystem::file_size(folder / "accounts.db-wal"),
            static_cast<uintmax_t>(1500 * (pageSize + 24)));
  const TempFolder after;
  cut.CopyAsAfterCut(folder.path(), after.path());
  Database survivor(after / "accounts.db");
  const Accounts survivorAccounts(survivor);
  EXPECT_EQ(Players(survivor).Find(id).value().user.Level, kChanges);
}

// A battle's start state is written when it starts, not with every change of the player nor when
// it ends, and a record of an older server that holds it inside gives it up at its next change.
TEST_F(StoredPlayers, TheStartOfTheOpenBattleIsStoredApartAndOnlyWhenItChanges) {
  const std::string origin = R"({"turn":0,"seed":"\"quoted\""})";
  const auto stored = [&](std::string_view sql) { return database.Run(sql, {id}); };
  const auto originRows = [&] {
    return stored("SELECT origin FROM battle_origin WHERE player = ?").size();
  };
  const auto originAfterRestart = [&] {
    Database again(folder / "accounts.db");
    const Accounts againAccounts(again);
    const std::optional<Player> player = Players(again).Find(id);
    return player->books.battle ? std::optional(player->books.battle->originJson.str())
                                : std::nullopt;
  };
  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.books.battle = OpenBattle{.originJson = origin, .tableStamp = "stamp"};
    players->Save(player);
  });
  EXPECT_EQ(originAfterRestart(), origin);
  EXPECT_THAT(stored("SELECT record FROM player WHERE id = ?").at(0).at(0).AsText(),
              Not(HasSubstr("turn")));

  // Other changes leave it be, and so does one that is taken back.
  database.Run("UPDATE battle_origin SET origin = 'untouched'");
  database.Transaction([&] { SetLevel(2); });
  EXPECT_THROW(database.Transaction([&] {
    Player player = players->Find(id).value();
    player.books.battle.reset();
    players->Save(player);
    throw Error("refused");
  }),
               Error);
  EXPECT_EQ(originAfterRestart(), "untouched");
  EXPECT_EQ(players->Find(id)->books.battle->originJson, origin);

  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.books.battle.reset();
    players->Save(player);
  });
  EXPECT_EQ(stored("SELECT origin FROM battle_origin WHERE player = ?").at(0).at(0), "untouched");
  EXPECT_EQ(originAfterRestart(), std::nullopt);
  // The next battle's takes its place.
  const std::string next = R"({"turn":0,"seed":"next"})";
  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.books.battle = OpenBattle{.originJson = next, .tableStamp = "stamp"};
    players->Save(player);
  });
  EXPECT_EQ(originRows(), 1U);
  EXPECT_EQ(originAfterRestart(), next);
  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.books.battle.reset();
    players->Save(player);
  });

  // As an older server left it: the start state inside the record.
  database.Run(
      "UPDATE player SET record = json_set(record, '$.books.battle', json_object('originJson', ?, "
      "'tableStamp', 'stamp')) WHERE id = ?",
      {origin, id});
  players.reset();
  players.emplace(database);
  EXPECT_EQ(players->Find(id)->books.battle->originJson, origin);
  database.Transaction([&] { SetLevel(3); });
  EXPECT_EQ(originRows(), 1U);
  EXPECT_EQ(originAfterRestart(), origin);
  EXPECT_THAT(stored("SELECT record FROM player WHERE id = ?").at(0).at(0).AsText(),
              Not(HasSubstr("turn")));
}

// The cards and the runes are stored apart from the rest of the record, and written only when
// they change; an older server's record, which holds them inside, gives them up at its next change.
TEST_F(StoredPlayers, TheCardsAndRunesAreStoredApartAndOnlyWhenTheyChange) {
  // As stored, with the spaces that pad it.
  const auto part = [&](const char* name) {
    const auto rows =
        database.Run("SELECT json FROM player_part WHERE player = ? AND part = ?", {id, name});
    return rows.empty() ? std::string("none") : rows[0][0].AsText();
  };
  const auto unpadded = [](std::string text) { return text.erase(text.find_last_not_of(' ') + 1); };
  const auto record = [&] {
    return database.Run("SELECT record FROM player WHERE id = ?", {id}).at(0).at(0).AsText();
  };
  const auto firstCardAfterRestart = [&] {
    Database again(folder / "accounts.db");
    const Accounts againAccounts(again);
    const Player player = Players(again).Find(id).value();
    return std::pair(player.user.allCards.size(), player.user.allCards.at(0)->Level);
  };
  const auto setFirstCardLevel = [&](int level) {
    Player player = players->Find(id).value();
    player.user.allCards.at(0)->Level = level;
    players->Save(player);
  };
  const size_t cards = players->Find(id)->user.allCards.size();
  ASSERT_GT(cards, 0U);
  EXPECT_THAT(part("cards"), HasSubstr("MasterCardID"));
  EXPECT_EQ(unpadded(part("runes")), "[]");
  EXPECT_THAT(record(), Not(HasSubstr("MasterCardID")));

  // A change of the rest leaves them be; a change of a card writes the cards alone.
  database.Run("UPDATE player_part SET json = json || ' '");
  const std::string markedRunes = part("runes");
  database.Transaction([&] { SetLevel(2); });
  EXPECT_EQ(part("runes"), markedRunes);
  database.Transaction([&] { setFirstCardLevel(7); });
  EXPECT_EQ(firstCardAfterRestart(), std::pair(cards, 7));
  EXPECT_EQ(part("runes"), markedRunes);
  // What a call that is taken back did to a card is forgotten, even of a player saved before it.
  EXPECT_THROW(database.Transaction([&] {
    setFirstCardLevel(9);
    throw Error("refused");
  }),
               Error);
  EXPECT_EQ(players->Find(id)->user.allCards.at(0)->Level, 7);
  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.user.allCards.at(0)->Level = 8;
    players->Save(player);
    EXPECT_THROW(database.Transaction([&] {
      player.user.allCards.at(0)->Level = 9;
      players->Save(player);
      throw Error("refused");
    }),
                 Error);
  });
  EXPECT_EQ(players->Find(id)->user.allCards.at(0)->Level, 8);
  EXPECT_EQ(firstCardAfterRestart(), std::pair(cards, 8));

  // As an older server left it: the cards and runes inside the record, and no parts.
  database.Run("UPDATE player SET record = ? WHERE id = ?",
               {players->Find(id)->ToStoredJson(), id});
  database.Run("DELETE FROM player_part");
  players.reset();
  players.emplace(database);
  EXPECT_EQ(players->Find(id)->user.allCards.at(0)->Level, 8);
  database.Transaction([&] { SetLevel(3); });
  EXPECT_THAT(part("cards"), HasSubstr("MasterCardID"));
  EXPECT_EQ(unpadded(part("runes")), "[]");
  EXPECT_THAT(record(), Not(HasSubstr("MasterCardID")));
  EXPECT_EQ(firstCardAfterRestart(), std::pair(cards, 8));

  // They go with the player.
  database.Run("DELETE FROM player");
  EXPECT_EQ(part("cards"), "none");
}

// A change that leaves the texts about as long rewrites only the pages where they differ, and not
// the indexes: the record of a player is longer than a page, and was written whole with its index
// entries, five pages and more for a change of one number.
TEST_F(StoredPlayers, ASmallChangeWritesAPageOrTwo) {
  const auto pageSize = database.Run("PRAGMA page_size").at(0).at(0).ToInt64();
  const auto logPages = [&] {
    return std::filesystem::file_size(folder / "accounts.db-wal") /
           static_cast<uintmax_t>(pageSize + 24);
  };
  const auto record = [&] {
    return database.Run("SELECT record FROM player WHERE id = ?", {id}).at(0).at(0).AsText();
  };
  database.Transaction([&] { SetLevel(2); });
  ASSERT_GT(record().size(), static_cast<size_t>(pageSize));
  for (const int level : {3, 4, 5}) {
    const auto before = logPages();
    database.Transaction([&] { SetLevel(level); });
    EXPECT_LE(logPages() - before, 2U) << "level " << level;
    EXPECT_EQ(StoredLevel(), level);
  }

  // The padding is no part of what is read, and the indexed columns follow their values.
  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.user.Nickname = "Renamed";
    player.ScheduleDeletion(Util::GetServerTime());
    players->Save(player);
  });
  EXPECT_EQ(database.Run("SELECT nickname, delete_at IS NOT NULL FROM player WHERE id = ?", {id}),
            (std::vector<Database::Row>{{"Renamed", 1}}));
  Database again(folder / "accounts.db");
  const Accounts againAccounts(again);
  Players fresh(again);
  EXPECT_EQ(fresh.Find(id)->user.Nickname, "Renamed");
  EXPECT_EQ(fresh.ProfileByNickname("Renamed").value()["Level"].ToInt(), 5);
  EXPECT_TRUE(record().ends_with(' '));
  EXPECT_EQ(record().size() % 256, 0U);
}

// A change of any stored value of a card is written, however the cards are compared beforehand.
TEST_F(StoredPlayers, EveryStoredValueOfACardIsWrittenWhenItChanges) {
  // One in no deck, whose id may change.
  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.AddCard(1);
    players->Save(player);
  });
  for (const char* name : {"objectId", "ID", "MasterCardID", "Level", "Exp", "CurrentExp", "Grade",
                           "Plus", "SkillLevel1", "SkillLevel2", "createdAt"}) {
    SCOPED_TRACE(name);
    const Field* field = FieldsOf<CardInfo>().FindField(name);
    ASSERT_NE(field, nullptr);
    const auto valueIn = [&](const Player& player) {
      return field->type().ToValue(field->Address(player.user.allCards.back().get()));
    };
    const Value before = valueIn(players->Find(id).value());
    const Value after = before.IsText() ? Value(before.AsText() + "0")
                        : before.IsDateTime()
                            ? Value(before.ToDateTime().AddMinutes(1))
                            : Value(before.ToInt() + (name == std::string_view("ID") ? 100 : 1));
    database.Transaction([&] {
      Player player = players->Find(id).value();
      field->type().Read(field->Address(player.user.allCards.back().get()), after, ReadRules::Json);
      players->Save(player);
    });
    Database again(folder / "accounts.db");
    const Accounts againAccounts(again);
    EXPECT_EQ(valueIn(Players(again).Find(id).value()), after);
  }
}

TEST_F(StoredPlayers, ADeletionDueIsFoundInARecordOfAnOlderServer) {
  database.Transaction([&] {
    Player player = players->Find(id).value();
    player.ScheduleDeletion(Util::GetServerTime().AddDays(-8));
    players->Save(player);
  });
  // As an older server left it: the time of the deletion only inside the record.
  database.Run("DROP INDEX player_by_deletion_time");
  database.Run("ALTER TABLE player DROP COLUMN delete_at");
  database.Run(
      "CREATE INDEX player_by_deletion ON player (json_extract(record, '$.books.deleteAt'))");
  players.reset();
  players.emplace(database);
  database.Transaction([&] { players->DeleteExpired(Util::GetServerTime()); });
  EXPECT_FALSE(players->Find(id));
  EXPECT_TRUE(database.Run("SELECT 1 FROM player").empty());
}

// Helpers are offered nearest the player's level first, the newest first among equals, just as
// the stored rows sort them, through changes of level and name, refusals and erasures.
TEST_F(StoredPlayers, TheNearestPlayersAreTheOnesTheStoredRowsGive) {
  std::vector<std::string> ids{id};
  database.Transaction([&] {
    for (int i = 0; i < 30; ++i) {
      Player player = Player::New();
      player.user.Nickname = i % 7 == 6 ? "" : fmt::format("Player{}", i);
      player.user.Level = 1 + (i * 7) % 13;
      const bool withAccount = i % 3 == 0;
      players->Add(player, withAccount ? std::optional(accounts.SignUp(player.user.objectId, "h"))
                                       : std::nullopt);
      ids.push_back(player.user.objectId);
    }
  });
  const auto setLevel = [&](size_t which, int level, std::string nickname) {
    Player player = players->Find(ids.at(which)).value();
    player.user.Level = level;
    player.user.Nickname = std::move(nickname);
    players->Save(player);
  };
  const auto shown = [](const std::vector<Dict>& profiles) {
    std::vector<std::string> lines;
    for (const Dict& profile : profiles) {
      lines.push_back(fmt::format("{} {} {} {}", profile["objectId"].AsText(),
                                  profile["Nickname"].AsText(), profile["Level"].ToInt(),
                                  profile.Contains("LastActiveTime")));
    }
    return lines;
  };
  const auto expectAsStored = [&](std::string_view when) {
    for (const int level : {1, 5, 8, 13, 40}) {
      for (const int count : {1, 6, 50}) {
        std::vector<Dict> stored;
        for (const auto& row :
             database.Run("SELECT profile, account FROM player WHERE nickname NOT NULL ORDER BY "
                          "abs(level - ?), rowid DESC LIMIT ?",
                          {level, count})) {
          stored.push_back(ParseJson(row[0].AsText()).AsDict());
          if (row[1].IsNull()) {
            stored.back().Set("LastActiveTime", Util::GetServerTime());
          }
        }
        EXPECT_EQ(shown(players->ProfilesNear(level, count)), shown(stored))
            << when << ", level " << level << ", " << count << " wanted";
      }
    }
  };
  expectAsStored("as added");

  database.Transaction([&] {
    setLevel(1, 8, "Player0");
    setLevel(2, 5, "Renamed");
    setLevel(3, 9, "");
    setLevel(6, 8, "Named6");
  });
  expectAsStored("after changes of level and name");

  EXPECT_THROW(database.Transaction([&] {
    setLevel(4, 2, "Player3");
    setLevel(5, 12, "Player4");
    expectAsStored("inside a transaction");
    throw Error("refused");
  }),
               Error);
  expectAsStored("after a refusal");

  database.Transaction([&] {
    setLevel(7, 3, "Player6Again");
    EXPECT_THROW(database.Transaction([&] {
      setLevel(8, 3, "Player7");
      expectAsStored("inside a nested transaction");
      throw Error("refused");
    }),
                 Error);
    expectAsStored("after a nested refusal");
  });
  expectAsStored("after the outer commit");

  database.Transaction([&] {
    Player player = players->Find(ids.at(9)).value();
    player.ScheduleDeletion(Util::GetServerTime().AddDays(-8));
    players->Save(player);
    players->DeleteExpired(Util::GetServerTime());
  });
  expectAsStored("after an erasure");
  players.reset();
  players.emplace(database);
  expectAsStored("read again");
}

}  // namespace
}  // namespace orvalen
