/*
 * Lists the fields of the player's small records for the reflection macro, so that code driven by
 * field names can reach them; a member added to one of the structs has to be named here as well to
 * be listed.
 */
#include "data/player/user_records.h"

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(UserCardPiece, FIELD(MasterCardID), FIELD(Count));

REFLECT(WantedPosterInfo, FIELD(ID), FIELD(BeginDate), FIELD(EndDate), FIELD(ItemCount),
        FIELD(RewardedCount));

REFLECT(PackagePurchaseCooltime, FIELD(ShopItemID), FIELD(Date));

REFLECT(KingdomShopItemInfo, FIELD(Name), FIELD(SoldOut), FIELD(ProductType), FIELD(ProductValue),
        FIELD(CurrencyType), FIELD(CurrencyAmount));

REFLECT(KingdomShopInfo, FIELD(ID), FIELD(Refreshable), FIELD(AutoRefreshPerDay),
        FIELD(MaxRefreshCount), FIELD(RefreshPrice), FIELD(RefreshPriceFP), FIELD(NextAppearHour),
        FIELD(SalesHour), FIELD(TotalRefreshCount), FIELD(EndDate), FIELD(SellList),
        FIELD(RefreshCount), FIELD(LastRefreshTime));

}  // namespace orvalen
