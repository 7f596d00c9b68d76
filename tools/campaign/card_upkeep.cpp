// What the card panel's pages offer: enchanting, evolving and raising skills.

#include <algorithm>

#include "campaign/upkeep.h"
#include "data/game_context.h"
#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "platform/core/lists.h"

namespace orvalen {
namespace {

// Feeds in one visit to the enchant page, each after a refill but the first.
constexpr int kMostFeedsAtOnce = 4;

// The highest tiers first, for what is scarce.
OwnedCards DeckByTier(const UserInfo& user) {
  OwnedCards deck = user.CurrentDeck();
  std::ranges::stable_sort(deck, std::greater{}, [](const auto& card) { return card->tier(); });
  return deck;
}

// The deck, and for each slot the rarest won card that is rarer than the slot's: it is fed until it
// is strong enough to take the slot.
OwnedCards CardsToGrow(const UserInfo& user) {
  OwnedCards cards = DeckByTier(user);
  const std::vector<int> deck = user.CurrentStartingCards();
  for (int slot = 0; slot < kDeckSlotCount; ++slot) {
    std::shared_ptr<CardInfo> rising;
    for (const auto& card : user.GetCardInfoByIndex(slot)) {
      const bool rarer = card->tier() > (rising ? rising : user.GetCardInfo(deck[slot]))->tier();
      if (rarer && !Contains(cards, card)) {
        rising = card;
      }
    }
    if (rising) {
      cards.push_back(rising);
    }
  }
  return cards;
}

bool HasMaterials(const UserInfo& user, const EvolveCondition& cost) {
  return user.FireGem >= cost.FireGem && user.WaterGem >= cost.WaterGem &&
         user.EarthGem >= cost.EarthGem && user.SuperGem >= cost.SuperGem &&
         user.DoctorNote >= cost.DoctorNote;
}

Prices::Enchant PlanFeeding(const UserInfo& user, const CardInfo& card) {
  return Prices::EnchantCard(user, card, false, false, GameContext::Current().LiveEvents());
}

// Battles take a card only to the first experience of its cap, and elixir fills the rest. A deck
// card at its cap whose evolve the player can pay for, not yet ready.
bool WaitsToEvolve(const UserInfo& user, const CardInfo& card) {
  const EvolveCondition* cost = Prices::Evolve(card);
  return card.Level >= card.maxLevel() && !Prices::IsEvolveReady(card) && cost != nullptr &&
         HasMaterials(user, *cost);
}

// An enchant spends the whole stock. A card about to evolve is worth it all, the highest tier
// first; otherwise the stock goes where most of it is kept, to the least grown of the cards that
// keep it.
std::shared_ptr<CardInfo> CardToFeed(const UserInfo& user) {
  std::shared_ptr<CardInfo> best;
  std::pair<int, int> bestScore;
  for (const auto& card : CardsToGrow(user)) {
    const int gain = PlanFeeding(user, *card).exp - card->Exp;
    if (gain > 0 && WaitsToEvolve(user, *card)) {
      return card;
    }
    const std::pair score{gain, -card->Exp};
    if (gain > 0 && (!best || score > bestScore)) {
      best = card;
      bestScore = score;
    }
  }
  return best;
}

// Whether a bottle would be well spent: on a card about to evolve, or one that keeps half of it.
bool WorthABottle(const UserInfo& user) {
  UserInfo full = user;
  full.ExpElixir = full.MaxExpElixir;
  return std::ranges::any_of(CardsToGrow(user), [&](const auto& card) {
    const Prices::Enchant plan = PlanFeeding(full, *card);
    return WaitsToEvolve(user, *card) || 2 * (plan.exp - card->Exp) >= plan.totalExp;
  });
}

// The enchant page's refill button, for diamonds, when the bottle is empty and worth filling.
int FillTheBottle(Device& device) {
  const UserInfo& user = device.user();
  if (user.ExpElixir >= 1 || user.Cash < Prices::FillElixir(user) || !WorthABottle(user)) {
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
  int actions = 0;
  for (int round = 0; round < kMostFeedsAtOnce; ++round) {
    const std::shared_ptr<CardInfo> card = CardToFeed(device.user());
    if (!card || PlanFeeding(device.user(), *card).gold > device.user().Gold) {
      break;
    }
    const float ratio = Prices::EnchantRatio(*card, GameContext::Current().LiveEvents());
    device.Require("Enchant", {{"UserCardID", card->ID},
                               {"TimeBonus", ratio},
                               {"Double", false},
                               {"CardAtb", EnumName(card->atb)},
                               {"UseChocoElixir", false}});
    actions += 1 + FillTheBottle(device);
  }
  return actions;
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
