#pragma once

#include <span>
#include <string_view>

#include "campaign/device.h"

namespace orvalen {

// Something the player does in the menus between battles, only as the screens let them and with
// the rules that the screens show. Each returns how many menu actions it took.
struct Chore {
  std::string_view name;
  int (*run)(Device& device);
};

// The town: each quest that its characters offer, taken and handed in when it is done, and Pip's
// errands, fetched once a server day and claimed as each is done.
int TendQuests(Device& device);
// The raids that have been reckoned, each claimed once.
int ClaimRaidRewards(Device& device);
// The daily login's diamonds and the new player's present, once a server day.
int TakeDailyPresents(Device& device);
// The mail box: the rewards of every mail.
int ClaimMail(Device& device);
// The level-up package, bought with earned diamonds, and its presents as the levels come.
int ClimbTheLadder(Device& device);
// The super boxes that the diamonds spent have filled.
int OpenSuperBoxes(Device& device);
// The free daily draw, and draws with the friend points and diamonds that are left.
int DrawCards(Device& device);
// The card list: the strongest card that fits each slot, within the deck's cost.
int ArrangeDeck(Device& device);
// The evolve page, for each deck card at its cap whose gems the player has.
int EvolveReadyCards(Device& device);
// The enchant page: the stock to a card at its cap that can then evolve, or else to the card that
// keeps the most of it; and a bottle bought with diamonds while one would be well spent.
int FeedElixir(Device& device);
// The skill rows of the card panel, with the Gold left over.
int RaiseCardSkills(Device& device);
// The master skills, cheapest first, with the Gold left over.
int RaiseMasterSkills(Device& device);
// The mastery page, a level of each combination in turn.
int SpendMasteryPoints(Device& device);

// In the order that a player goes through them after a battle.
std::span<const Chore> Chores();

// The Gold that the next two enchants cost, which the player keeps back from other upgrades.
int EnchantReserve(const UserInfo& user);

}  // namespace orvalen
