#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

struct KingdomShopInfo;
struct UserInfo;

// The town's shops: what each keeper stocks, what an early refresh costs, and when a shop renews or
// comes back. The shop's popup, the town and the server all ask here.
namespace KingdomShopRules {

// One kind of goods that a keeper may put on a shelf.
struct Goods {
  std::string_view productType;
  int productValue;
  std::string_view currencyType;  // "None" is free.
  int currencyAmount;
  double weight;
};

struct Shop {
  int id;
  bool refreshable;
  // A refreshable shop restocks every `salesHour` hours; any other stays open this long and is
  // then away for `nextAppearHour` hours.
  int salesHour;
  int nextAppearHour;
  int maxRefreshCount;  // Paid refreshes a server day.
  int refreshPrice;     // Diamonds.
  int refreshPriceFP;   // Friend points instead, when 1 or more.
  std::span<const Goods> goods;
};

// From 0 up to but not including the number of weights, each as likely as its weight.
using WeightedRoll = std::function<int(const std::vector<double>&)>;

std::span<const Shop> Shops();
const Shop* Find(int shopID);

// Gives the player every shop of the design that it lacks, shop n at position n, with a first
// stock. A shop is addressed by its number everywhere, so the order is only for tidiness.
void SeedShops(UserInfo& user, DateTime now, const WeightedRoll& roll);
// The player's shop of that number, or null.
const KingdomShopInfo* PlayersShop(const UserInfo& user, int shopID);
KingdomShopInfo* PlayersShop(UserInfo& user, int shopID);
// A refreshable shop whose stock has run out of time is due a free new one; any other shop is due
// to come back once its time away is over.
bool IsRenewalDue(const KingdomShopInfo& shop, DateTime now);
// Paid refreshes used on the server's today; they count again from its midnight.
int RefreshesUsedToday(const KingdomShopInfo& shop, DateTime now);
// A new stock: new slots, a new version and a new end.
void Restock(KingdomShopInfo& shop, const Shop& design, DateTime now, const WeightedRoll& roll);
// The slots of a stock.
int SlotCount();

}  // namespace KingdomShopRules
}  // namespace orvalen
