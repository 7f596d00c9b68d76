// What the card panel's pages offer: enchanting, evolving and raising skills.

#include <algorithm>

#include "campaign/upkeep.h"
#include "data/game_context.h"
#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

// The highest tiers first, for what is scarce.
OwnedCards DeckByTier(const UserInfo& user) {
  OwnedCards deck = user.CurrentDeck();
  std::ranges::stable_sort(deck, std::greater{}, [](const auto& card) { return card->tier(); });
  return deck;
}

bool HasMaterials(const UserInfo& user, const EvolveCondition& cost) {
  return user.FireGem >= cost.FireGem && user.WaterGem >= cost.WaterGem &&
         user.EarthGem >= cost.EarthGem && user.SuperGem >= cost.SuperGem &&
         user.DoctorNote >= cost.DoctorNote;
}

Prices::Enchant PlanFeeding(const UserInfo& user, const CardInfo& card) {
  return Prices::EnchantCard(user, card, false, false, GameContext::Current().LiveEvents());
}

// Battles take a card only to the first experience of its cap, and elixir fills the rest. So the
// elixir goes first to a card at its cap whose evolve the player can pay for, and otherwise to the
// least grown card of the deck.
std::shared_ptr<CardInfo> CardToFeed(const UserInfo& user) {
  std::shared_ptr<CardInfo> hungriest;
  for (const auto& card : DeckByTier(user)) {
    if (!PlanFeeding(user, *card).Gains(*card)) {
      continue;
    }
    const EvolveCondition* cost = Prices::Evolve(*card);
    if (card->Level >= card->maxLevel() && cost != nullptr && HasMaterials(user, *cost)) {
      return card;
    }
    if (!hungriest || card->Exp < hungriest->Exp) {
      hungriest = card;
    }
  }
  return hungriest;
}

// The enchant page's refill button, for diamonds, once a card at its cap waits for elixir.
int FillTheBottle(Device& device) {
  const UserInfo& user = device.user();
  const std::shared_ptr<CardInfo> card = CardToFeed(user);
  if (!card || card->Level < card->maxLevel() || user.ExpElixir * 2 >= user.MaxExpElixir ||
      user.Cash < Prices::FillElixir(user)) {
    return 0;
  }
  device.Require("FillElixir");
  return 1;
}

}  // namespace

int EvolveReadyCards(Device& device) {
  int actions = 0;
  for (const auto& card : DeckByTier(device.user())) {
    const EvolveCondition* cost = Prices::Evolve(*card);
    if (cost != nullptr && Prices::IsEvolveReady(*card) && HasMaterials(device.user(), *cost)) {
      device.Require("Evolve", {{"UserCardID", card->ID}});
      ++actions;
    }
  }
  return actions;
}

int FeedElixir(Device& device) {
  int actions = FillTheBottle(device);
  const UserInfo& user = device.user();
  if (user.ExpElixir * 2 < user.MaxExpElixir) {
    return actions;
  }
  const std::shared_ptr<CardInfo> card = CardToFeed(user);
  if (!card || PlanFeeding(user, *card).gold > user.Gold) {
    return actions;
  }
  device.Require("Enchant",
                 {{"UserCardID", card->ID},
                  {"TimeBonus", Prices::EnchantRatio(*card, GameContext::Current().LiveEvents())},
                  {"Double", false},
                  {"CardAtb", EnumName(card->atb)},
                  {"UseChocoElixir", false}});
  return 1;
}

int RaiseCardSkills(Device& device) {
  int actions = 0;
  for (const auto& card : DeckByTier(device.user())) {
    for (int index = 0; index < 2; ++index) {
      const int price =
          MasterTable::Instance().GetSkillEnchantPrice(card->GetSkillLevel(index), card->tier());
      if (card->IsSkillUpgradable(index) &&
          device.user().Gold >= price + EnchantReserve(device.user())) {
        device.Require("CardSkillEnchant", {{"UserCardID", card->ID}, {"SkillIndex", index + 1}});
        ++actions;
      }
    }
  }
  return actions;
}

}  // namespace orvalen
