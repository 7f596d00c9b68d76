#pragma once

#include <string_view>

#include "platform/core/date_time.h"

namespace orvalen {

struct UserInfo;

// Counts a login on the server's day: one more day in a run after a login yesterday, else a new
// run.
void CountLogin(UserInfo& user, DateTime now);

// Diamonds spent fill the super box's gauge; each full gauge is one box to open.
void FillSuperBox(UserInfo& user, int cashSpent);

// The daily login's diamonds for the player's run of login days, doubled while the login boost
// runs. The panel shows them and the server pays them.
int ChainLoginCash(const UserInfo& user, DateTime now);
int ChainLoginCashOfDay(int day, bool boosted);
bool IsLoginBoosted(const UserInfo& user, DateTime now);

// One of the three memberships that the market sells, by the product type of its shop row.
struct Membership {
  std::string_view productType;
  DateTime UserInfo::* endsAt;
};
inline constexpr std::string_view kDiamondMembership = "DiamondMembership";
inline constexpr std::string_view kGoldMembership = "GoldMembership";
inline constexpr std::string_view kChainLoginBoost = "ChainLoginBoost";
// Null for any other product.
const Membership* MembershipOf(std::string_view productType);

}  // namespace orvalen
