/*
 * Works out what a draw box can give and at what odds, from the design tables and the live events.
 * Events act in two ways: they raise the chance of a tier, or lower the count of draws that
 * ensures a legendary card.
 */
#include "data/gacha.h"

#include <algorithm>
#include <cmath>

#include "data/battle/card_info_in_battle.h"
#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "platform/core/reflect.h"

namespace orvalen::Gacha {

std::string ChanceType(const MasterShopItem& item) {
  return item.ProductType == "TimeGacha" ? "Time" : item.CurrencyType;
}

std::vector<TierChance> Chances(std::string_view chanceType, std::string_view currency) {
  std::vector<TierChance> tiers;
  for (const GachaChance& row : MasterTable::Instance().GachaChance) {
    if (row.Enabled && row.Type == chanceType) {
      tiers.push_back({.tier = row.Tier, .base = row.Chance});
    }
  }
  // Events name a tier by its position in `tiers`, not by its Tier value: with currency "Cash",
  // "CashGacha0" raises the first enabled row of the type.
  const std::string prefix = std::string(currency) + "Gacha";
  for (const EnchantEvent& event : GameContext::Current().LiveEvents()) {
    if (event.Param1 != "Chance" || !event.Action.starts_with(prefix)) {
      continue;
    }
    for (size_t slot = 0; slot < tiers.size(); ++slot) {
      if (event.Action == prefix + std::to_string(slot)) {
        // Starting from 0, a negative Param2 never lowers a chance.
        tiers[slot].boost = std::max(tiers[slot].boost, event.Param2);
      }
    }
  }
  double sum = 0;
  for (TierChance& tier : tiers) {
    // Shares need the full sum, hence two passes. Bases 70 and 30 with a boost of 20 on the second
    // sum to 120, so the shares are about 0.58 and 0.42.
    tier.chance = tier.base + tier.boost;
    sum += tier.chance;
  }
  for (TierChance& tier : tiers) {
    tier.share = sum > 0 ? tier.chance / sum : 0;
  }
  return tiers;
}

std::vector<TierChance> Chances(const MasterShopItem& item) {
  return Chances(ChanceType(item), item.CurrencyType);
}

DateTime NextFreeDraw(const UserInfo& user, DateTime now) {
  const DateTime midnight = now.Date();
  // A draw at 09:00 today moves the next one to tomorrow's midnight; one from yesterday returns
  // `now`.
  return user.LastFreeGachaDate > midnight ? midnight.AddDays(1) : now;
}

// The pointer refers to the table's own row, so the caller does not own it.
const GachaTable* DrawOf(const MasterShopItem& item) {
  const auto& draws = MasterTable::Instance().GachaTable;
  return draws.Has(item.Extra) && draws[item.Extra].Enabled ? &draws[item.Extra] : nullptr;
}

int LegendStandardReduction() {
  int reduction = 0;
  for (const EnchantEvent& event : GameContext::Current().LiveEvents()) {
    if (event.Action == "CashGacha3" && event.Param1 == "Count") {
      // Unlike boosts, these add up. Fractions are dropped: 2.9 and 1 take off 3.
      reduction -= static_cast<int>(std::trunc(event.Param2));
    }
  }
  return reduction;
}

int LegendStandard() {
  return MasterTable::Instance().Constants().LegendGuarenteeStandard + LegendStandardReduction();
}

const GachaBonus* MatchingBonus(int tier, int count) {
  for (const GachaBonus& row : MasterTable::Instance().GachaBonus) {
    // The count must match exactly; a larger draw does not earn a smaller bonus.
    if (row.Enabled && row.Tier == tier && row.Count == count) {
      return &row;
    }
  }
  return nullptr;
}

bool Offers(const GachaTable& draw, const MasterCard& card) {
  const auto admits = [](const std::string& filter, std::string_view value) {
    // An empty filter or "None" lets everything through.
    return filter.empty() || filter == "None" || filter == value;
  };
  const auto job = TryParseEnum<Job>(card.Job);
  // A job name that does not parse counts as category "None", which fails a draw limited to a real
  // category.
  const std::string category =
      job ? EnumName(CardInfoInBattle::GetJobCategory(*job)) : std::string("None");
  return card.Enabled && card.Gachable && admits(draw.Job, card.Job) &&
         admits(draw.Element, card.Element) && admits(draw.Category, category);
}

}  // namespace orvalen::Gacha
