/*
 * Holds the fixed design of the shops and applies it to the player's own copies. SeedShops adds
 * the shops that a player lacks and stocks them through Restock, which copies the design's terms
 * and draws the slots with the roll that it is given. IsRenewalDue and RefreshesUsedToday then
 * judge a shop by its stored fields and the time passed in, without asking the design.
 */
#include "data/kingdom_shop_rules.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"

namespace orvalen::KingdomShopRules {
namespace {

// Marla's stall in the Candle Market: everyday goods, one free bag of coins a stock.
constexpr Goods kMarketGoods[] = {
    {"Gold", 300, "None", 0, 1},
    {"ExpElixir", 300, "Gold", 3000, 3},
    {"FireGem", 2, "Gold", 2500, 2},
    {"WaterGem", 2, "Gold", 2500, 2},
    {"EarthGem", 2, "Gold", 2500, 2},
    {"FriendPoint", 100, "Gold", 1500, 2},
    {"RandomRuneByRange", 10, "Gold", 6000, 2},
    {"LabKey", 1, "Cash", 15, 1},
    {"Gold", 5000, "Cash", 20, 1},
};

// The night pedlar comes for a day and is gone for a day: rarer goods, dearer.
constexpr Goods kPedlarGoods[] = {
    {"SuperGem", 1, "Cash", 30, 2},
    {"ExpElixir", 1000, "Cash", 25, 2},
    {"RandomRuneByRange", 20, "Gold", 12000, 2},
    {"SoulStone", 1, "Cash", 20, 1},
    {"Gold", 500, "None", 0, 1},
    {"FriendPoint", 300, "Gold", 4000, 2},
};

constexpr Shop kShops[] = {
    {0, true, 6, 0, 3, 10, 0, kMarketGoods},
    {1, false, 24, 24, 0, 0, 0, kPedlarGoods},
};

constexpr int kSlots = 6;

// The constness of User carries over to the result, so one search serves both PlayersShop
// overloads.
template <class User>
auto* FindIn(User& user, int shopID) {
  const auto shop = std::ranges::find(user.KingdomShop, shopID, &KingdomShopInfo::ID);
  return shop == user.KingdomShop.end() ? nullptr : &*shop;
}

}  // namespace

std::span<const Shop> Shops() {
  return kShops;
}

const Shop* Find(int shopID) {
  const auto shop = std::ranges::find(kShops, shopID, &Shop::id);
  return shop == std::end(kShops) ? nullptr : &*shop;
}

const KingdomShopInfo* PlayersShop(const UserInfo& user, int shopID) {
  return FindIn(user, shopID);
}

KingdomShopInfo* PlayersShop(UserInfo& user, int shopID) {
  return FindIn(user, shopID);
}

int SlotCount() {
  const int designed = MasterTable::Instance().Constants().KingdomShopItemCount;
  return designed > 0 ? designed : kSlots;
}

void SeedShops(UserInfo& user, DateTime now, const WeightedRoll& roll) {
  for (const Shop& design : kShops) {
    if (PlayersShop(user, design.id)) {
      continue;
    }
    KingdomShopInfo shop;
    shop.ID = design.id;
    Restock(shop, design, now, roll);
    user.KingdomShop.push_back(shop);
  }
  // New shops were appended, so a player who had shop 1 and lacked shop 0 would otherwise hold
  // them as 1, 0.
  std::ranges::stable_sort(user.KingdomShop, {}, &KingdomShopInfo::ID);
}

bool IsRenewalDue(const KingdomShopInfo& shop, DateTime now) {
  const DateTime end = shop.EndDate;
  // A pedlar stocked on Monday at 10:00 ends on Tuesday at 10:00 and, with 24 hours away, is due
  // on Wednesday at 10:00.
  return shop.Refreshable ? end <= now : end.AddHours(shop.NextAppearHour) <= now;
}

int RefreshesUsedToday(const KingdomShopInfo& shop, DateTime now) {
  const DateTime last = shop.LastRefreshTime;
  // After a change of date the count reads as 0, though the stored number is left as it is.
  return last.Date() == now.Date() ? shop.RefreshCount : 0;
}

void Restock(KingdomShopInfo& shop, const Shop& design, DateTime now, const WeightedRoll& roll) {
  shop.Refreshable = design.refreshable;
  shop.MaxRefreshCount = design.maxRefreshCount;
  shop.RefreshPrice = design.refreshPrice;
  shop.RefreshPriceFP = design.refreshPriceFP;
  shop.NextAppearHour = design.nextAppearHour;
  shop.SalesHour = design.salesHour;
  ++shop.TotalRefreshCount;
  shop.EndDate = now.AddHours(design.salesHour);
  std::vector<double> weights;
  for (const Goods& goods : design.goods) {
    weights.push_back(goods.weight);
  }
  shop.SellList.clear();
  for (int slot = 0; slot < SlotCount(); ++slot) {
    // Each slot is drawn from the full list, so goods can repeat. The market's weights add up to
    // 16, which gives ExpElixir 3 chances in 16 a slot.
    const Goods& goods = design.goods[roll(weights)];
    KingdomShopItemInfo item;
    item.ProductType = goods.productType;
    item.ProductValue = goods.productValue;
    item.CurrencyType = goods.currencyType;
    item.CurrencyAmount = goods.currencyAmount;
    shop.SellList.push_back(item);
  }
}

}  // namespace orvalen::KingdomShopRules
