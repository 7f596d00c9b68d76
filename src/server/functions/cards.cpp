// What the player does to the cards they own.

#include "data/tables/card_rows.h"
#include "server/call.h"

namespace orvalen {

// Raises one of the two skills of a card by a level, for the Gold that its level and the card's
// tier ask. A card's grade holds its skills back. "SkillIndex" counts from 1.
CLOUD_FUNCTION(CardSkillEnchant) {
  const int id = call.Get<int>("UserCardID");
  Require(std::ranges::count(call.user.allCards, id, &CardInfo::ID) > 0);
  const std::shared_ptr<CardInfo> card = call.user.GetCardInfo(id);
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
