// What the presents, the mail box and the shop offer a player who pays with what play earns.

#include <algorithm>

#include "campaign/upkeep.h"
#include "data/gacha.h"
#include "data/packages.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/lists.h"

namespace orvalen {
namespace {

// Friend points kept back for a story dungeon's stamina, at the stamina window's rate.
constexpr int kFriendPointsKept = 100;

const MasterShopItem* ShopItem(std::string_view shopType, std::string_view productType,
                               std::string_view currency) {
  return MasterTable::Instance().Shop.Find([&](const MasterShopItem& item) {
    return item.Enabled && item.ShopType == shopType && item.ProductType == productType &&
           item.CurrencyType == currency;
  });
}

// The draw box sends what it shows; the server draws what the item holds.
int Draw(Device& device, const MasterShopItem& item) {
  device.Require("Gacha", {{"ShopItemID", item.ID}, {"Type", item.CurrencyType}, {"Count", 1}});
  return 1;
}

bool OwnsTheLadder(const UserInfo& user) {
  return user.LevelUpPackStep >= 1;
}

// The ladder pays back more diamonds than it costs, so it is the first thing they buy.
bool BuysTheLadder(Device& device) {
  const UserInfo& user = device.user();
  const MasterShopItem* ladder = ShopItem("PackageShop", "LevelUpPackage", "Cash");
  const MasterPackageItem* package = ladder ? PackageOfShopItem(ladder->ID) : nullptr;
  if (OwnsTheLadder(user) || package == nullptr || !IsPackageInSeason(*package) ||
      !MeetsPackageRequirements(*ladder, user) || user.Cash < ladder->CurrencyAmount) {
    return false;
  }
  device.Require("BuyItem", {{"ShopItemID", ladder->ID}});
  return true;
}

}  // namespace

int TakeDailyPresents(Device& device) {
  int actions = 0;
  if (!Util::IsServerToday(device.user().LoginGiftTakenTime)) {
    device.Require("ReqTodayChainLoginReward");
    ++actions;
  }
  if (device.user().CheckNewUserPresent()) {
    device.Require("ReqNewUserPresent");
    ++actions;
  }
  return actions;
}

int ClaimMail(Device& device) {
  int actions = 0;
  const Dict box = device.Require("FetchUserMail");
  for (const Value& entry : box["Mails"].AsList()) {
    const UserMail mail = FromValue<UserMail>(entry);
    if (!mail.Claimed && !mail.Rewards.empty() && !mail.HasExpired()) {
      device.Require("ClaimMailReward", {{"objID", mail.objectId}});
      ++actions;
    }
  }
  return actions;
}

int ClimbTheLadder(Device& device) {
  int actions = 0;
  if (BuysTheLadder(device)) {
    // Its card back comes by mail.
    actions += 1 + ClaimMail(device);
  }
  if (!OwnsTheLadder(device.user())) {
    return actions;
  }
  for (const MasterLvUPPackageReward& row : MasterTable::Instance().MasterLvUPPackageReward) {
    const UserInfo& user = device.user();
    if (row.Enabled && row.Step == user.LevelUpPackStep && user.Level >= row.Level &&
        !Contains(user.LevelUpPackRewardRecord, row.ID)) {
      device.Require("ReqGappaLvUpReward", {{"ID", row.ID}});
      ++actions;
    }
  }
  return actions;
}

int OpenSuperBoxes(Device& device) {
  int actions = 0;
  while (device.user().SuperBoxCnt >= 1) {
    device.Require("OpenSuperBox");
    ++actions;
  }
  return actions;
}

// The free draw whenever it is ready, friend points beyond a dungeon's stamina, and diamonds nine
// draws at a time, which cost less a card and may pay a matching bonus.
int DrawCards(Device& device) {
  int actions = 0;
  const MasterShopItem* free = ShopItem("GachaShop", "TimeGacha", "Time");
  if (free && Gacha::NextFreeDraw(device.user(), Util::GetServerTime()) <= Util::GetServerTime()) {
    actions += Draw(device, *free);
  }
  const MasterShopItem* friendly = ShopItem("GachaShop", "Gacha", "FriendPoint");
  while (friendly && device.user().FriendPoint >= friendly->CurrencyAmount + kFriendPointsKept) {
    actions += Draw(device, *friendly);
  }
  const MasterShopItem* nine = ShopItem("GachaShop", "MultiGacha", "Cash");
  while (nine && device.user().Cash >= nine->CurrencyAmount) {
    actions += Draw(device, *nine);
  }
  return actions;
}

}  // namespace orvalen
