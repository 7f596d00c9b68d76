#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/value.h"

namespace orvalen {

// What the built-in server of another process has stored about its one real player.
struct ServerRecords {
  // Empty while there is no player yet.
  static ServerRecords Read(const Path& serverFolder);

  int Count(std::string_view action) const;

  Dict user;
  // The logged actions, such as "BattleEnd", oldest first, each with a number that only rises.
  std::vector<std::pair<int, std::string>> actions;
  // The dungeon that each logged action names, by the action's number.
  std::map<int, int> dungeons;
  // Each logged action's whole entry: its "Param", the "ExtraReward" shown and the
  // "AcquiredCardMIDs".
  std::map<int, Dict> entries;
  std::vector<std::string> refusedBattles;
};

}  // namespace orvalen
