/*
 * Turns one card's table row into label texts: four gem costs, then attack, health and recovery
 * worked out at the row's own top level and grade 4, whatever level the given card has.
 */
#include "cards/collection/craftable_card_preview.h"

#include "data/player/card_info.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {
namespace {

// A made card grows into its design's top level at its top grade.
constexpr int kTopGrade = 4;

}  // namespace

COMPONENT(CraftableCardPreview, FIELD(reqGems), FIELD(atk), FIELD(hth), FIELD(rcv), FIELD(level));

void CraftableCardPreview::Apply(const CardInfo& card) {
  const MasterCard& row = card.GetMasterCard();
  const std::array<int, 4> gems = {row.CraftFireGem, row.CraftWaterGem, row.CraftEarthGem,
                                   row.CraftSuperGem};
  // Stops at the shorter of the two lists, so a scene with fewer than four labels shows only the
  // first costs.
  for (size_t i = 0; i < gems.size() && i < reqGems.size(); ++i) {
    reqGems[i]->SetText(ToText(gems[i]));
  }
  atk->SetText(ToText(row.GetAttack(row.MaxLv, kTopGrade)));
  hth->SetText(ToText(row.GetHealth(row.MaxLv, kTopGrade)));
  rcv->SetText(ToText(row.GetRecover(row.MaxLv, kTopGrade)));
  level->SetText(Format(ClientUtil::GetLocalStr("MAX_LEVEL"), row.MaxLv));
}

}  // namespace orvalen
