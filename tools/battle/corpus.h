#pragma once

#include <string>
#include <vector>

#include "battle/engine/game_master.h"
#include "platform/core/files.h"

// A pin of the engine: battles of every mode, kept with the tables they were played against, the
// states they ended in and a digest of every message they sent. Content may be tuned freely; only
// a change of the engine makes one of them end differently.
namespace orvalen {

struct CorpusBattle {
  std::string Mode;
  int Seed = 0;
  // "automatic" for the sensible player of a play-out, "soak" for its mix of moves and nonsense.
  std::string Player;
  orvalen::Replay Replay;
  std::string Messages;
  Cloned<BattleSnapShot> Final;
};

// The folder's tables, which the corpus is replayed against.
Path CorpusTables(const Path& folder);

// Plays the corpus afresh with the tables in force, whose packed files are in `tables`, and writes
// both into `folder`, replacing what it held.
void RecordCorpus(const Path& folder, const Path& tables);

std::vector<CorpusBattle> ReadCorpus(const Path& folder);

// Replays a battle with the tables in force: empty when it ends as it did, and else what differs.
std::string CheckBattle(const CorpusBattle& battle);

}  // namespace orvalen
