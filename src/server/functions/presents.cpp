// What the game gives away: the daily login's diamonds, a new player's week of presents, the
// operator's coupons and the super box that spent diamonds fill.

#include "data/presents.h"
#include "data/tables/card_rows.h"
#include "platform/core/crypto.h"
#include "platform/core/lists.h"
#include "server/call.h"

namespace orvalen {

// Once a server day, the diamonds of the day of the run of logins, as the panel shows them.
CLOUD_FUNCTION(ReqTodayChainLoginReward) {
  Require(call.user.LoginGiftTakenTime.Date() != call.now.Date(), "ALREADY_TAKEN_TODAY");
  // A game left open over midnight has not booted on this day.
  CountLogin(call.user, call.now);
  call.user.LoginGiftTakenTime = call.now;
  call.Grant({"Cash", ChainLoginCash(call.user, call.now)}, "CHAIN_LOGIN_REWARD");
  call.LogAction("ReqTodayChainLoginReward", {{"ChainLogin", call.user.ChainLogin}});
  call.SendPlayer();
}

// One day's present a server day, until the last row.
CLOUD_FUNCTION(ReqNewUserPresent) {
  UserInfo& user = call.user;
  const Table<MasterNewUserPresent>& days = call.tables.NewUserPresent;
  Require(user.NewUserPresentDay >= 1 && days.Has(user.NewUserPresentDay - 1),
          "NEW_USER_PRESENT_OVER");
  Require(user.NewUserPresentTakenDate.Date() != call.now.Date(), "ALREADY_TAKEN_TODAY");
  for (const GeneralReward& reward : days[user.NewUserPresentDay - 1].Reward) {
    call.Grant(reward, "NEW_USER_PRESENT");
  }
  call.LogAction("ReqNewUserPresent", {{"Day", user.NewUserPresentDay}});
  ++user.NewUserPresentDay;
  user.NewUserPresentTakenDate = call.now;
  call.SendPlayer();
}

// A code of the operator's, good once for each player. The code itself is never logged or kept:
// only its hash, and a few wrong guesses an hour are allowed.
CLOUD_FUNCTION(ReqCouponReward) {
  const auto code = call.Get<std::string>("Coupon", "");
  const auto& coupons = call.realm.settings.Coupons;
  const auto coupon = std::ranges::find_if(coupons, [&](const Coupon& known) {
    return !code.empty() && known.Code == code && known.StartDate <= call.now &&
           (!known.EndDate || *known.EndDate > call.now);
  });
  if (coupon == coupons.end()) {
    Refusal wrong("COUPON_UNKNOWN");
    wrong.wrongGuess = true;
    throw wrong;
  }
  const std::string hash = Sha256Hex(code);
  Require(!Contains(call.player.books.coupons, hash), "COUPON_ALREADY_USED");
  call.player.books.coupons.push_back(hash);
  for (const GeneralReward& reward : coupon->Rewards) {
    call.Grant(reward, "COUPON_REWARD");
  }
  call.LogAction("ReqCouponReward");
  call.SendPlayer();
}

// A card of the box's tier, for one of the boxes that spent diamonds have filled.
CLOUD_FUNCTION(OpenSuperBox) {
  Require(call.user.SuperBoxCnt >= 1, "NO_DIA_BOX_REMAINING");
  --call.user.SuperBoxCnt;
  std::vector<int> offered;
  for (const MasterCard& card : call.tables.MasterCard) {
    if (card.Enabled && card.Gachable && card.Tier == call.tables.Constants().SuperBoxCardTier) {
      offered.push_back(card.ID);
    }
  }
  Require(!offered.empty());
  const int masterCardID = call.Pick(offered);
  const bool isNew = !call.user.OwnsMasterCard(masterCardID);
  const CardInfo& card = call.GainCard(masterCardID);
  call.reply.Set(isNew ? "NewCard" : "UpdatedCard", CardFields(card));
  call.LogAction("OpenSuperBox", {{"MasterCardID", masterCardID}});
  call.SendPlayer();
}

}  // namespace orvalen
