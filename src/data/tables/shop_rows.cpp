/*
 * Registers the shop, gacha, present and event rows, and holds the few rules that need code. Most
 * rows here are plain data; EnchantEvent decides which cards and shop items it applies to and when
 * it runs. IsSuitable and IsActiveAt are independent of each other, so a caller that needs both
 * answers has to ask both.
 */
#include "data/tables/shop_rows.h"

#include "data/player/card_info.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(MasterShopItem, BASE(MasterData), FIELD(ProductValue), FIELD(CurrencyAmount),
        FIELD(DayLimitation), FIELD(Extra), FIELD(ProductType), FIELD(CurrencyType),
        FIELD(ShopType), FIELD(DayLimitValueName), FIELD(DayLimit), FIELD(ForceOn),
        FIELD(Unconsumable), FIELD(PaidRequired), FIELD(UIPriority), FIELD(Effect),
        FIELD(ExtraReward), FIELD(WeeklyPackBuyCount));

REFLECT(MasterPackageItem, BASE(MasterData), FIELD(ShopItemID), FIELD(PackageType), FIELD(Order),
        FIELD(Title), FIELD(Desc2), FIELD(Desc3), FIELD(ReqClientVersion), FIELD(OpenTime),
        FIELD(CloseTime), FIELD(IsWeeklyItem), FIELD(WeekDivisor), FIELD(WeekRemainder),
        FIELD(CharImg), FIELD(CharImgHeight));

REFLECT(MasterLvUPPackageReward, BASE(MasterData), FIELD(Level), FIELD(Step), FIELD(Reward));

REFLECT(MasterNewUserPresent, BASE(MasterData), FIELD(Day), FIELD(ImgScale), FIELD(Reward));

REFLECT(GachaChance, BASE(MasterData), FIELD(Type), FIELD(Tier), FIELD(Chance));

REFLECT(GachaTable, BASE(MasterData), FIELD(Count), FIELD(ChanceType), FIELD(Job), FIELD(Category),
        FIELD(Element), FIELD(LegendGuarentee), FIELD(MatchingBonus));

REFLECT(GachaBonus, BASE(MasterData), FIELD(Tier), FIELD(Count), FIELD(Reward));

REFLECT(EnchantEvent, BASE(MasterData), FIELD(Atb), FIELD(Class), FIELD(Job), FIELD(Title),
        FIELD(Action), FIELD(Param1), FIELD(BeginDate), FIELD(EndDate), FIELD(DescFlow),
        FIELD(Ratio), FIELD(Param2), FIELD(BeginHour), FIELD(EndHour), FIELD(Day), FIELD(SetID));

std::string MasterNewUserPresent::GetName() const {
  // Only the first reward's value goes into the name, and a day without rewards shows 0.
  return Format(ClientUtil::GetLocalStr(Name), Reward.empty() ? 0 : Reward[0].RewardValue);
}

bool EnchantEvent::IsSuitable(const CardInfo& card) const {
  const auto admits = [](const std::string& filter, auto value) {
    // A set filter must equal the enum's name exactly. With only Job set, the other two admit
    // every card.
    return filter.empty() || filter == EnumName(value);
  };
  return admits(Atb, card.atb) && admits(Job, card.job) && admits(Class, card.jobCatagory());
}

bool EnchantEvent::IsSuitable(const MasterShopItem& item) const {
  // For a gacha item, CurrencyType "Cash" needs an Action that begins with "CashGacha". Other
  // items are matched by name, and an empty Atb is no wildcard here.
  return Contains(item.ProductType, "Gacha") ? Action.starts_with(item.CurrencyType + "Gacha")
                                             : Atb == item.Name;
}

bool EnchantEvent::IsActiveAt(DateTime now) const {
  // Any one of the three is enough. Hours 18 to 21 cover 18:00 up to but not including 21:00, and
  // equal hours match nothing. Day must be -1 to rule out the weekday test, as its default of 0 is
  // Sunday. The end date is excluded as well.
  return (BeginHour <= now.Hour() && now.Hour() < EndHour) || now.DayOfWeek() == Day ||
         (BeginDate <= now && EndDate > now);
}

}  // namespace orvalen
