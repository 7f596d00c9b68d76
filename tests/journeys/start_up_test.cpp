/*
 * Plays the game's start from the title to the main menu, or to the point where it is held,
 * refused or quits. The tests change the server's players, settings or clock, launch again, and
 * answer the popups that follow in order. The player and the settings live on the server across
 * launches, so one test can sign in, quit and come back to the same account. Popups are recognised
 * by their entry in the text table, so a test also fails when the wrong one comes up.
 */
#include "app/menu/main_menu_controller.h"
#include "app/startup/game_starter.h"
#include "backend/client/backend_client.h"
#include "platform/core/text_table.h"
#include "platform/services/device.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/text/markup.h"
#include "server/operator_settings.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using testing::HasSubstr;

class StartUpJourney : public GameTest {
 protected:
  // Both conditions are needed: the menu's controller must exist and the title must have gone, or
  // a tap could still land on the title.
  void WaitForMenu() {
    WaitUntil([] { return MainMenuController::obj && !TitleScene::IsOn(); }, "the main menu");
  }

  // Only the text before the first placeholder is compared, since the rest is filled in when
  // shown: "Wait {0} hours" would be looked for as "Wait ". A text without a brace is taken whole,
  // because substr accepts npos as its length. The markup is stripped to match what is drawn.
  void Answer(std::string_view key, const std::string& button) {
    const std::string text = TextTable::Get(key);
    const std::string opening = StripMarkup(text.substr(0, text.find('{')));
    WaitUntil([&] { return ShowsText(opening); }, key);
    Tap(button);
  }

  void WaitForQuit() {
    WaitUntil([] { return World::Current().QuitRequested(); }, "the game to quit");
  }

  // Starts where the Options button can be tapped and ends with the game quitting, so a caller has
  // to launch again. The first question goes on with No and the other two with Yes; Yes to the
  // first one gives the deletion up.
  void DeleteAccount() {
    Tap("Options");
    Tap("AccountTab");
    Tap("Delete");
    Answer("DELETE_CONFIRM_FIRST", "PopupBox2/No");
    Answer("DELETE_CONFIRM_SECOND", "PopupBox2/Yes");
    Answer("DELETE_CONFIRM_FINAL", "PopupBox2/Yes");
    Answer("LABEL_SUCCESS_ACCOUNT_INIT", "OK");
    WaitForQuit();
  }

  void EditSettings(const std::function<void(OperatorSettings&)>& edit) {
    server().service().EditSettings(edit);
  }
};

TEST_F(StartUpJourney, TheFirstLaunchAsksHowToSignInAndTheSecondDoesNot) {
  Launch();
  Wait("Login/Guest");
  // Neither the title's corners nor its console's switch open the log for a player.
  TapAt({-290, 540});
  GameStarter::obj->ToggleConsole();
  Step();
  EXPECT_FALSE(IsVisible("LogHandle"));
  Tap("Login/Guest");
  WaitForMenu();
  const std::string player = Hub().user.objectId;
  EXPECT_EQ(Hub().user.allCards.size(), 27U);
  EXPECT_TRUE(Hub().newCardList.empty());
  EXPECT_FALSE(IsVisible("LogHandle"));

  Launch();
  // Waits for either outcome, so that a second request to sign in fails at the assertion below
  // instead of running out the wait.
  WaitUntil([this] { return IsVisible("Login/Guest") || MainMenuController::obj; });
  ASSERT_TRUE(MainMenuController::obj);
  EXPECT_EQ(Hub().user.objectId, player);
}

// A new player who skips the prologue is paid its reward first, and asked the name only after.
TEST_F(StartUpJourney, TheNameIsAskedOnlyOnceThePopupBeforeItIsClosed) {
  Launch();
  Tap("Login/Guest");
  Tap("EventScenePanel/Skip");
  Tap("PopupBox2/Yes");
  Wait("RewardPopup/OK");
  // Five seconds give a name window that does not wait for the reward popup time to show itself.
  RunFor(5);
  EXPECT_FALSE(IsVisible("NicknameWindow"));
  Back();
  Tap("NicknameWindow/NameInput");
}

TEST_F(StartUpJourney, TheTitleShowsTheStoredHeroOrItsOwnWhenThatIsGone) {
  // Both passes store a scale of 1.2, but the second expects 1.0: a hero that is gone takes its
  // stored scale with it, and the title's own is shown at its natural size.
  for (const auto& [stored, shown, scale] :
       {std::tuple("KingChar", "KingChar", 1.2f), {"Vanished", "LamplighterChar", 1.0f}}) {
    Launch();
    Preferences::SetString("TitleCharacter", stored);
    Preferences::SetFloat("TitleCharacterScale", 1.2f);
    Wait("Login/Guest");
    EXPECT_THAT(TitleScene::obj->titleCharacter->texture->Name(), HasSubstr(shown));
    EXPECT_EQ(TitleScene::obj->titleCharacter->node().LocalScale().x, scale);
  }
}

TEST_F(StartUpJourney, OnlyCardsOfTheLastServerDayAreMarkedAsNew) {
  SignIn();
  // The device's clock is days behind the server's, and must not decide.
  const DateTime serverNow = Clock::UtcNow().AddDays(3);
  server().service().EditPlayer(Hub().user.objectId, [serverNow](Player& player) {
    // Card 101 is 25 hours old by the server's clock and card 100 is 23, on either side of the 24
    // hour limit. By the device's clock both would lie in the future, 47 and 49 hours ahead.
    for (const auto& [id, hours] : {std::pair(101, 25.0), {100, 23.0}}) {
      const auto card = CardInfo::CreateMockCardInfo(id, id - 70, 1, 0, false);
      card->objectId = std::to_string(id);
      card->createdAt = serverNow.AddHours(-hours);
      player.user.allCards.push_back(card);
    }
  });
  Launch();
  server().service().AdvanceClock(TimeSpan::FromDays(3));
  WaitForMenu();
  EXPECT_THAT(Hub().newCardList, testing::ElementsAre(100));
  // Card 101 was added before 100 yet comes last, so the loaded cards are not left in the order
  // they were stored.
  EXPECT_EQ(Hub().user.allCards.back()->ID, 101);
}

TEST_F(StartUpJourney, AFailedAccountCreationCanBeTriedAgain) {
  Launch();
  // Nothing lifts this failure before the retry, so the test counts on it hitting one request
  // only.
  server().Fail("CreateUser");
  Tap("Login/Guest");
  Tap("PopupBox/OK");
  Answer("START_RETRY_OR_QUIT", "PopupBox2/Yes");
  WaitForMenu();
}

TEST_F(StartUpJourney, ALostSessionBringsTheSignInPanelBack) {
  SignIn();
  const std::string player = Hub().user.objectId;
  // The log out goes straight to the server with the client's own token, so the client still holds
  // a session that the server has ended.
  server().service().Handle(
      {"logout", "ORVALEN_LIVE", BackendClient::Current().CurrentUser()->sessionToken, "{}"});
  Launch();
  Tap("Login/Guest");
  WaitForMenu();
  EXPECT_EQ(Hub().user.objectId, player);
}

TEST_F(StartUpJourney, ALinkedAccountComesBackThroughItsProviderAfterALogOut) {
  SignIn();
  const std::string player = Hub().user.objectId;
  Tap("Options");
  Tap("AccountTab");
  Tap("Link");
  Tap("LinkPage/google");
  Answer("SUCCESSFULLY_LINKED", "OK");
  EXPECT_EQ(TextOf("LinkPage/google/State"), "Linked");
  EXPECT_EQ(TextOf("LinkPage/twitter/State"), "Link");
  Tap("LinkPage/google");
  Wait("text=" + TextTable::Get("LABEL_ALREADY_LINKED"));
  Back();
  EXPECT_TRUE(IsVisible("Linked/google"));
  EXPECT_FALSE(IsVisible("Linked/twitter"));
  Tap("Logout");
  Answer("POPUP_LOGOUT_DESC", "PopupBox2/Yes");
  WaitForQuit();

  Launch();
  Tap("Login/google");
  WaitForMenu();
  EXPECT_EQ(Hub().user.objectId, player);
}

TEST_F(StartUpJourney, AnIdentityOfAnotherAccountCannotBeLinked) {
  Launch();
  // Signing in through the provider ties the identity to this first player, so it is already taken
  // when the next one tries to link it.
  Tap("Login/twitter");
  WaitForMenu();
  Hub().LogoutAndQuit();
  WaitForQuit();

  SignIn();
  Tap("Options");
  Tap("AccountTab");
  Tap("Link");
  Tap("LinkPage/twitter");
  Answer("ERROR_ALREADY_LINKED_MANY", "OK");
  EXPECT_EQ(TextOf("LinkPage/twitter/State"), "Link");
}

TEST_F(StartUpJourney, ADeletedAccountCanBeRestoredAlsoAfterDeclining) {
  SignIn();
  const std::string player = Hub().user.objectId;
  Tap("Options");
  Tap("AccountTab");
  Tap("Delete");
  Answer("DELETE_CONFIRM_FIRST", "PopupBox2/Yes");
  RunFor(1);
  EXPECT_FALSE(IsVisible("PopupBox2/Yes"));
  // DeleteAccount begins by tapping Options, so the page left open by the declined attempt is
  // closed first.
  Back();
  DeleteAccount();

  Launch();
  Wait("Restore/Timer");
  // Seven days are 168 hours, so a few seconds after the deletion the timer reads 167 hours and 59
  // minutes; only the seconds are left open.
  EXPECT_THAT(TextOf("Restore/Timer"), testing::MatchesRegex("Time left : 167 : 59 : [0-9][0-9]"));
  Tap("Restore/No");
  Answer("START_RETRY_OR_QUIT", "PopupBox2/Yes");
  Tap("Restore/Yes");
  Answer("POPUP_RESTORED_ACCOUNT", "OK");
  WaitForMenu();
  EXPECT_EQ(Hub().user.objectId, player);
}

TEST_F(StartUpJourney, TheOfferToRestoreRunsOut) {
  SignIn();
  DeleteAccount();
  Launch();
  // At most 15 seconds of the seven days remain after this, so the 16 run below see the offer end
  // while its panel is open.
  server().service().AdvanceClock(TimeSpan::FromDays(7) - TimeSpan::FromSeconds(15));
  Wait("Restore/Timer");
  RunFor(16);
  EXPECT_EQ(TextOf("Restore/Timer"), "-");
  EXPECT_FALSE(CanTap("Restore/Yes"));
  Tap("Restore/No");
  Answer("START_RETRY_OR_QUIT", "PopupBox2/No");
  WaitForQuit();
}

TEST_F(StartUpJourney, AMigrationCodeOnTheClipboardIsRedeemedOnce) {
  SignIn();
  const auto gold = Hub().user.Gold;
  EditSettings(
      [](OperatorSettings& settings) { settings.MigrationCodes = {{"abc", {{"Gold", 500}}}}; });
  Launch();
  Device::SetClipboardText("MigrationCode:abc");
  Answer("SUCCESS_VELDRITH_MIGRATION", "OK");
  WaitForQuit();
  EXPECT_EQ(Device::ClipboardText(), "");

  // A player with progress is asked first, and this also happens on coming back to the game.
  SignIn();
  EXPECT_EQ(Hub().user.Gold, gold + 500);
  // Any experience counts as progress, which is what brings up the question before redeeming.
  Hub().user.CurrentExp = 1;
  // Pausing and resuming stands for leaving the game and coming back. The code is put on the
  // clipboard again for each pass; No drops it, while Yes sends it and is refused, because the
  // first launch already used it up.
  for (const std::string answer : {"No", "Yes"}) {
    Device::SetClipboardText("MigrationCode:abc");
    World::Current().SetPaused(true);
    World::Current().SetPaused(false);
    Answer("POPUP_VELDRITH_MIGRATION", "PopupBox2/" + answer);
    RunFor(1);
  }
  Answer("FAIL_VELDRITH_MIGRATION", "OK");
  // A refused code must also clear the running state and its toast, or the migration would seem to
  // go on.
  EXPECT_FALSE(MainMenuController::obj->veldrithMigration.doing);
  EXPECT_FALSE(ShowsText(TextTable::Get("TOAST_VELDRITH_MIGRATION")));
}

TEST_F(StartUpJourney, MaintenanceHoldsThePlayerAtTheTitleUntilItEnds) {
  SignIn();
  EditSettings(
      [](OperatorSettings& settings) { settings.MaintenanceUntil = Clock::UtcNow().AddHours(1); });
  Launch();
  Answer("UNDER_MAINTENANCE", "OK");
  EXPECT_FALSE(MainMenuController::obj);
  // Two hours pass the one hour of maintenance, so the retry gets through without the setting
  // being changed back.
  server().service().AdvanceClock(TimeSpan::FromHours(2));
  Answer("START_RETRY_OR_QUIT", "PopupBox2/Yes");
  WaitForMenu();
}

TEST_F(StartUpJourney, MaintenanceThatBeginsAsABattleIsGivenUpLeavesAWayOn) {
  SignIn();
  // The status claims a battle in progress that has no saved progress behind it, so the next
  // launch reports it as not found.
  server().service().EditPlayer(Hub().user.objectId,
                                [](Player& player) { player.user.PlayStatus = "Normal:0"; });
  Launch();
  // Maintenance is set only once this popup is up, so that it begins after the launch has got this
  // far and is met when the popup is closed.
  Wait("PopupBox/OK");
  EditSettings(
      [](OperatorSettings& settings) { settings.MaintenanceUntil = Clock::UtcNow().AddHours(1); });
  Answer("CAN_NOT_FOUND_BATTLE_PROGRESS", "OK");
  Answer("UNDER_MAINTENANCE", "OK");
  server().service().AdvanceClock(TimeSpan::FromHours(2));
  Answer("START_RETRY_OR_QUIT", "PopupBox2/Yes");
  WaitForMenu();
}

TEST_F(StartUpJourney, AnOutdatedClientIsSentToTheStore) {
  SignIn();
  EditSettings([](OperatorSettings& settings) { settings.MinClientVersion = "99.0"; });
  Launch();
  Answer("CLIENT_UPDATE_REQUIRED", "OK");
  RunFor(0.5f);
  EXPECT_THAT(Phone::Requests("OpenLink").back().at(0).AsText(), HasSubstr("/store"));
}

TEST_F(StartUpJourney, ABannedPlayerIsOfferedTheHelpDeskAndCanQuit) {
  SignIn();
  EditSettings([player = Hub().user.objectId](OperatorSettings& settings) {
    settings.BannedPlayers = {player};
  });
  Launch();
  Answer("BANNED_USER_INFORM", "PopupBox2/Yes");
  RunFor(3);
  EXPECT_THAT(Phone::Requests("OpenLink").back().at(0).AsText(), HasSubstr("/help?"));
  EXPECT_FALSE(MainMenuController::obj);
  // The ban leaves the player at the title, where Back has to bring up the question to quit.
  Back();
  Answer("QUIT_CONFIRM", "PopupBox2/Yes");
  WaitForQuit();
}

}  // namespace
}  // namespace orvalen
