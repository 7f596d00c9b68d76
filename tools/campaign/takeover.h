#pragma once

#include <string>

#include "platform/core/files.h"
#include "server/store/player.h"

namespace orvalen {

class GameService;

// Plays the first `chapters` of the story with the packed tables, on a server that keeps its files
// in `serverFolder`, so that the campaign ends a day or more before today and every time in its
// record has passed. Returns the server's stored record of the account; throws if it stalled.
std::string PlayCampaignUntilYesterday(int chapters, const Path& serverFolder);

// Gives the account `playerId` the campaign player's record, letters and story rewards, keeping its
// own id and name, and returns what the server then holds.
Player TakeOverCampaignPlayer(GameService& service, const std::string& playerId,
                              const std::string& storedPlayer);

}  // namespace orvalen
