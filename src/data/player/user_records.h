#pragma once

#include <string>
#include <vector>

#include "foundations/core/server_time.h"

// Small records that the server keeps inside the player's.
namespace orvalen {

struct UserCardPiece {
  int MasterCardID = 0;
  int Count = 0;
};

// The player's current wanted poster.
struct WantedPosterInfo {
  int ID = 0;
  ServerDateTime BeginDate;
  ServerDateTime EndDate;
  int ItemCount = 0;
  std::vector<int> RewardedCount;
};

// A package cannot be bought again until `Date`.
struct PackagePurchaseCooltime {
  int ShopItemID = 0;
  ServerDateTime Date;
};

struct KingdomShopItemInfo {
  std::string Name;
  bool SoldOut = false;
  std::string ProductType;
  int ProductValue = 0;
  std::string CurrencyType;  // "None" is free.
  int CurrencyAmount = 0;
};

// One town shop's stock for this player.
struct KingdomShopInfo {
  int ID = 0;
  bool Refreshable = false;  // Restocks at `EndDate`; otherwise it closes for `NextAppearHour`.
  int AutoRefreshPerDay = 0;
  int MaxRefreshCount = 0;
  int RefreshPrice = 0;
  int RefreshPriceFP = 0;
  int NextAppearHour = 0;
  int SalesHour = 0;
  int TotalRefreshCount = 0;  // The stock's version.
  ServerDateTime EndDate;
  std::vector<KingdomShopItemInfo> SellList;
  int RefreshCount = 0;
  ServerDateTime LastRefreshTime;
};

}  // namespace orvalen
