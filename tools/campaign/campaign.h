#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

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
  // At the chapter's end.
  int playerLevel = 0;
  int deckLevel = 0;  // The mean level of the deck's cards.
  int deckGrade = 0;  // The highest grade in the deck.
  // The dungeon at which the campaign stopped, or -1.
  int stalledAt = -1;
};

struct CampaignResult {
  std::vector<ChapterFigures> chapters;
  // Whether every chapter that was asked for was cleared.
  bool cleared = false;
};

// Takes a new account through the story, as a player who uses only what the game offers.
CampaignResult PlayCampaign(const CampaignOptions& options);

}  // namespace orvalen
