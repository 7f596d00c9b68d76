#pragma once

#include <optional>
#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

struct MasterPackageItem;
struct MasterShopItem;
struct UserInfo;

// The packages of a type that are on sale now, those that the player has bought last.
std::vector<const MasterPackageItem*> PackagesOnSale(int type, const UserInfo& user);

// Enabled, inside its dates, and in its week of a rotation. The client's version is not asked.
bool IsPackageInSeason(const MasterPackageItem& row);
// The first package of the shop item, or null.
const MasterPackageItem* PackageOfShopItem(int shopItemID);

// What a package asks before it may be bought: the packages that it names bought first, and
// enough weekly packages cooling down.
bool MeetsPackageRequirements(const MasterShopItem& item, const UserInfo& user);
// When the running purchase cool-down of the item ends, or nothing.
std::optional<DateTime> PackageCooldownEnd(const UserInfo& user, int shopItemID);
// How long after its purchase a package cannot be bought again: a weekly one until next Monday.
std::optional<DateTime> PackageCooldownAfterPurchase(const MasterPackageItem& row, DateTime now);

}  // namespace orvalen
