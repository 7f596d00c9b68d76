// What the player does to the cards they own.

#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "server/call.h"

namespace orvalen {
namespace {

std::shared_ptr<CardInfo> OwnCard(Call& call) {
  const int id = call.Get<int>("UserCardID");
  Require(std::ranges::count(call.user.allCards, id, &CardInfo::ID) > 0);
  return call.user.GetCardInfo(id);
}

}  // namespace

// Feeds a card the whole stock of exp elixir for Gold, or one choco elixir for nothing; "Double"
// doubles the gain for gems of the card's element. What it gives and costs is worked out here
// from the tables and the live events: the client's "TimeBonus" is only what it showed.
CLOUD_FUNCTION(Enchant) {
  UserInfo& user = call.user;
  const std::shared_ptr<CardInfo> card = OwnCard(call);
  const bool choco = call.Get<bool>("UseChocoElixir", false);
  const bool doubled = call.Get<bool>("Double", false);
  Require(!doubled || !card->IsAtbWildCard());
  const Prices::Enchant plan = Prices::EnchantCard(user, *card, choco, doubled, call.LiveEvents());
  Require(choco ? user.ChocoElixir >= plan.chocoElixir : plan.expElixir >= 1,
          choco ? "SHORTAGE_CHOCOELIXIR" : "SHORTAGE_EXPELIXIR");
  Require(plan.Gains(*card), "CARD_LEVEL_LIMITED");
  if (choco) {
    user.ChocoElixir -= plan.chocoElixir;
  } else {
    call.Charge("Gold", plan.gold);
    user.ExpElixir -= plan.expElixir;
  }
  if (plan.gems > 0) {
    call.Charge(EnumName(card->atb) + "Gem", plan.gems);
  }
  card->Exp = plan.exp;
  card->Level = plan.level;
  card->CurrentExp = plan.exp - card->GetAccExp(plan.level - 1);
  card->UpdateBasicInfo(&user);
  call.LogAction("Enchant", {{"UserCardID", card->ID}, {"Exp", plan.totalExp}});
  call.reply.Set("UserCardInfo", CardFields(*card));
  call.SendPlayer();
}

// Fills the exp elixir bottle, at the price the rules set for what is missing.
CLOUD_FUNCTION(FillElixir) {
  UserInfo& user = call.user;
  Require(user.ExpElixir < user.MaxExpElixir, "ELIXIR_ALREADY_FULL");
  const int price = Prices::FillElixir(user);
  call.Charge("Cash", price);
  // The journal says how much was poured in.
  const int poured = user.MaxExpElixir - user.ExpElixir;
  user.ExpElixir = user.MaxExpElixir;
  call.LogAction("FillElixir", {{"Elixir", poured}, {"Price", price}});
  call.SendPlayer();
}

// Raises a card at its level cap by a grade, for the gems and doctor's notes of its grade's row.
CLOUD_FUNCTION(Evolve) {
  const std::shared_ptr<CardInfo> card = OwnCard(call);
  const EvolveCondition* cost = Prices::Evolve(*card);
  Require(cost != nullptr, "CARD_GRADE_LIMITED");
  Require(Prices::IsEvolveReady(*card), "CARD_NOT_READY");
  for (const auto& [kind, amount] : {std::pair{"FireGem", cost->FireGem},
                                     {"WaterGem", cost->WaterGem},
                                     {"EarthGem", cost->EarthGem},
                                     {"SuperGem", cost->SuperGem},
                                     {"DoctorNote", cost->DoctorNote}}) {
    call.Charge(kind, amount);
  }
  ++card->Grade;
  card->UpdateBasicInfo(&call.user);
  call.LogAction("Evolve", {{"UserCardID", card->ID}, {"Grade", card->Grade}});
  call.reply.Set("UserCardInfo", CardFields(*card));
  call.SendPlayer();
}

// Makes a card of its design out of gems, each kind checked before any is taken. A card that the
// player owns already gains a plus, as a second one won would give.
CLOUD_FUNCTION(CraftCard) {
  const MasterCard& row = call.GetRow(call.tables.MasterCard, "CardMasterID");
  Require(row.Craftable, "CARD_NOT_CRAFTABLE");
  Require(Prices::CanCraft(call.user, row), "NOT_ENOUGH_MATERIAL_FOR_CRAFTING");
  for (const auto& [kind, amount] : Prices::Craft(row)) {
    call.Charge(kind, amount);
  }
  const bool isNew = !call.user.OwnsMasterCard(row.ID);
  const CardInfo& card = call.GainCard(row.ID);
  call.LogAction("CraftCard", {{"CardMasterID", row.ID}, {"UserCardID", card.ID}});
  call.reply.Set(isNew ? "NewCard" : "UpdatedCard", CardFields(card));
  call.SendPlayer();
}

// Raises one of the two skills of a card by a level, for the Gold that its level and the card's
// tier ask. A card's grade holds its skills back. "SkillIndex" counts from 1.
CLOUD_FUNCTION(CardSkillEnchant) {
  const std::shared_ptr<CardInfo> card = OwnCard(call);
  const int index = call.Get<int>("SkillIndex") - 1;
  Require(index == 0 || index == 1);
  Require(card->IsSkillUpgradable(index), "SKILL_LEVEL_LIMITED");
  const int level = card->GetSkillLevel(index);
  call.Charge("Gold", call.tables.GetSkillEnchantPrice(level, card->tier()));
  (index == 0 ? card->SkillLevel1 : card->SkillLevel2) = level + 1;
  card->UpdateBasicInfo(&call.user);
  call.LogAction("CardSkillEnchant", {{"UserCardID", card->ID}, {"SkillIndex", index + 1}});
  call.reply.Set("UserCardInfo", CardFields(*card));
  call.SendPlayer();
}

}  // namespace orvalen
