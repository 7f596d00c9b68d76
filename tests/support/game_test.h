#pragma once

#include <optional>
#include <string>

#include "main/game.h"
#include "server/local_server.h"
#include "support/driven_test.h"

namespace orvalen {

// The real game, with its own server and data folder, played through a Driver:
//
//   TEST_F(ShopTest, SellsAPotion) {
//     Launch();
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
    game_.emplace(GameOptions{.dataFolder = dataFolder.path(),
                              .serverUrl = serverUrl,
                              .firstScene = std::move(firstScene)});
    Step();
  }

  void Quit() { game_.reset(); }

  Game& game() { return game_.value(); }
  // The game's own server: its clock, settings and players, and faults on the way to it.
  LocalServer& server() { return *game().server(); }

  TempFolder dataFolder;
  std::string serverUrl;  // Set it before Launch to play against another server.

 private:
  std::optional<Game> game_;
};

}  // namespace orvalen
