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
constexpr int kAfterAllUnbought = 1'000'000;

bool IsOnSale(const MasterPackageItem& row) {
  // The calendar begins on a Monday, and so do these weeks.
  const int64_t week = Util::GetServerTime().ticks / (7 * TimeSpan::kTicksPerDay);
  return row.Enabled &&
         (Util::IsNullOrEmptyOrNone(row.ReqClientVersion) ||
          MyVersion::Meets(row.ReqClientVersion)) &&
         Util::CheckOpenTime(row.OpenTime, row.CloseTime) &&
         (row.WeekDivisor < 1 || week % row.WeekDivisor == row.WeekRemainder);
}

}  // namespace

std::vector<const MasterPackageItem*> PackagesOnSale(int type, const UserInfo& user) {
  std::vector<const MasterPackageItem*> packages;
  for (const MasterPackageItem& row : MasterTable::Instance().Package) {
    if ((row.PackageType == type ||
         (type == kSpecialPrice && row.PackageType == kAlsoSpecialPrice)) &&
        IsOnSale(row)) {
      packages.push_back(&row);
    }
  }
  std::ranges::stable_sort(packages, {}, [&](const MasterPackageItem* row) {
    const bool bought = Contains(user.PackagePurchaseHistory, row->ShopItemID);
    return std::pair(row->Order + (bought ? kAfterAllUnbought : 0), -row->OpenTime.date.ticks);
  });
  return packages;
}

}  // namespace orvalen
