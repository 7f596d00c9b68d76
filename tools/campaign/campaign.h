#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/files.h"

namespace orvalen {

struct CampaignOptions {
  // Decides the server's draws and the automatic player's choices.
  uint64_t seed = 1;
  // The story chapters to play, from the first; fewer make a short run.
  int chapters = 6;
  // A dungeon lost this many times running is where the campaign stalls.
  int mostTries = 10;
  // The server keeps its files here while the campaign runs.
  Path serverFolder;
  // Where a line about each battle goes, if anywhere.
  std::ostream* trace = nullptr;
  // The morning on which the player starts, by default always the same one.
  std::optional<DateTime> firstDay;
};

// What one story chapter took.
struct ChapterFigures {
  int chapter = 0;
  int dungeons = 0;
  int cleared = 0;
  int battles = 0;
  int wins = 0;
  int losses = 0;
  // Plays of a dungeon after its first, over the chapter, and the most plays of any one.
  int repeats = 0;
  int mostPlays = 0;
  int turns = 0;
  // Upgrades, deck changes and other menu actions.
  int menuActions = 0;
  // At the pace of a person (pace.h), and the time spent waiting for stamina.
  double playSeconds = 0;
  double waitSeconds = 0;
  // The server days on which the chapter was played.
  int days = 0;
  // At the chapter's end.
  int playerLevel = 0;
  int deckLevel = 0;  // The mean level of the deck's cards.
  int deckGrade = 0;  // The highest grade in the deck.
  // The dungeon at which the campaign stopped, or -1, and whether it is the true-clear one.
  int stalledAt = -1;
  bool stalledAtTrueClear = false;
};

// What the battles of one mode took over the whole campaign.
struct ModeFigures {
  std::string name;
  int battles = 0;
  int wins = 0;
  int losses = 0;
  int turns = 0;
  double playSeconds = 0;
};

struct CampaignResult {
  std::vector<ChapterFigures> chapters;
  // The story, its true-clear dungeons and the modes beside it.
  std::vector<ModeFigures> modes;
  // How often each menu chore did something, in the order of the chores.
  std::vector<std::pair<std::string, int>> chores;
  // Whether every chapter that was asked for was cleared.
  bool cleared = false;
  // The server's record of the account as the player left it, as the server stores it, and when.
  std::string storedPlayer;
  DateTime finishedAt;
};

// Takes a new account through the story, as a player who uses only what the game offers.
CampaignResult PlayCampaign(const CampaignOptions& options);

}  // namespace orvalen
