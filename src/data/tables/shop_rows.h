#pragma once

#include <string>
#include <vector>

#include "data/general_reward.h"
#include "data/tables/master_data.h"
#include "foundations/core/server_time.h"

// The rows of the economy: shop, gacha, presents and live events.
namespace orvalen {

struct CardInfo;

struct MasterShopItem : MasterData {
  int ProductValue = 0;
  int CurrencyAmount = 0;
  int DayLimitation = 0;
  int Extra = 0;
  std::string ProductType;
  std::string CurrencyType;  // The name of a UserInfo field.
  std::string ShopType;
  std::string DayLimitValueName;
  int DayLimit = 0;
  bool ForceOn = false;
  bool Unconsumable = false;
  std::vector<int> PaidRequired;
  int UIPriority = 0;
  std::string Effect;
  std::vector<GeneralReward> ExtraReward;
  int WeeklyPackBuyCount = 0;
};

struct MasterPackageItem : MasterData {
  int ShopItemID = 0;
  int PackageType = 0;
  int Order = 0;
  std::string Title;
  std::string Desc2;
  std::string Desc3;
  std::string ReqClientVersion;
  ServerDateTime OpenTime;
  ServerDateTime CloseTime;
  bool IsWeeklyItem = false;
  int WeekDivisor = 0;
  int WeekRemainder = 0;
  std::string CharImg;
  int CharImgHeight = 0;
};

struct MasterLvUPPackageReward : MasterData {
  int Level = 0;
  int Step = 0;
  std::vector<GeneralReward> Reward;
};

// One row a day, in day order.
struct MasterNewUserPresent : MasterData {
  std::string GetName() const override;

  int Day = 0;
  float ImgScale = 0;
  std::vector<GeneralReward> Reward;
};

struct GachaChance : MasterData {
  std::string Type;
  int Tier = 0;
  double Chance = 0;
};

struct GachaTable : MasterData {
  int Count = 0;
  std::string ChanceType;
  std::string Job;
  std::string Category;
  std::string Element;
  bool LegendGuarentee = false;
  bool MatchingBonus = false;
};

struct GachaBonus : MasterData {
  int Tier = 0;
  int Count = 0;
  std::vector<GeneralReward> Reward;
};

// A live event. An empty filter matches anything.
struct EnchantEvent : MasterData {
  bool IsSuitable(const CardInfo& card) const;
  bool IsSuitable(const MasterShopItem& item) const;
  bool IsGacha() const { return Atb == "CashGacha"; }
  // On during its hours, on its weekday, and between its dates.
  bool IsActiveAt(DateTime now) const;

  std::string Atb;
  std::string Class;
  std::string Job;
  std::string Title;
  std::string Action;
  std::string Param1;
  ServerDateTime BeginDate;
  ServerDateTime EndDate;
  bool DescFlow = false;
  double Ratio = 0;
  double Param2 = 0;
  int BeginHour = 0;
  int EndHour = 0;
  int Day = 0;  // 0 is Sunday; -1 for none.
  int SetID = 0;
};

}  // namespace orvalen
