/*
 * Drives a game server through its requests and checks accounts from sign-up to erasure, quests,
 * operator settings, and starts from lost or damaged files. Clients such as me send to service,
 * which keeps its database and settings in folder. Send shows the HTTP status, while ErrNo shows
 * the game's own error, with "0" for success. Tests that alter the database close the service
 * first and then start it again, and waiting is done by moving the service's clock. The last test
 * reads a settings file without a server.
 */
#include <fstream>
#include <latch>
#include <thread>

#include "platform/core/crypto.h"
#include "platform/core/sqlite.h"
#include "support/expected_errors.h"
#include "support/power_cut.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class ServerAccounts : public ServerTest {
 protected:
  // Eight guessers, each with an account of its own, guess at once while "me" boots; the boots
  // must not wait for their hashes.
  void ExpectBootsBesideGuessers(const std::function<void(int guesser)>& guess) {
    using Clock = std::chrono::steady_clock;
    // One hash is timed on this machine first, because the limit at the end is a share of it and
    // not a fixed number of milliseconds.
    const auto start = Clock::now();
    HashPassword("guess");
    const Clock::duration hash = Clock::now() - start;
    const Clock::duration alone = MeanBoot();
    for (int guesser = 0; guesser < kGuessers; ++guesser) {
      guessers.push_back(NewDevice());
      guessers.back().SignIn("signup", fmt::format("target {}", guesser));
    }
    std::atomic<bool> done = false;
    // Counts the guessers and this thread, so that no guess starts before all the threads exist
    // and this one is ready to measure.
    std::latch ready(kGuessers + 1);
    std::vector<std::jthread> threads;
    for (int guesser = 0; guesser < kGuessers; ++guesser) {
      threads.emplace_back([&, guesser] {
        ready.arrive_and_wait();
        // Nine tries keep a guesser below the ten failures after which a name is answered with
        // 429, so its guesses go on being checked. The flag ends the loop early once the boots
        // have been measured.
        for (int tries = 0; tries < 9 && !done; ++tries) {
          guess(guesser);
        }
      });
    }
    ready.arrive_and_wait();
    // Gives the guesses time to get into their hashes, so that the boots are measured beside them
    // and not before them.
    std::this_thread::sleep_for(hash / 4);
    const Clock::duration during = MeanBoot();
    done = true;
    // Destroying the jthreads joins them. After this no thread uses guessers, so the caller may
    // send through them again.
    threads.clear();
    // With a hash of 100 ms and a boot of 4 ms alone, a boot may take up to 54 ms here; one that
    // waited for a whole hash would take over 100. Where kTimesCompare is false the threads still
    // run, but the times decide nothing.
    EXPECT_TRUE(!kTimesCompare || during < alone + hash / 2)
        << "a hash takes " << std::chrono::duration<double, std::milli>(hash).count()
        << " ms, and a boot " << std::chrono::duration<double, std::milli>(during).count()
        << " ms beside it, " << std::chrono::duration<double, std::milli>(alone).count()
        << " ms alone";
  }

  static constexpr int kGuessers = 8;
  // Filled before the threads start and not resized while they run, so each thread can use the
  // client at its own index without a lock.
  std::vector<TestClient> guessers;
};

// Builds the body for both login/provider and me/link. The token tells identities apart, since the
// id is the same for all of them. signedInAs names the account whose password proves the fresh
// sign-in that linking asks for.
Dict Identity(const std::string& token, const std::string& signedInAs = "") {
  return {{"provider", "google"},
          {"authData", Dict{{"id", "1"}, {"id_token", token}}},
          {"signIn", Dict{{"password", "secret of " + signedInAs}}}};
}

// Functions take the proof under "SignIn", while the me/ paths take it under "signIn"; that is why
// some tests lift the inner value out of this one.
const Dict kMine{{"SignIn", Dict{{"password", "secret of me"}}}};

TEST_F(ServerAccounts, ANewPlayerIsReadyToPlayAndIsSentNothingDerived) {
  TestClient other = NewDevice();
  other.SignIn("signup", "other");
  // Signing up makes an account but no player yet; CreateUser adds the player.
  EXPECT_EQ(other.ErrNo("GameBoot"), "NoUser");
  other.Call("CreateUser");
  const Dict boot = other.Call("GameBoot");
  EXPECT_EQ(other.user.CurrentDeck().size(), 27);
  // The prologue plays it.
  EXPECT_EQ(other.user.GetQuestState(tables.Constants().IntroQuestID), EQuestState::Open);
  EXPECT_FALSE(boot["GameUser"].AsDict().Contains("MaxStamina"));
  EXPECT_FALSE(other.Call("FetchAdminDataV2").Contains("GameUser"));

  const std::string id = other.user.objectId;
  // Asking for a player a second time must keep the first one, not replace it.
  other.Call("CreateUser");
  other.Call("GameBoot");
  EXPECT_EQ(other.user.objectId, id);
}

TEST_F(ServerAccounts, NoSecretIsStoredInTheClear) {
  TestClient other = NewDevice();
  other.Join("a-very-telling-name");
  // Closing the service brings its newest changes into the database file. While it runs they may
  // be only in the log, and the two checks for absent text would then pass without proving
  // anything.
  service.reset();
  const std::string stored = ReadFile(folder / "accounts.db");
  // Shows that a password hash really is in the text being searched.
  EXPECT_THAT(stored, HasSubstr("$argon2id$"));
  EXPECT_THAT(stored, Not(HasSubstr("a-very-telling-name")));
  EXPECT_THAT(stored, Not(HasSubstr(other.token)));
}

TEST_F(ServerAccounts, TheDeviceThatBootedLastPlays) {
  TestClient tablet = NewDevice();
  tablet.SignIn("login", "me");
  tablet.Call("GameBoot");
  EXPECT_EQ(tablet.user.objectId, me.user.objectId);
  // It is the tablet's GameBoot, not its login alone, that takes the game over from the first
  // device.
  EXPECT_EQ(me.ErrNo("ClearPlayStatus"), "UserLoggedInOtherDevice");
  // What a device that was signed out still holds is out of date.
  me.Call("CreateUser", {{"AchievementProgress", List{9}}});
  tablet.Call("GameBoot");
  // The 9 sent by the replaced device has not been stored, so the tablet still reads 0.
  EXPECT_EQ(tablet.user.GetAchieveProgress(0), 0);
  tablet.Result("logout");
  EXPECT_THAT(tablet.Send("me").body, HasSubstr("invalid session token"));
}

TEST_F(ServerAccounts, AnIdentityLeadsToTheOneAccountThatLinkedIt) {
  const Value account = me.Result("me/link", Identity("mine", "me")).AsDict()["objectId"];
  TestClient other = NewDevice();
  EXPECT_EQ(other.Result("login/provider", Identity("mine")).AsDict()["objectId"], account);
  // The id is the same as before and only the token differs, yet it leads to another account.
  EXPECT_NE(other.Result("login/provider", Identity("guessed")).AsDict()["objectId"], account);
  other.Join("other");
  // The password proof is right here. The refusal comes from the identity, which already belongs
  // to the first account.
  EXPECT_EQ(other.Send("me/link", Identity("mine", "other")).status, 403);

  service->EditSettings([](OperatorSettings& settings) { settings.AllowStandInProviders = false; });
  EXPECT_EQ(other.Send("login/provider", Identity("mine")).status, 403);
}

TEST_F(ServerAccounts, ADeletedPlayerCanBeRestoredForAWeek) {
  // Deletion only marks the player at first: the same token can still boot, and is told the
  // deadline, and can restore.
  me.Call("DeleteAccount", kMine);
  const Dict boot = me.Call("GameBoot");
  EXPECT_EQ(boot["ErrNo"].ToString(), "UnregisteredUser");
  EXPECT_EQ(boot["Deadline"].ToDateTime() - boot["CurrentTime"].ToDateTime(),
            TimeSpan::FromDays(7));
  me.Call("RestoreAccount");
  EXPECT_EQ(me.ErrNo("GameBoot"), "0");

  me.Call("DeleteAccount", kMine);
  // Exactly seven days is already too late. The player is gone, and so is the sign-in with its
  // former password.
  service->AdvanceClock(TimeSpan::FromDays(7));
  EXPECT_EQ(me.ErrNo("RestoreAccount"), "NoUser");
  EXPECT_EQ(me.Send("login", {{"username", "me"}, {"password", "secret of me"}}).status, 401);
}

TEST_F(ServerAccounts, AnOldTokenEndsAndDeletingOrLinkingNeedsAFreshSignIn) {
  TestClient tablet = NewDevice();
  tablet.SignIn("login", "me");
  tablet.Call("GameBoot");
  // The device that was replaced can take nothing back, nor delete or link.
  EXPECT_EQ(me.ErrNo("GameBoot"), "UserLoggedInOtherDevice");
  // The password is right, but the token is that of a replaced device, so it gets 401 all the
  // same.
  EXPECT_EQ(me.Send("me/delete", {{"signIn", kMine["SignIn"]}}).status, 401);
  EXPECT_EQ(me.Send("me/link", Identity("stolen", "me")).status, 401);
  EXPECT_EQ(tablet.ErrNo("GameBoot"), "0");

  // The token alone does not do.
  const Dict wrong{{"signIn", Dict{{"password", "guessed"}}}};
  const Dict wrongIdentity{
      {"signIn", Dict{{"provider", "google"}, {"authData", Identity("x")["authData"]}}}};
  // No proof, a wrong password and an identity that is not linked must each fail on all three ways
  // to delete or link.
  for (const Dict& proof : {Dict(), wrong, wrongIdentity}) {
    EXPECT_EQ(tablet.Send("me/delete", proof).status, 401) << ToJson(proof);
    Dict link = Identity("mine");
    // Identity brings a signIn of its own, which has to be replaced by the proof under test.
    link.Set("signIn", proof["signIn"]);
    EXPECT_EQ(tablet.Send("me/link", link).status, 401) << ToJson(proof);
    Dict call{{"GMVersion", "1.0.0"}};
    call.Set("SignIn", proof["signIn"]);
    EXPECT_EQ(tablet.Send("functions/DeleteAccount", call).status, 401) << ToJson(proof);
  }

  // A deletion through the account can be restored too.
  ASSERT_EQ(tablet.Send("me/delete", {{"signIn", kMine["SignIn"]}}).status, 200);
  EXPECT_EQ(tablet.ErrNo("GameBoot"), "UnregisteredUser");
  EXPECT_EQ(tablet.ErrNo("RestoreAccount"), "0");
  EXPECT_EQ(tablet.ErrNo("GameBoot"), "0");

  // The token was good a moment ago; 31 days later it is refused by its age alone.
  service->AdvanceClock(TimeSpan::FromDays(31));
  EXPECT_EQ(tablet.Send("functions/GameBoot").status, 401);
}

TEST_F(ServerAccounts, APasswordChangesOnlyWithTheOldOne) {
  EXPECT_EQ(me.Send("me/password", {{"password", "new"}}).status, 401);
  EXPECT_EQ(me.Send("me/password", {{"signIn", kMine["SignIn"]}, {"password", "new"}}).status, 200);
  // Uses a new device for each try, so that the answer depends on the password and not on a
  // session already held.
  const auto signsIn = [&](const char* password) {
    return NewDevice().Send("login", {{"username", "me"}, {"password", password}}).status == 200;
  };
  EXPECT_FALSE(signsIn("secret of me"));
  EXPECT_TRUE(signsIn("new"));
}

TEST_F(ServerAccounts, ADeletedPlayerIsErasedWithoutComingBack) {
  me.Call("SetNickname", {{"Nickname", "Leaver"}});
  // Takes the nickname as the player now holds it, before the deletion, so that both searches ask
  // for the same name.
  const Dict search{{"Nickname", me.user.Nickname}};
  me.Call("DeleteAccount", kMine);
  TestClient other = NewDevice();
  other.Join("other");
  // During the week of grace the deleted player can still be found, since a restore may follow.
  EXPECT_EQ(other.ErrNo("SearchFriend", search), "0");
  service->AdvanceClock(TimeSpan::FromDays(7));
  EXPECT_EQ(other.ErrNo("SearchFriend", search), "FRIEND_NOT_FOUND");
}

TEST_F(ServerAccounts, BadRequestsGetAnErrorAndChangeNothing) {
  const std::string before = ToJson(me.Call("GameBoot"));
  const std::string app = "ORVALEN_LIVE";
  // Each request gives path, application, token and body. In the StartQuest case the progress is
  // well formed and only the quest is wrong, so the refusal must not leave the progress stored.
  // Cut to 32 bits, 4294967298 would become card 2 and 4294967296 would become index 0.
  const std::pair<ServiceRequest, int> cases[] = {
      {{"functions/ClearPlayStatus", app, "", "{}"}, 401},
      {{"functions/ClearPlayStatus", "other", me.token, "{}"}, 403},
      {{"functions/ClearPlayStatus", app, me.token, "[1"}, 400},
      {{"functions/Nothing", app, me.token, "{}"}, 404},
      {{"functions/StartQuest", app, me.token, R"({"AchievementProgress":[9],"QuestID":"x"})"},
       400},
      {{"login", app, "", R"({"username":"me","password":"' OR 1=1 --"})"}, 401},
      {{"signup", app, "", R"({"username":"me","password":"new"})"}, 403},
      {{"classes/account", app, me.token, "{}"}, 404},
      // Integers that do not fit, or are not whole, would be taken as others.
      {{"functions/SetRepresentCard", app, me.token, R"({"CardID":4294967298})"}, 400},
      {{"functions/SetRepresentCard", app, me.token, R"({"CardID":-9223372036854775808})"}, 400},
      {{"functions/SetRepresentCard", app, me.token, R"({"CardID":1.9})"}, 400},
      {{"functions/GameBoot", app, me.token, R"({"UsingRuneIndex":4294967296})"}, 400},
      // A reader that stops at a NUL, or keeps the first of two keys, sees another request.
      {{"functions/SetRepresentCard", app, me.token, std::string(R"({"CardID":1})") + '\0' + "}"},
       400},
      {{"functions/SetRepresentCard", app, me.token, R"({"CardID":1,"CardID":2})"}, 400},
      {{"classes/GameValidateLog", app, me.token, "{}"}, 403},
      {{"classes/UserActionLog", app, me.token, "{}"}, 403},
      {{"classes/UserActionLog", app, me.token, R"({"equalTo":{"GameUser":"other"}})"}, 403},
  };
  for (const auto& [request, status] : cases) {
    EXPECT_EQ(service->Handle(request).status, status) << request.path << " " << request.body;
  }
  // Compares the whole boot reply, so a change to any part of the player that it carries is
  // noticed, not just the fields named in the requests.
  EXPECT_EQ(ToJson(me.Call("GameBoot")), before);
}

TEST_F(ServerAccounts, CommonKeysAreCheckedAndOutliveARefusal) {
  Arrange([](Player& player) {
    player.AddCard(27);
    player.books.achievementCounts = {4};
  });
  std::vector<int> deck = me.user.CurrentStartingCards();
  // Sends a deck with a request that is refused because the dungeon is closed, and returns the
  // deck the server then holds. The keys common to all calls are handled before the refusal. The
  // boot that follows sends empty lists, which must not wipe what is stored.
  const auto send = [&](const std::vector<int>& preset) {
    const Dict reply = me.Call(
        "NormalStart", {{"DungeonID", 5},
                        {"CardSlotPresetsStr", ToJson(std::vector<std::vector<int>>{preset})},
                        {"AchievementProgress", List{4}}});
    EXPECT_EQ(reply["ErrNo"].ToString(), "DUNGEON_NOT_OPEN");
    EXPECT_TRUE(reply["CardSlotPresetsStrHandled"].ToBool());
    me.Call("GameBoot", {{"RuneSetting", List{}}, {"AchievementProgress", List{}}});
    return me.user.CurrentStartingCards();
  };
  // Card 27 was added by Arrange, so the player owns it and may put it in the deck.
  deck[0] = 27;
  EXPECT_EQ(send(deck), deck);
  EXPECT_EQ(me.user.GetAchieveProgress(0), 4);
  EXPECT_EQ(me.user.RuneSetting.size(), 1);

  // In the second case 27 is already in slot 0, so it would be used twice. One wrong card refuses
  // the whole preset, and the deck stays as it was last accepted.
  for (const int wrong : {0, 27, 99, -1}) {
    std::vector<int> forged = deck;
    forged[1] = wrong;
    EXPECT_EQ(send(forged), deck) << wrong;
  }
  me.Call("GameBoot", {{"RuneSetting", ParseJson(R"([["stolen", "None", "None"]])")}});
  // A rune the player does not have is stored as "None" instead of failing the boot.
  EXPECT_THAT(me.user.RuneSetting.at(0), ElementsAre("None", "None", "None"));
}

TEST_F(ServerAccounts, AQuestPaysOnceWhenItsCountIsReached) {
  // The quests of battles open once the prologue has been played.
  Arrange([&](Player& player) {
    player.user.SetQuestStateValue(tables.Constants().IntroQuestID, QUEST_FINISH_VALUE);
  });
  // Picks a quest from the tables by its properties rather than by a fixed ID. Daily ones are
  // passed over, and it must be open to this player.
  const MasterQuest* quest = tables.MasterQuest.Find([&](const MasterQuest& row) {
    return row.CheckType == "KillMonster" && row.Type != "Daily" && row.IsOpen(me.user);
  });
  ASSERT_TRUE(quest);
  const Dict which{{"QuestID", quest->ID}};
  const Dict done{{"QuestID", quest->ID},
                  {"QuestStateUpdates", List{Dict{{"ID", quest->ID}, {"Count", quest->Repeat}}}}};
  // A full count does not help before the quest is started, and once it is started, finishing
  // without the count is refused too.
  EXPECT_EQ(me.ErrNo("FinishQuest", done), "QUEST_NOT_CLEARED");
  EXPECT_EQ(me.ErrNo("StartQuest", which), "0");
  EXPECT_EQ(me.ErrNo("FinishQuest", which), "QUEST_NOT_CLEARED");
  EXPECT_TRUE(me.Call("FinishQuest", done).Contains("Rewards"));
  // Repeating the finished call, as a client does when it missed the answer, is no error but pays
  // nothing more.
  EXPECT_FALSE(me.Call("FinishQuest", done).Contains("Rewards"));
  EXPECT_EQ(me.ErrNo("DiscardQuest", which), "INVALID_REQUEST");
  const Value log =
      me.Result("classes/UserActionLog", {{"equalTo", Dict{{"GameUser", me.user.objectId}}}});
  // One entry although FinishQuest was sent four times: neither the refusals nor the repeat are
  // logged.
  EXPECT_EQ(log.AsList().size(), 1);
}

TEST_F(ServerAccounts, TheOperatorsSettingsTakeEffectAtOnce) {
  service->EditSettings([](OperatorSettings& settings) {
    settings.MaintenanceUntil = Clock::UtcNow().AddHours(1);
    settings.MigrationCodes = {{"old-friend", {{"Gold", 500}, {"Card", 30}}}};
  });
  EXPECT_EQ(me.ErrNo("GameBoot"), "UNDER_MAINTENANCE");
  // Maintenance ends by the clock, without another edit of the settings.
  service->AdvanceClock(TimeSpan::FromHours(1));

  const Dict code{{"MigrationCode", "old-friend"}};
  // The 27 cards of a new player and card 30 from the code make 28.
  EXPECT_EQ(me.Call("VeldrithMigration", code).At("OldCardIDs").AsList().size(), 28);
  EXPECT_EQ(me.ErrNo("VeldrithMigration", code), "MIGRATION_CODE_USED");

  service->EditSettings(
      [&](OperatorSettings& settings) { settings.BannedPlayers = {me.user.objectId}; });
  EXPECT_EQ(me.ErrNo("GameBoot"), "Criminal!");
  // Declared before the file is written, so that the complaint is already expected when the next
  // boot reads the settings. A file with a fault is refused as a whole and the last good settings
  // stay in force, so the ban holds through all three bad files.
  const ExpectedErrors complaint("settings.json: there is no setting \"Banned\"");
  WriteFileAtomically(folder / "settings.json", R"({"Banned": []})");
  EXPECT_EQ(me.ErrNo("GameBoot"), "Criminal!");
  // A reward written the wrong way is named, where it would have been paid as nothing.
  const ExpectedErrors misspelt("settings.json: Mails[0].Rewards[0]: there is no field \"Cash\"");
  WriteFileAtomically(folder / "settings.json",
                      R"({"Mails": [{"objectId": "gift", "Rewards": [{"Cash": 3000}]}]})");
  EXPECT_EQ(me.ErrNo("GameBoot"), "Criminal!");
  const ExpectedErrors unknown("settings.json: Coupons[0].Rewards[1].RewardType: \"Diamonds\"");
  WriteFileAtomically(
      folder / "settings.json",
      R"({"Coupons": [{"Code": "c", "Rewards": [{"RewardType": "Gold", "RewardValue": 1},
                                               {"RewardType": "Diamonds", "RewardValue": 5}]}]})");
  EXPECT_EQ(me.ErrNo("GameBoot"), "Criminal!");
}

TEST_F(ServerAccounts, ADamagedDatabaseIsNamedAndLeftAlone) {
  service.reset();
  const std::string sound = ReadFile(folder / "accounts.db");
  // One copy has its header pushed back by seven bytes, the other has lost its second half.
  for (const std::string& damaged : {"garbage" + sound, sound.substr(0, sound.size() / 2)}) {
    WriteFileAtomically(folder / "accounts.db", damaged);
    EXPECT_THAT(MessageThrownBy([&] { Restart(); }), HasSubstr("accounts.db"));
    // Compared inside EXPECT_TRUE so that a failure does not print the whole database.
    EXPECT_TRUE(ReadFile(folder / "accounts.db") == damaged);
  }
}

TEST_F(ServerAccounts, ALostDatabaseOrSettingsFileIsNamedAndNothingStartsAfresh) {
  // While the server runs, its newest changes are in the database's log.
  const std::string plainCopy = ReadFile(folder / "accounts.db");
  const TempFolder elsewhere;
  // Made while the server runs, and unlike the plain copy above it includes the changes that are
  // still in the log.
  GameService::BackUp(folder.path(), elsewhere / "backup.db");
  service.reset();
  const std::string settings = ReadFile(folder / "settings.json");
  const std::string database = ReadFile(folder / "accounts.db");
  // Puts a file into the state of the case: no value leaves it missing, which is not the same as
  // an empty one.
  const auto put = [&](const std::string& name, const std::optional<std::string>& content) {
    std::filesystem::remove(folder / name);
    if (content) {
      WriteFileAtomically(folder / name, *content);
    }
  };
  const struct {
    std::optional<std::string> database, settings;
    const char* named;
  } cases[] = {
      {std::nullopt, settings, "accounts.db is missing"},
      {"", settings, "accounts.db is empty"},
      {plainCopy, settings, "accounts.db holds no players"},
      {database, std::nullopt, "settings.json is missing"},
  };
  for (const auto& c : cases) {
    put("accounts.db", c.database);
    put("settings.json", c.settings);
    const std::string message = MessageThrownBy([&] { Restart(); });
    EXPECT_THAT(message, HasSubstr(c.named));
    // A lost or bad database is answered with advice about backups, but lost settings only have to
    // be put back.
    EXPECT_THAT(message, HasSubstr(c.settings ? "orvalen-server --backup" : "Put it back"));
    // Also catches a failed start that leaves a new file behind: where the file was missing, it
    // must still be missing.
    EXPECT_EQ(TryReadFile(folder / "accounts.db"), c.database) << c.named;
    EXPECT_EQ(TryReadFile(folder / "settings.json"), c.settings) << c.named;
  }

  put("accounts.db", ReadFile(elsewhere / "backup.db"));
  put("settings.json", settings);
  Restart();
  const std::string id = me.user.objectId;
  me.SignIn("login", "me");
  me.Call("GameBoot");
  EXPECT_EQ(me.user.objectId, id);
}

// A kill in a first start, after the residents are stored and before the settings are written,
// leaves a folder that starts again with the default settings and the same residents. Once the
// settings are written, their loss is named.
TEST_F(ServerAccounts, AFirstStartStoppedBeforeItsSettingsAreWrittenStartsAgain) {
  service.reset();
  const auto players = [&] {
    Database database(folder / "accounts.db");
    return database.Run("SELECT COUNT(*) FROM player").at(0).at(0).ToInt64();
  };
  const int64_t before = players();
  std::filesystem::remove(folder / "settings.json");
  {
    // The mark tells that a first start was completed. Without it, the missing settings look like
    // a start cut short. The block closes the database before the server opens it.
    Database database(folder / "accounts.db");
    database.Run("DELETE FROM server_mark");
  }
  Restart();
  service.reset();
  EXPECT_TRUE(std::filesystem::exists(folder / "settings.json"));
  // The same number shows that the residents were not stored a second time.
  EXPECT_EQ(players(), before);

  // The restart has set the mark again, so the same loss is now an error.
  std::filesystem::remove(folder / "settings.json");
  EXPECT_THAT(MessageThrownBy([&] { Restart(); }), HasSubstr("settings.json is missing"));
}

TEST_F(ServerAccounts, AMissingOrDamagedLogIsNamedAndLeftAlone) {
  // The files as a kill would leave them, with the newest changes in the log.
  const TempFolder killed;
  // Copied while the service is running, since closing it would fold the log into the database and
  // leave nothing to damage.
  std::filesystem::copy(folder.path(), killed.path());
  const std::string log = ReadFile(killed / "accounts.db-wal");
  const auto start = [&] { GameService({.dataFolder = killed.path(), .seed = 7}); };
  // The third log keeps its length and has 100 bytes overwritten in the middle, so its size alone
  // does not give it away.
  const struct {
    std::optional<std::string> log;
    const char* named;
  } cases[] = {
      {std::nullopt, "accounts.db-wal is missing"},
      {log.substr(0, log.size() / 2), "accounts.db-wal is cut short"},
      {std::string(log).replace(log.size() / 2, 100, 100, '\xAB'), "accounts.db-wal is damaged"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(killed / "accounts.db-wal");
    if (c.log) {
      WriteFileAtomically(killed / "accounts.db-wal", *c.log);
    }
    EXPECT_THAT(MessageThrownBy(start), HasSubstr(c.named));
    EXPECT_EQ(TryReadFile(killed / "accounts.db-wal"), c.log) << c.named;
  }
  // With the whole log back the start succeeds, so the failures came from the log alone and did
  // the other files no harm.
  WriteFileAtomically(killed / "accounts.db-wal", log);
  EXPECT_EQ(MessageThrownBy(start), "(nothing thrown)");
}

TEST_F(ServerAccounts, GuessesAreLimitedAndCheckedBesideThePlayers) {
  const auto logIn = [&](const std::string& name, const std::string& password,
                         const std::string& address) {
    const Dict body{{"username", name}, {"password", password}};
    return service->Handle({"login", "ORVALEN_LIVE", "", ToJson(body), address}).status;
  };
  // Each guess comes from another address, so what fills up is the count for the name. After ten
  // failures even the right password gets 429.
  for (int guess = 0; guess < 10; ++guess) {
    EXPECT_EQ(logIn("me", "guess", fmt::format("address {}", guess)), 401);
  }
  EXPECT_EQ(logIn("me", "secret of me", "mine"), 429);
  // Now each name is tried once from one address, so what fills up is the count for the address,
  // after thirty failures.
  for (int guess = 0; guess < 30; ++guess) {
    EXPECT_EQ(logIn(fmt::format("name {}", guess), "guess", "thief"), 401);
  }
  EXPECT_EQ(logIn("other", "guess", "thief"), 429);
  // Fifteen minutes later the name is free again.
  service->AdvanceClock(TimeSpan::FromMinutes(15));
  EXPECT_EQ(logIn("me", "secret of me", "mine"), 200);

  // Each guess takes as long as a hash, which players do not wait for.
  ExpectBootsBesideGuessers([&](int guesser) {
    // Each guesser has a name and an address of its own, so they do not use up one another's
    // tries.
    logIn(fmt::format("target {}", guesser), "guess", fmt::format("guesser {}", guesser));
  });
}

TEST_F(ServerAccounts, AFreshSignInIsCheckedBesideThePlayers) {
  ExpectBootsBesideGuessers([&](int guesser) {
    const Dict body{{"signIn", Dict{{"password", "guess"}}}, {"password", "new"}};
    EXPECT_EQ(guessers.at(guesser).Send("me/password", body).status, 401);
  });
  // The wrong guesses have not locked the account: the right password still changes it.
  guessers.at(0).Result(
      "me/password", {{"signIn", Dict{{"password", "secret of target 0"}}}, {"password", "new"}});
  EXPECT_EQ(NewDevice().Send("login", {{"username", "target 0"}, {"password", "new"}}).status, 200);
  EXPECT_EQ(me.ErrNo("DeleteAccount", {{"SignIn", Dict{{"password", "secret of me"}}}}), "0");
}

TEST_F(ServerAccounts, AFullDiskIsToldAsSuchAndTheFilesAreTheOwnersAlone) {
  PowerCut cut;
  // The server is started again under the PowerCut, before the disk is filled, so the start itself
  // still has room.
  Restart();
  cut.FillTheDisk();
  const ExpectedErrors complaint("for its disk is full");
  const ServiceResponse response = me.Send("functions/SetNickname", {{"Nickname", "Full"}});
  EXPECT_EQ(response.status, 507);
  EXPECT_THAT(response.body, HasSubstr("SERVER_DISK_FULL"));

  for (const char* file : {"accounts.db", "accounts.db-wal", "settings.json"}) {
    // The test is for equality, so a right for the group or for others on any of the three files
    // fails it.
    EXPECT_EQ(std::filesystem::status(folder / file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file;
  }
}

TEST_F(ServerAccounts, StandInSignInsFollowWhereTheServerListensNow) {
  const Dict identity = Identity("mine");
  EXPECT_EQ(NewDevice().Send("login/provider", identity).status, 200);
  service.reset();
  // The folder is the same but the option now says no, and the identity accepted a moment ago is
  // refused. The first start's option is therefore not remembered, while a setting written by the
  // operator overrides it.
  service.emplace(ServerOptions{.dataFolder = folder.path(), .allowStandInProviders = false});
  EXPECT_EQ(NewDevice().Send("login/provider", identity).status, 403);
  service->EditSettings([](OperatorSettings& settings) { settings.AllowStandInProviders = true; });
  EXPECT_EQ(NewDevice().Send("login/provider", identity).status, 200);
}

// The file is read again only when its times, size or place on the disk have changed since it was
// last read, or when it changed lately; a change in place to the same length is seen, even with its
// time of change set back.
TEST(OperatorSettingsFile, AChangeIsSeenHoweverTheFileIsWritten) {
  const TempFolder folder;
  const Path file = folder / "settings.json";
  SettingsFile settings(file, OperatorSettings());
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const auto writeInPlace = [&](std::string_view text) {
    // The temporary stream is closed at the end of this statement, so the write is finished before
    // the time is set back.
    std::ofstream(file, std::ios::trunc) << text;
    std::filesystem::last_write_time(file, longAgo);
  };
  const auto banned = [&] { return settings.Current().BannedPlayers; };
  writeInPlace(R"({"BannedPlayers": ["a"]})");
  EXPECT_THAT(banned(), ElementsAre("a"));
  EXPECT_THAT(banned(), ElementsAre("a"));
  // Same length, same file and same time of writing as before; only the content differs.
  writeInPlace(R"({"BannedPlayers": ["b"]})");
  EXPECT_THAT(banned(), ElementsAre("b"));
  WriteFileAtomically(file, R"({"BannedPlayers": ["c"]})");
  EXPECT_THAT(banned(), ElementsAre("c"));
  std::filesystem::remove(file);
  // A file that has gone leaves the last settings in force instead of falling back to the
  // defaults, which would lift the ban.
  EXPECT_THAT(banned(), ElementsAre("c"));
}

}  // namespace
}  // namespace orvalen
