/*
 * Creates a fixed set of players with no account, each with a nickname, a level and a favourite
 * card, and hands each to the store once its cards have their experience.
 */
#include "data/tables/master_table.h"
#include "server/store/players.h"

namespace orvalen {
namespace {

struct Regular {
  std::string_view nickname;
  int level;
  int masterCardID;
};

// The level sets the player's own and, through SeedPlayers, that of the cards. The last number is
// the master ID of the favourite.
constexpr Regular kRegulars[] = {
    {"Thimble#1042", 1, 4},      {"OldMarrow#2718", 2, 36},  {"Wren#3301", 2, 26},
    {"Barnaby#4410", 3, 27},     {"Juniper#1987", 3, 51},    {"Moth#7070", 4, 39},
    {"달빛고양이#5120", 4, 44},  {"SirCrumpet#8234", 5, 46}, {"Odile#6023", 6, 33},
    {"Tansy#9114", 7, 35},       {"Grimsby#3456", 8, 56},    {"Pell#2209", 9, 69},
    {"Marisol#7781", 11, 75},    {"Hob#1313", 13, 64},       {"Quillon#4096", 15, 54},
    {"Nettle#5566", 18, 80},     {"Caspian#8800", 21, 67},   {"Ysolde#6174", 25, 88},
    {"BigTurnip#9009", 30, 101}, {"Evenfall#1200", 38, 96},
};

}  // namespace

void SeedPlayers(Players& players) {
  for (const auto& [nickname, level, masterCardID] : kRegulars) {
    Player player = Player::New();
    player.books.seeded = true;
    player.books.language = "English";
    UserInfo& user = player.user;
    user.Nickname = nickname;
    user.Level = level;
    // Chosen before the loop below, which compares each card with it and must also reach a card
    // added here.
    user.RepresentCardID =
        user.OwnsMasterCard(masterCardID) ? masterCardID : player.AddCard(masterCardID).ID;
    for (const auto& card : user.allCards) {
      // The favourite is a few levels ahead of the rest.
      player.AddCardExp(*card,
                        card->GetAccExp(card->ID == user.RepresentCardID ? level + 2 : level / 2));
    }
    // For level 7 the favourite gets the experience of level 9 and the others that of level 3, as
    // the half is rounded down.
    player.Refresh();
    players.Add(player, std::nullopt);
  }
}

}  // namespace orvalen
