#pragma once

#include <optional>
#include <string>

#include "app/hub/game_manager.h"
#include "app/startup/title_scene.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"
#include "main/game.h"
#include "server/local_server.h"
#include "server/store/player.h"
#include "story/script/event_scene_controller.h"
#include "support/driven_test.h"

namespace orvalen {

// The real game, with its own server and data folder, played through a Driver:
//
//   TEST_F(ShopTest, SellsAPotion) {
//     SignIn();
//     Tap("ShopButton");
//     EXPECT_EQ(TextOf("Potion/Price"), "50");
//   }
class GameTest : public testing::Test, public Driver {
 protected:
  // The driven clock starts at noon of today's date (Driver::StartOfPlay).
  GameTest() { Random::Seed(1); }

  // Starts the game, or quits it and starts it again on the same data. An empty name loads no
  // scene.
  void Launch(std::string firstScene = GameOptions().firstScene) {
    Quit();
    game_.emplace(GameOptions{
        .dataFolder = savedGame, .serverUrl = serverUrl, .firstScene = std::move(firstScene)});
    if (serverClockLead.ticks != 0 && game().server()) {
      server().service().AdvanceClock(serverClockLead);
    }
    Step();
  }

  // Launches the game and plays up to the main menu as a guest, who has a nickname already and
  // has skipped the prologue. The main menu's first popups are then played through as a player
  // does, unless the test is to.
  void SignIn(bool leaveFirstPopups = false) {
    SignInAsNewcomer();
    NameThePlayer();
    if (SkipThePrologue()) {
      // The skip's reply brings the server's record, which has no name on a server of another's.
      NameThePlayer();
      Back();
    }
    WaitUntil([] { return !TitleScene::IsOn(); }, "the title to go");
    if (!leaveFirstPopups) {
      const std::string nickname = Hub().user.Nickname;
      PassFirstPopups();
      // Another server has not heard of the name, and its replies may have taken it away again.
      Hub().user.Nickname = nickname;
    }
  }

  void NameThePlayer() {
    if (Hub().user.GetNickname().empty()) {
      const std::string nickname = "Tester#" + Hub().user.objectId.substr(0, 4);
      Hub().user.Nickname = nickname;
      if (game().server()) {
        server().service().EditPlayer(
            Hub().user.objectId, [&nickname](Player& player) { player.user.Nickname = nickname; });
      }
    }
  }

  // A new player's prologue plays as the menu opens. This skips it as a player does, and returns
  // with the intro's reward on the screen; false when there was no prologue to skip.
  bool SkipThePrologue() {
    const int intro = MasterTable::Instance().Constants().IntroQuestID;
    if (Hub().GetQuestState(intro) == EQuestState::Finished) {
      return false;
    }
    WaitUntil([] { return !TitleScene::IsOn(); }, "the title to go");
    Tap("EventScenePanel/Skip");
    Tap("PopupBox2/Yes");
    WaitUntil([] { return !EventSceneController::Instance()->IsPlaying(); }, "the prologue to end");
    Wait("RewardPopup/OK");
    return true;
  }

  // Takes today's diamonds and the first week's present where the main menu offers them, and
  // closes what they showed: a day's card is turned over first.
  void PassFirstPopups() {
    if (!Util::IsServerToday(Hub().user.LoginGiftTakenTime) && Appears("ChainLogin/Take")) {
      Tap("ChainLogin/Take");
      Tap("ChainLogin/Done");
      TakeRewardPopups();
    }
    if (Hub().user.CheckNewUserPresent() && Appears("NewUserPresent/Take")) {
      Tap("NewUserPresent/Take");
      TakeRewardPopups();
      TurnOverRevealedCards();
      Tap("NewUserPresent/Close");
      WaitUntilGone("NewUserPresent/Close");
    }
  }

  // Whether it can be seen within the few seconds in which the main menu shows its first popups.
  bool Appears(const std::string& name) {
    for (int step = 0; step < kFirstPopupSteps && !IsVisible(name); ++step) {
      RunFor(kFirstPopupStep);
    }
    return IsVisible(name);
  }

  void TakeRewardPopups() {
    RunFor(1);
    while (IsVisible("RewardPopup/OK")) {
      Tap("RewardPopup/OK");
      RunFor(1);
    }
  }

  // Turns over the card that a reward reveals, and goes on past it.
  void TurnOverRevealedCards() {
    WaitUntil(
        [this] {
          if (!IsVisible("CardGetView")) {
            return true;
          }
          if (CanTap("CloseGroup/Done")) {
            Tap("CloseGroup/Done");
          } else if (CanTap("GachaCardArea/Card")) {
            Tap(IsVisible("CardGetView/TouchNotice") ? "CardGetView/Backdrop"
                                                     : "GachaCardArea/Card");
          }
          return false;
        },
        "the card's reveal to end");
    TakeRewardPopups();
  }

  // The same, but it returns as soon as the player is loaded, with the title still up.
  void SignInAsNewcomer() {
    Launch();
    const auto loaded = [] { return !Hub().user.objectId.empty(); };
    WaitUntil([&] { return loaded() || IsVisible("Login/Guest"); }, "the sign-in panel");
    if (!loaded()) {
      Tap("Login/Guest");
    }
    WaitUntil(loaded, "the player");
  }

  void Quit() { game_.reset(); }

  static constexpr int kFirstPopupSteps = 24;
  static constexpr float kFirstPopupStep = 0.25f;

  Game& game() { return game_.value(); }
  // The game's own server: its clock, settings and players, and faults on the way to it.
  LocalServer& server() { return *game().server(); }

  TempFolder dataFolder;
  Path savedGame = dataFolder.path();  // Set it before Launch to play on other data.
  std::string serverUrl;               // Set it before Launch to play against another server.
  TimeSpan serverClockLead;            // Set it before Launch to run the server's clock ahead.

 private:
  std::optional<Game> game_;
};

}  // namespace orvalen
