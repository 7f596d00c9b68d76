/*
 * Drives the game's client against a local server and checks what survives restarts, failed calls,
 * lost sessions and changes of account. Start brings up the client alone, and Boot goes on to a
 * registered guest whose data is in the hub, which the tests that read Hub().user need. Calls are
 * asynchronous, so Finish, Outcome and WaitForText keep the game running until a call ends, a
 * callback answers or a text appears. Failures are planted on the server with Fail before the call
 * that is to meet them.
 */
#include "backend/game_server.h"

#include "app/hub/game_manager.h"
#include "backend/account/platform_manager.h"
#include "backend/cloud_storage_manager.h"
#include "backend/user_action_analyzer.h"
#include "foundations/text/localization_loader.h"
#include "platform/services/device.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"
#include "support/expected_errors.h"
#include "support/game_test.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The client and the hub without the title scene, against the game's own server.
class Backend : public GameTest {
 protected:
  // May be called again within a test, where it acts as a restart of the game: the client is
  // launched anew, while the saved sign-in and the cached tables carry over. The tables are read
  // from the cache folder before the client is pointed at its server.
  void Start() {
    Launch("");
    LocalizationLoader::InitLocalization();
    MasterTable::Instance().InitFromLocalData(GameServerInner::TableCacheFolder());
    client().InitServerInfo(ServerType::Live);
  }

  // The order matters: a game user can be created only for a signed-in account, and its data
  // fetched only once it exists. An ASSERT that fails here leaves Boot alone, not the test that
  // called it.
  void Boot() {
    Start();
    client().Register([](bool) {});
    WaitUntil(ServerController::IsSignedIn);
    ASSERT_TRUE(Finish(client().CreateGameUser({})).Succeeded());
    ASSERT_TRUE(Finish(client().GetGameUserData({})).Succeeded());
  }

  static GameServerInner& client() { return *GameServer::Instance(); }

  // The lambda polls its own copy of the call, so copies have to stand for the same call. Callers
  // rely on this too when they read the result from the returned one.
  CloudCall Finish(CloudCall call) {
    WaitUntil([call] { return call.IsDone(); }, "the call's end");
    return call;
  }

  template <class Begin>
  bool Outcome(Begin begin) {
    // The optional tells a callback that has not run yet from one that answered false. The
    // callback writes into this local, so the function must not return before it has run.
    std::optional<bool> outcome;
    begin([&outcome](bool success) { outcome = success; });
    WaitUntil([&outcome] { return outcome.has_value(); });
    return *outcome;
  }

  void WaitForText(const std::string& text) {
    WaitUntil([&] { return ShowsText(text); }, text);
  }
};

TEST_F(Backend, AGuestRegistersOnceAndStaysSignedIn) {
  Start();
  // An empty name signs in as the device's guest, which fails as long as no such account has been
  // registered.
  EXPECT_FALSE(Outcome([](auto done) { client().LogIn("", done); }));
  EXPECT_TRUE(Outcome([](auto done) { client().Register(done); }));
  // Copied out now, because the session token and the ID are compared after the restarts below.
  const BackendUser account = *BackendClient::Current().CurrentUser();

  Start();
  EXPECT_TRUE(ServerController::IsSignedIn());
  EXPECT_TRUE(
      Outcome([&](auto done) { client().LogInWithSessionKey(account.sessionToken, done); }));
  // The logout has to outlast a restart as well, so the client is started again before the check.
  // Signing in as the guest must then find the old account and not make a new one.
  client().Logout({});
  Start();
  EXPECT_FALSE(ServerController::IsSignedIn());
  EXPECT_TRUE(Outcome([](auto done) { client().LogIn("", done); }));
  EXPECT_EQ(BackendClient::Current().CurrentUser()->objectId, account.objectId);
  EXPECT_TRUE(Outcome([](auto done) { client().DeleteCurrentUser(done); }));
  EXPECT_FALSE(Outcome([](auto done) { client().LogIn("", done); }));
}

// What every boot sends, the device's id, once gave the guest's password away.
std::string FormerGuestPassword(const std::string& name) {
  // The name is reversed and its length put in the middle: "abcdef" becomes "fedcba" and then
  // "fed6cba".
  std::string password(name.rbegin(), name.rend());
  return password.insert(password.size() / 2, std::to_string(name.size()));
}

TEST_F(Backend, AGuestSignsInWithASecretThatNoBootGivesAway) {
  Start();
  const std::string name = Device::SecretId();
  TestClient thief(server().service());
  // Each probe is a real login request past the game's client, so it shows which password the
  // server accepts at that moment.
  const auto signsIn = [&](const std::string& password) {
    return thief.Send("login", {{"username", name}, {"password", password}}).status == 200;
  };
  // An account from before the secret moves to it at its next sign-in.
  ASSERT_EQ(
      thief.Send("signup", {{"username", name}, {"password", FormerGuestPassword(name)}}).status,
      200);
  EXPECT_TRUE(Outcome([](auto done) { client().LogIn("", done); }));
  // The sign-in reports success before the password has necessarily changed, so the test waits
  // until the former one is refused.
  WaitUntil([&] { return !signsIn(FormerGuestPassword(name)); }, "the move to the secret");
  EXPECT_TRUE(signsIn(Device::GuestSecret()));
  EXPECT_NE(Device::GuestSecret(), name);
  // The file may be read and written by its owner, with no rights for the group or others.
  EXPECT_EQ(std::filesystem::status(dataFolder / "guest-secret").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Backend, AChangedTableIsDownloadedAndThenComesFromTheCache) {
  TempFolder elsewhere;
  std::filesystem::copy(MasterTable::PackedFolder(), elsewhere / "tables");
  const Path constants = elsewhere / "tables/ConstValue";
  const Value rows = ParseJson(ReadFile(constants));
  // It is rows that gets written below, so this relies on the temporary Dict sharing its contents
  // with rows.
  Dict(rows.AsList().at(0).AsDict()).Set("MaxLabKey", 77);
  WriteFileAtomically(constants, ToJson(rows));
  // The version file must change along with the table, since the client goes by it to tell which
  // tables to fetch.
  WriteFileAtomically(elsewhere / "tables/ConstValue_Ver", "changed");
  LocalServer other({.dataFolder = elsewhere / "server", .tablesFolder = elsewhere / "tables"});
  // Has to be set before Start, which launches the client against this address.
  serverUrl = other.Url();

  Start();
  other.Fail("FetchUpdatedMasterData2");
  bool done = false;
  client().FetchUpdatedMasterData([&done] { done = true; });
  WaitForText("(1/5)");
  Tap("PopupBox/OK");
  WaitUntil([&done] { return done; });
  EXPECT_EQ(MasterTable::Instance().Constants().MaxLabKey, 77);
  // MasterCard was not changed on the server, so it must not have been downloaded.
  EXPECT_FALSE(std::filesystem::exists(Folders::Cache() / "Data/MasterCard"));

  // Puts the packed values back in memory, so that the 77 read after the restart can have come
  // only from the cache.
  MasterTable::Instance().LoadPacked();
  Start();
  EXPECT_EQ(MasterTable::Instance().Constants().MaxLabKey, 77);
}

TEST_F(Backend, RetriesAreCountedAndRecoverHoweverThePopupIsClosed) {
  Boot();
  // GetGameUserData calls GameBoot, so four planted failures leave the fifth try to succeed.
  server().Fail("GameBoot", 4);
  std::vector<int> order;
  const CloudCall first = client().GetGameUserData([&](bool, Dict) { order.push_back(1); });
  const CloudCall second =
      client().CallCloudFuncNonBlock("FetchAdminDataV2", [&](bool, Dict) { order.push_back(2); });
  for (int tries = 1; tries <= 4; ++tries) {
    WaitForText(fmt::format("({}/5)", tries));
    RunFor(0.5f);
    // Odd tries close the popup with its button and even ones with Back; both must lead to the
    // next try.
    tries % 2 == 0 ? Back() : Tap("PopupBox/OK");
  }
  // The second call was made while the first was still failing. Its end implies the first one's,
  // and the order list shows that it did not overtake it.
  Finish(second);
  EXPECT_TRUE(first.Succeeded());
  EXPECT_THAT(order, ElementsAre(1, 2));

  // The count starts again at 1 for a new call. This time the fifth try fails too, and the game
  // gives up and asks to quit.
  server().Fail("GameBoot", 5);
  client().GetGameUserData({});
  for (int tries = 1; tries <= 5; ++tries) {
    WaitForText(fmt::format("({}/5)", tries));
    Tap("PopupBox/OK");
  }
  WaitForText("will now close");
  Tap("PopupBox/OK");
  WaitUntil([] { return World::Current().QuitRequested(); });
}

TEST_F(Backend, ASignInIsTriedFiveTimesHoweverThePopupIsClosed) {
  Boot();
  std::vector<bool> outcomes;
  // Starts one sign-in and closes as many retry popups as failures were planted, leaving what
  // follows the last one to the caller.
  const auto signInThrough = [&](int failures) {
    server().Fail("login", failures);
    client().LogIn("", [&outcomes](bool success) { outcomes.push_back(success); });
    for (int tries = 1; tries <= failures; ++tries) {
      WaitForText(fmt::format("({}/5)", tries));
      RunFor(0.5f);
      tries % 2 == 0 ? Back() : Tap("PopupBox/OK");
    }
  };
  signInThrough(4);
  WaitUntil([&outcomes] { return !outcomes.empty(); });
  signInThrough(5);
  WaitForText("will now close");
  // Still a single entry: the sign-in that failed five times ends in the closing notice and its
  // callback is never told.
  EXPECT_THAT(outcomes, ElementsAre(true));
}

TEST_F(Backend, EveryFailureEndsTheCallAndFreesTheScreen) {
  Boot();
  // Finish returns before any popup is tapped, so the call itself must end without the player's
  // help. An empty text means that no message is looked for.
  const auto expectEnd = [&](const std::string& function, bool handlerRuns,
                             const std::string& text) {
    const CloudCall call = Finish(client().CallCloudFunc(function, {}));
    EXPECT_FALSE(call.Succeeded());
    EXPECT_EQ(call.HandlerRan(), handlerRuns) << function;
    EXPECT_FALSE(client().IsSending() || Hub().WaitBoxShowing());
    if (!text.empty()) {
      WaitForText(text);
      Tap("PopupBox/OK");
    }
  };
  expectEnd("NoSuchFunction", false, "");
  server().Fail("ClearPlayStatus");
  expectEnd("ClearPlayStatus", true, "cannot be reached");
  server().service().EditSettings(
      [](OperatorSettings& settings) { settings.MaintenanceUntil = Clock::UtcNow().AddHours(1); });
  expectEnd("ClearPlayStatus", false,
            Clock::ToLocal(Clock::UtcNow().AddHours(1)).ToShortDateString());
  // Two hours carry the server past the one hour of maintenance, so the next failure has a cause
  // of its own.
  server().service().AdvanceClock(TimeSpan::FromHours(2));

  TestClient otherDevice(server().service());
  // Sharing the session token lets the other client end this very session on the server. The game
  // learns of it only from its next call.
  otherDevice.token = BackendClient::Current().CurrentUser()->sessionToken;
  otherDevice.Result("logout");
  expectEnd("ClearPlayStatus", false, "You were signed out");
  WaitUntil([] { return World::Current().QuitRequested(); });
  EXPECT_FALSE(ServerController::IsSignedIn());
}

TEST_F(Backend, ASecondDeviceWithALinkedIdentitySignsTheFirstOut) {
  Boot();
  const Ref<PlatformManager> providers = PlatformManager::Instance();
  providers->Initialize();
  // Linking needs the provider's sign-in data, so it starts inside the login's success callback.
  // The wait below covers both steps.
  providers->Login(
      "google", [&] { client().LinkWithAuth("google", *providers->GetAuthData("google"), {}, {}); },
      {});
  WaitUntil([] { return !ServerController::IsGuestAccount(); });

  TestClient tablet(server().service());
  const Dict identity{{"provider", "google"}, {"authData", *providers->GetAuthData("google")}};
  tablet.token = tablet.Result("login/provider", identity).AsDict()["sessionToken"].AsText();
  // The tablet signs in to the same account and boots it, which makes it the device in use. The
  // first device's next call is then turned away without its handler running.
  tablet.Call("GameBoot");
  EXPECT_EQ(tablet.user.objectId, Hub().user.objectId);
  EXPECT_FALSE(Finish(client().CallCloudFunc("ClearPlayStatus", {})).HandlerRan());
  WaitForText("another device");
}

TEST_F(Backend, AnAcknowledgementKeepsAnEditMadeInFlight) {
  Boot();
  Preferences::SetString("CardSlotPreset", "[[1]]");
  Preferences::SetInt("CurrentCardPresetIndex", 0);
  const CloudCall call = client().CallCloudFuncNonBlock("FetchAdminDataV2", {});
  // The call has already taken "[[1]]" with it. Its reply may clear only what was sent: the
  // untouched index goes, while the newer "[[2]]" stays for the next call to deliver.
  Preferences::SetString("CardSlotPreset", "[[2]]");
  Finish(call);
  EXPECT_FALSE(Preferences::HasKey("CurrentCardPresetIndex"));
  EXPECT_EQ(Preferences::GetString("CardSlotPreset"), "[[2]]");
  Finish(client().CallCloudFuncNonBlock("FetchAdminDataV2", {}));
  EXPECT_FALSE(Preferences::HasKey("CardSlotPreset"));
}

TEST_F(Backend, AReplyIsAppliedEvenIfItsHandlerFails) {
  Boot();
  server().service().EditPlayer(Hub().user.objectId,
                                [](Player& player) { player.user.Gold = 4321; });
  // Must live until the call has finished, because the handler fails only when the reply arrives.
  const ExpectedErrors complaint("The reply handler of ClearPlayStatus failed");
  // Reading a missing key makes the handler fail. The gold edited on the server must still reach
  // the hub with this reply.
  Finish(client().CallCloudFunc("ClearPlayStatus", [](bool, Dict reply) { reply.At("Missing"); }));
  EXPECT_EQ(Hub().user.Gold, 4321);
}

TEST_F(Backend, AnotherAccountInheritsNothingOfTheFirst) {
  Boot();
  const int quest = MasterTable::Instance()
                        .MasterQuest
                        .Find([](const MasterQuest& row) {
                          return row.CheckType == "KillMonster" && row.Type != "Daily";
                        })
                        ->ID;
  // Leaves traces of the present account, then feeds in a reply that names another player. The
  // traces must be gone and the new ID saved.
  const auto switchTo = [&](const std::string& playerId) {
    LocalQuestState& counted = Hub().userInfoInternal.mLocalQuestState.emplace_back();
    counted.ID = quest;
    counted.Count = 1;
    Preferences::SetString("BattleProgress", "{}");
    // The quest list needs quest + 1 entries to have one at index quest. They are all 0, so a
    // count left over from the first account would show.
    const Dict player{{"objectId", playerId}, {"QuestState", std::vector(quest + 1, 0)}};
    client().DefaultRecvFunc({{"results", Dict{{"GameUser", player}}}});
    EXPECT_FALSE(Preferences::HasKey("BattleProgress"));
    EXPECT_TRUE(Hub().userInfoInternal.mLocalQuestState.empty());
    EXPECT_EQ(Hub().GetQuestStateValue(quest), 0);
    EXPECT_EQ(Preferences::GetString("GameUserObjectID"), playerId);
  };
  switchTo("second");
  // Also when the device was reset, and then saved its record again.
  Hub().DeleteLocalData();
  Hub().WriteToFile();
  switchTo("third");
}

TEST_F(Backend, RewardsAreShownInOrderAndTheElixirNoteAfterThem) {
  Boot();
  client().DefaultRecvFunc({{"Rewards", List{Dict{{"BaseCardSkillByCategory", 1}},
                                             Dict{{"Name", "REWARD_LOOT"}, {"ChocoElixir", 5}}}},
                            {"Notice", Dict{{"Text", ""}}}});
  EXPECT_EQ(Hub().tickets.size(), 2U);
  RunFor(1);
  // Both tickets are queued at once, but the second popup has to wait until Back closes the first.
  EXPECT_TRUE(IsVisible("RewardPopup") && !IsVisible("PopupBox"));
  Back();
  Wait("PopupBox/OK");
}

TEST_F(Backend, OutsideServicesHearOfEachThingOnceAndNeverOfTheDevicesId) {
  Boot();
  // The second round repeats the event and the error with a different rival, so the counts of 1
  // below show that repeats are dropped.
  for (int time = 0; time < 2; ++time) {
    UserActionAnalyzer::Instance()->OnFirstDayEvent("EnterMainMenu");
    TestClient rival(server().service());
    rival.Join(std::to_string(time));
    rival.StartDungeon(0);
    const GameMaster battle = rival.PlayBattle();
    CloudStorageManager::Instance()->HandleException(battle, "it broke", "", LogLevel::Error);
  }
  EXPECT_EQ(Phone::Requests("Attribution.Report").size(), 1);
  ASSERT_EQ(Phone::Requests("CloudStorage.Upload").size(), 1);
  // The battle belongs to the rival, yet the upload is named after the player signed in on this
  // device.
  EXPECT_THAT(Phone::Requests("CloudStorage.Upload")[0][1].AsText(),
              testing::EndsWith(Hub().user.objectId + ".json"));
  for (const char* kind : {"Attribution.Start", "Analytics.Report"}) {
    EXPECT_THAT(ToJson(Phone::Requests(kind).at(0)), Not(HasSubstr(Device::SecretId())));
  }
}

}  // namespace
}  // namespace orvalen
