/*
 * Plays a whole campaign dated in the past and hands its player over to an account that a game
 * service already holds. The first function returns the stored player as JSON text, which the
 * second one parses.
 */
#include "campaign/takeover.h"

#include "campaign/campaign.h"
#include "data/tables/master_table.h"
#include "platform/core/date_time.h"
#include "server/game_service.h"
#include "server/store/player.h"

namespace orvalen {

std::string PlayCampaignUntilYesterday(int chapters, const Path& serverFolder) {
  MasterTable tables;
  tables.LoadPacked();
  const ScopedTables inForce(tables);
  // Starts at 09:00 UTC nine days ago: on the 20th, that is the 11th. A campaign that ends later
  // than now is refused below, like one that stalled.
  const DateTime start = Clock::UtcNow().Date().AddDays(-9) + TimeSpan::FromHours(9);
  const CampaignResult played =
      PlayCampaign({.chapters = chapters, .serverFolder = serverFolder, .firstDay = start});
  if (!played.cleared || !(played.finishedAt < Clock::UtcNow())) {
    throw Error("the campaign did not clear {} chapters by today", chapters);
  }
  return played.storedPlayer;
}

Player TakeOverCampaignPlayer(GameService& service, const std::string& playerId,
                              const std::string& storedPlayer) {
  const Player campaign = Player::FromStoredJson(storedPlayer);
  Player taken;
  service.EditPlayer(playerId, [&campaign, &taken](Player& player) {
    // Saved first, because the assignment of the whole user overwrites both. Of the books, only
    // the mails and story rewards are replaced.
    const std::string id = player.user.objectId;
    const std::string nickname = player.user.Nickname;
    player.user = campaign.user;
    player.user.objectId = id;
    player.user.Nickname = nickname;
    player.books.mails = campaign.books.mails;
    player.books.storyRewards = campaign.books.storyRewards;
    taken = player;
  });
  return taken;
}

}  // namespace orvalen
