/*
 * Works out what logging in and spending diamonds earn a player. CountLogin and FillSuperBox
 * update the record, while the other functions just read it. ChainLoginCash pays by the run that
 * CountLogin leaves behind, so the login has to be counted first.
 */
#include "data/presents.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

constexpr Membership kMemberships[] = {
    {kDiamondMembership, &UserInfo::DiamondMemberDate},
    {kGoldMembership, &UserInfo::GoldMemberDate},
    {kChainLoginBoost, &UserInfo::ChainLoginBoostDate},
};

}  // namespace

void CountLogin(UserInfo& user, DateTime now) {
  const DateTime today = now.Date();
  const DateTime last = user.LastLoginDate.Date();
  if (last != today) {
    ++user.TotalLogin;
    user.ChainLogin = last == today.AddDays(-1) ? user.ChainLogin + 1 : 1;
  }
  // A second login on the same day skips the block above, so this lifts a run still at 0 to 1.
  user.ChainLogin = std::max(user.ChainLogin, 1);
  user.LastLoginDate = now;
}

void FillSuperBox(UserInfo& user, int cashSpent) {
  const int perBox = MasterTable::Instance().Constants().ReqDiaCntToBox;
  if (perBox < 1 || cashSpent < 1) {
    return;
  }
  user.CurrentSuperBoxProgress += cashSpent;
  // With 100 per box, a gauge at 70 and 250 spent make 320: three boxes, and 20 stays in the
  // gauge.
  user.SuperBoxCnt += user.CurrentSuperBoxProgress / perBox;
  user.CurrentSuperBoxProgress %= perBox;
}

bool IsLoginBoosted(const UserInfo& user, DateTime now) {
  return user.ChainLoginBoostDate > now;
}

int ChainLoginCashOfDay(int day, bool boosted) {
  const std::vector<int>& byDay = MasterTable::Instance().Constants().ChainLoginCash;
  if (byDay.empty()) {
    return 0;
  }
  // Days past the list keep its last entry: with seven entries, day 9 pays like day 7.
  const int index = std::clamp(day, 1, static_cast<int>(byDay.size())) - 1;
  return byDay[index] * (boosted ? 2 : 1);
}

int ChainLoginCash(const UserInfo& user, DateTime now) {
  return ChainLoginCashOfDay(user.ChainLogin, IsLoginBoosted(user, now));
}

const Membership* MembershipOf(std::string_view productType) {
  const auto found = std::ranges::find(kMemberships, productType, &Membership::productType);
  return found == std::end(kMemberships) ? nullptr : found;
}

}  // namespace orvalen
