/*
 * Picks the packages to sell and works out when one may be bought again. PackagesOnSale filters
 * the design table by type, season and client version, then sorts the player's purchases to the
 * end. PackageCooldownEnd and the weekly requirement read the same purchase records. Rotations and
 * new cool-downs divide time into the same weeks, so both turn over at the same moment.
 */
#include "data/packages.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/my_version.h"
#include "foundations/core/util.h"
#include "platform/core/lists.h"

namespace orvalen {
namespace {

constexpr int kSpecialPrice = 2;
constexpr int kAlsoSpecialPrice = 1002;
// Must exceed the spread of Order: a bought package of Order 5 sorts as 1,000,005, behind an
// unbought one of Order 40.
constexpr int kAfterAllUnbought = 1'000'000;

constexpr int64_t kTicksPerWeek = 7 * TimeSpan::kTicksPerDay;

bool IsOnSale(const MasterPackageItem& row) {
  return IsPackageInSeason(row) && (Util::IsNullOrEmptyOrNone(row.ReqClientVersion) ||
                                    MyVersion::Meets(row.ReqClientVersion));
}

}  // namespace

bool IsPackageInSeason(const MasterPackageItem& row) {
  // The calendar begins on a Monday, and so do these weeks.
  const int64_t week = Util::GetServerTime().ticks / kTicksPerWeek;
  // With a WeekDivisor of 3 and a WeekRemainder of 1, week 100 passes and week 101 does not; a
  // divisor below 1 means no rotation.
  return row.Enabled && Util::CheckOpenTime(row.OpenTime, row.CloseTime) &&
         (row.WeekDivisor < 1 || week % row.WeekDivisor == row.WeekRemainder);
}

const MasterPackageItem* PackageOfShopItem(int shopItemID) {
  for (const MasterPackageItem& row : MasterTable::Instance().Package) {
    if (row.ShopItemID == shopItemID) {
      return &row;
    }
  }
  return nullptr;
}

bool MeetsPackageRequirements(const MasterShopItem& item, const UserInfo& user) {
  // A weekly count of 1 or more decides by itself, and PaidRequired is then not read.
  if (item.WeeklyPackBuyCount >= 1) {
    const DateTime now = Util::GetServerTime();
    const auto cooling = std::ranges::count_if(user.PackagePurchaseCooltime, [&](const auto& c) {
      const MasterPackageItem* row = PackageOfShopItem(c.ShopItemID);
      return row && row->IsWeeklyItem && IsPackageInSeason(*row) && c.Date.date > now;
    });
    return cooling >= item.WeeklyPackBuyCount;
  }
  return std::ranges::all_of(item.PaidRequired, [&](int required) {
    return required == -1 || Contains(user.PackagePurchaseHistory, required);
  });
}

std::optional<DateTime> PackageCooldownEnd(const UserInfo& user, int shopItemID) {
  const auto entry = std::ranges::find(user.PackagePurchaseCooltime, shopItemID,
                                       &PackagePurchaseCooltime::ShopItemID);
  if (entry == user.PackagePurchaseCooltime.end() || entry->Date.date <= Util::GetServerTime()) {
    return std::nullopt;
  }
  return entry->Date.date;
}

std::optional<DateTime> PackageCooldownAfterPurchase(const MasterPackageItem& row, DateTime now) {
  if (!row.IsWeeklyItem) {
    return std::nullopt;
  }
  // The division drops the part of the week gone by. A purchase at Monday midnight itself gives
  // the Monday after, a full 7 days.
  return DateTime{(now.ticks / kTicksPerWeek + 1) * kTicksPerWeek};
}

std::vector<const MasterPackageItem*> PackagesOnSale(int type, const UserInfo& user) {
  std::vector<const MasterPackageItem*> packages;
  for (const MasterPackageItem& row : MasterTable::Instance().Package) {
    if ((row.PackageType == type ||
         (type == kSpecialPrice && row.PackageType == kAlsoSpecialPrice)) &&
        IsOnSale(row)) {
      packages.push_back(&row);
    }
  }
  // Among equal orders the negated ticks put the latest OpenTime first, and full ties keep the
  // table's order.
  std::ranges::stable_sort(packages, {}, [&](const MasterPackageItem* row) {
    const bool bought = Contains(user.PackagePurchaseHistory, row->ShopItemID);
    return std::pair(row->Order + (bought ? kAfterAllUnbought : 0), -row->OpenTime.date.ticks);
  });
  return packages;
}

}  // namespace orvalen
