#pragma once

#include <optional>
#include <string>

#include "app/hub/game_manager.h"
#include "app/startup/title_scene.h"
#include "foundations/core/server_time.h"
#include "main/game.h"
#include "server/local_server.h"
#include "server/store/player.h"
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
  GameTest() { Random::Seed(1); }

  // Starts the game, or quits it and starts it again on the same data. An empty name loads no
  // scene.
  void Launch(std::string firstScene = GameOptions().firstScene) {
    Quit();
    game_.emplace(GameOptions{
        .dataFolder = savedGame, .serverUrl = serverUrl, .firstScene = std::move(firstScene)});
    Step();
  }

  // Launches the game and plays up to the main menu as a guest, who has a nickname already, and
  // whose daily login and present of today are taken unless `presentsDue`.
  void SignIn(bool presentsDue = false) {
    SignInAsNewcomer();
    if (Hub().user.GetNickname().empty()) {
      const std::string nickname = "Tester#" + Hub().user.objectId.substr(0, 4);
      Hub().user.Nickname = nickname;
      if (game().server()) {
        server().service().EditPlayer(
            Hub().user.objectId, [&nickname](Player& player) { player.user.Nickname = nickname; });
      }
    }
    if (!presentsDue) {
      TakeTodaysPresents(Hub().user);
      if (game().server()) {
        server().service().EditPlayer(Hub().user.objectId,
                                      [](Player& player) { TakeTodaysPresents(player.user); });
      }
    }
    WaitUntil([] { return !TitleScene::IsOn(); }, "the title to go");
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

  // As if the player had taken them, so that they do not open over the main menu.
  static void TakeTodaysPresents(UserInfo& user) {
    user.LoginGiftTakenTime = Util::GetServerTime();
    user.NewUserPresentTakenDate = Util::GetServerTime();
  }

  Game& game() { return game_.value(); }
  // The game's own server: its clock, settings and players, and faults on the way to it.
  LocalServer& server() { return *game().server(); }

  TempFolder dataFolder;
  Path savedGame = dataFolder.path();  // Set it before Launch to play on other data.
  std::string serverUrl;               // Set it before Launch to play against another server.

 private:
  std::optional<Game> game_;
};

}  // namespace orvalen
