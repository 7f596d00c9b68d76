#pragma once

#include <string>

#include "support/game_test.h"

namespace orvalen {

// A player who looks at the screen before each gesture, and so finds the way from anywhere.
class AutopilotTest : public GameTest {
 protected:
  // A count from the environment, for long runs.
  static int Setting(const char* variable, int otherwise);

  static bool IsInBattle();

  // One gesture on the way through an easy dungeon and back, or a short wait. True for a gesture.
  bool PlayOn();
  // These start the game again if it has quit, and throw when they find no way.
  void PlayUntil(const std::function<bool()>& goal, std::string_view what);
  void GoHome();
  bool RelaunchIfQuit();

  // Signs in as a guest who takes over the account that the campaign player has taken through the
  // first `chapters` of the story, with the modes, upgrades, quests and mail that came with them,
  // and returns the server's record of it.
  Player BecomeTheCampaignsPlayer(int chapters);

  // Called before each frame in which the autopilot waits.
  virtual void Watch() {}

 private:
  bool TapFirstOf(std::initializer_list<std::string> names);
  bool TapRow(std::string_view nameStart, size_t index);
  bool Answer();
  bool Fight();
  bool SetOut();

  int idleLooks_ = 0;
  int attacks_ = 0;
  bool homeward_ = false;
  size_t entryTaps_ = 0;
};

}  // namespace orvalen
