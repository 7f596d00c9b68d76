// Buying stamina. Friends' gifts of it are in friends.cpp.

#include "data/prices.h"
#include "data/tables/master_table.h"
#include "server/call.h"

namespace orvalen {

CLOUD_FUNCTION(RechargeStamina) {
  const Prices::Recharge offer = Prices::StaminaRecharge(call.user);
  call.Charge("Cash", offer.price);
  call.user.Stamina += call.tables.Constants().StaminaRechargeCount;
  call.user.StaminaRechargeToday = offer.boughtToday + 1;
  call.user.LastStaminaRecharge = call.now;
  call.SendPlayer();
}

CLOUD_FUNCTION(RechargeStaminaByFriendPoint) {
  Require(call.user.Stamina < call.user.MaxStamina, "STAMINA_FULL");
  // Someone who cannot afford a single point is refused for the lack of its price.
  const int points = std::max(1, Prices::StaminaForFriendPoints(call.user));
  call.Charge("FriendPoint", points * call.tables.Constants().FriendPointPerStamina);
  call.user.Stamina += points;
  call.SendPlayer();
}

}  // namespace orvalen
