#pragma once

#include <string>

#include "battle/view/game_view.h"
#include "support/game_test.h"

namespace orvalen {

// The real battle screen, played with the pointer.
class BattleScreenTest : public GameTest {
 protected:
  static GameView& view() { return *GameView::gv; }
  static BattleSnapShot& battle() { return GameView::master->battle(); }

  static BattleSnapShot RandomStart(std::string_view mode, SimpleRNG& dice);

  // Starts a story dungeon on the server, and waits for the first move.
  void Enter(int dungeonID);
  // Opens a battle that the server knows nothing of.
  void Show(const BattleSnapShot& start);
  void WaitForBattle();
  // Until everything is played and has come to rest.
  void Settle();

  // Makes the gesture of an attack, a swap or a discard, and checks that it became that action.
  void Perform(const UserAction& action);
  // Plays sensibly until the battle is won or lost.
  void Fight();
  // Discards until the monsters have won.
  void Lose();
  // Reports a won battle, as the result screen does once the player claims the rewards.
  void ClaimWin();
  void WaitForMenu();
  std::string PlayStatusOnServer();

  // How the health, piles and monsters on the screen differ from the engine's; empty if they don't.
  static std::string Mismatch();
};

}  // namespace orvalen
