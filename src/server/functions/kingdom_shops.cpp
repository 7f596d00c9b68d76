// The town's shops. Stock, prices and counts are the design's; the client names only a shop, its
// stock version and a slot.

#include "data/kingdom_shop_rules.h"
#include "data/player/user_info.h"
#include "server/call.h"

namespace orvalen {
namespace {

namespace Rules = KingdomShopRules;

KingdomShopRules::WeightedRoll RollOf(Call& call) {
  return [&call](const std::vector<double>& weights) { return call.RollWeighted(weights); };
}

KingdomShopInfo& RequestedShop(Call& call) {
  KingdomShopInfo* shop = Rules::PlayersShop(call.user, call.Get<int>("KingdomShopID"));
  Require(shop != nullptr && Rules::Find(shop->ID) != nullptr);
  return *shop;
}

void Renew(Call& call, KingdomShopInfo& shop) {
  Rules::Restock(shop, *Rules::Find(shop.ID), call.now, RollOf(call));
  call.reply.Set("KingdomShopID", shop.ID);
  call.LogAction("AppearKingdomShop", {{"KingdomShopID", shop.ID}});
}

void PaidRefresh(Call& call, KingdomShopInfo& shop) {
  const int used = Rules::RefreshesUsedToday(shop, call.now);
  Require(shop.Refreshable && used < shop.MaxRefreshCount, "MAX_KINGDOM_SHOP_REFRESH_COUNT");
  if (shop.RefreshPriceFP >= 1) {
    call.Charge("FriendPoint", shop.RefreshPriceFP);
  } else {
    call.Charge("Cash", shop.RefreshPrice);
  }
  Rules::Restock(shop, *Rules::Find(shop.ID), call.now, RollOf(call));
  shop.RefreshCount = used + 1;
  shop.LastRefreshTime = call.now;
  call.LogAction("RefreshKingdomShop", {{"KingdomShopID", shop.ID}});
}

}  // namespace

// Both the free renewal of a shop whose time is up and the paid early refresh. The town sends the
// renewal whenever it sees the time passed, so it may arrive twice: the second finds the shop
// renewed already, and is answered without a charge.
CLOUD_FUNCTION(RefreshKingdomShop) {
  KingdomShopInfo& shop = RequestedShop(call);
  if (Rules::IsRenewalDue(shop, call.now)) {
    Renew(call, shop);
  } else if (shop.Refreshable) {
    PaidRefresh(call, shop);
  }
  call.SendPlayer();
}

// The open popup asks for this when its countdown ends. Every refreshable shop whose time is up
// gets a new stock, and with it an end in the future.
CLOUD_FUNCTION(RefreshKingdomShopByTime) {
  for (KingdomShopInfo& shop : call.user.KingdomShop) {
    if (shop.Refreshable && Rules::Find(shop.ID) && Rules::IsRenewalDue(shop, call.now)) {
      Renew(call, shop);
    }
  }
  call.SendPlayer();
}

// Each slot sells once per stock, and only the stock that the client was shown.
CLOUD_FUNCTION(BuyKingdomShopItem) {
  KingdomShopInfo& shop = RequestedShop(call);
  Require(call.Get<int>("TotalRefreshCount") == shop.TotalRefreshCount, "KINGDOM_SHOP_CHANGED");
  Require(call.now < shop.EndDate.date,
          shop.Refreshable ? "KINGDOM_SHOP_CHANGED" : "LABEL_KINGDOM_SHOP_FINISH");
  const int index = call.Get<int>("ItemIdx");
  Require(index >= 0 && index < std::ssize(shop.SellList));
  KingdomShopItemInfo& item = shop.SellList[index];
  Require(!item.SoldOut, "KINGDOM_SHOP_SOLDOUT");
  if (item.CurrencyType != "None") {
    call.Charge(item.CurrencyType, item.CurrencyAmount);
  }
  item.SoldOut = true;
  call.Grant({item.ProductType, item.ProductValue}, "REWARD_KINGDOM_SHOP");
  call.LogAction("BuyKingdomShopItem", {{"KingdomShopID", shop.ID}, {"ItemIdx", index}});
  call.SendPlayer();
}

}  // namespace orvalen
