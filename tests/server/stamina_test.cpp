/*
 * Checks the two ways to buy stamina, with Cash at a price that climbs within a day and with
 * friend points up to what is missing. Prices and amounts come from the constants table, and
 * balances are set on the server before each purchase.
 */
#include "foundations/core/server_time.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class StaminaTest : public ServerTest {
 protected:
  const ConstValue& constants = tables.Constants();
};

TEST_F(StaminaTest, EachRechargeOfADayCostsMoreThanTheLast) {
  // Returns what the server really took, so the caller must first hold enough Cash.
  const auto paid = [this] {
    const int before = me.user.Cash;
    EXPECT_EQ(me.ErrNo("RechargeStamina"), "0");
    return before - me.user.Cash;
  };
  Arrange([](Player& player) { player.user.Cash = 1000; });
  const int stamina = me.user.Stamina;
  EXPECT_EQ(paid(), constants.StaminaRechargePrice);
  EXPECT_EQ(paid(), constants.StaminaRechargePrice + constants.StaminaRechargePriceInc);
  EXPECT_EQ(me.user.Stamina, stamina + 2 * constants.StaminaRechargeCount);

  // A day later the price is back at its base, without the increase of the second recharge.
  service->AdvanceClock(TimeSpan::FromDays(1));
  EXPECT_EQ(paid(), constants.StaminaRechargePrice);

  Arrange([](Player& player) { player.user.Cash = 1; });
  const int unpaid = me.user.Stamina;
  EXPECT_NE(me.ErrNo("RechargeStamina"), "0");
  me.Call("GameBoot");
  EXPECT_EQ(me.user.Stamina, unpaid);
  EXPECT_EQ(me.user.Cash, 1);
}

TEST_F(StaminaTest, FriendPointsBuyWhatFitsAndWhatTheyCover) {
  struct Case {
    int missing;
    int points;
    int bought;
  };
  const int price = constants.FriendPointPerStamina;
  // With 9 missing and points for 4 and one over, 4 are bought and 1 point stays. With 3 missing
  // and points for 9, only 3 are paid for.
  for (const Case& c :
       {Case{3, 9 * price, 3}, {9, 4 * price + 1, 4}, {9, price - 1, 0}, {0, 9 * price, 0}}) {
    SCOPED_TRACE(fmt::format("{} missing, {} points", c.missing, c.points));
    Arrange([&c](Player& player) {
      player.user.Stamina = player.user.MaxStamina - c.missing;
      // Spent just now, so that no stamina regained over time blurs the count.
      player.user.LastStaminaSpent = Util::GetServerTime();
      player.user.FriendPoint = c.points;
    });
    EXPECT_EQ(me.ErrNo("RechargeStaminaByFriendPoint") == "0", c.bought > 0);
    me.Call("GameBoot");
    EXPECT_EQ(me.user.Stamina, me.user.MaxStamina - c.missing + c.bought);
    EXPECT_EQ(me.user.FriendPoint, c.points - c.bought * price);
  }
}

}  // namespace
}  // namespace orvalen
