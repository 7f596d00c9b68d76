#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

struct GachaBonus;
struct GachaTable;
struct MasterCard;
struct MasterShopItem;
struct UserInfo;

// The rules of drawing cards, read by the draw boxes and by the server that draws.
namespace Gacha {

// The rows of GachaChance that a box draws by: "Time" for the free daily draw, else its currency.
std::string ChanceType(const MasterShopItem& item);

struct TierChance {
  int tier = 0;
  double base = 0;
  // The largest raise of the live events for the tier: they never add up.
  double boost = 0;
  double chance = 0;
  // Of all the tiers together; 0 when nothing can be drawn.
  double share = 0;
};
// By tier slot, in table order, with the live events of the currency in force.
std::vector<TierChance> Chances(std::string_view chanceType, std::string_view currency);
std::vector<TierChance> Chances(const MasterShopItem& item);

// When the daily draw is free again: now while it is, else the next midnight of the server.
DateTime NextFreeDraw(const UserInfo& user, DateTime now);

// The draw that a box makes, or null when its row names none.
const GachaTable* DrawOf(const MasterShopItem& item);

// Draws until a legendary card is sure, lowered by the live events. At 0 or below nothing is
// promised.
int LegendStandard();
// What the events take off the standard, as a number of 0 or below.
int LegendStandardReduction();

// The bonus for drawing `count` copies of one card of the tier at once, or null for none.
const GachaBonus* MatchingBonus(int tier, int count);

// Whether the draw may give the card.
bool Offers(const GachaTable& draw, const MasterCard& card);

inline constexpr int kLegendTier = 3;

}  // namespace Gacha
}  // namespace orvalen
