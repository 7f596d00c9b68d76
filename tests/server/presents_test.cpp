/*
 * Sends reward requests through a test client and compares the user it holds with the master
 * tables. The fixture of ServerTest supplies the service, the tables and the first player, me.
 * Time passes only when a test advances the clock, so the order of claims and advances decides
 * which answer comes back. Amounts are read from the tables where the tables set them, and
 * refusals are checked by their error names.
 */
#include "data/presents.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class PresentsTest : public ServerTest {
 protected:
  // Appends to the settings, so a coupon added earlier in the same test stays in the list.
  void AddCoupon(std::string code, std::vector<GeneralReward> rewards) {
    service->EditSettings([&](OperatorSettings& settings) {
      settings.Coupons.push_back({.Code = code, .Rewards = rewards});
    });
  }
};

TEST_F(PresentsTest, TheLoginDiamondsArePaidOnceAServerDayAlongTheRun) {
  const std::vector<int>& byDay = tables.Constants().ChainLoginCash;
  // The first two days are both read below, so a shorter table stops the test here.
  ASSERT_GE(byDay.size(), 2U);
  EXPECT_EQ(me.user.ChainLogin, 1);
  int cash = me.user.Cash;
  ASSERT_EQ(me.ErrNo("ReqTodayChainLoginReward"), "0");
  // The comparison also adds the day's pay to cash, which keeps it the running total for the next
  // check. The macro evaluates its arguments once.
  EXPECT_EQ(me.user.Cash, cash += byDay[0]);
  EXPECT_EQ(me.ErrNo("ReqTodayChainLoginReward"), "ALREADY_TAKEN_TODAY");

  // Left open over midnight, the game has not booted on the next day.
  service->AdvanceClock(TimeSpan::FromDays(1));
  ASSERT_EQ(me.ErrNo("ReqTodayChainLoginReward"), "0");
  EXPECT_EQ(me.user.ChainLogin, 2);
  EXPECT_EQ(me.user.Cash, cash += byDay[1]);

  // A day missed starts a new run, which the boost doubles.
  service->AdvanceClock(TimeSpan::FromDays(2));
  // Set after the clock has moved, so the nine days count from the new date.
  Arrange([](Player& player) { player.user.ChainLoginBoostDate = Clock::UtcNow().AddDays(9); });
  EXPECT_EQ(me.user.ChainLogin, 1);
  ASSERT_EQ(me.ErrNo("ReqTodayChainLoginReward"), "0");
  EXPECT_EQ(me.user.Cash, cash + 2 * byDay[0]);
}

TEST_F(PresentsTest, ANewPlayerTakesOneDaysPresentADayUntilTheLastRow) {
  const int rows = tables.NewUserPresent.size();
  EXPECT_EQ(me.user.NewUserPresentDay, 1);
  EXPECT_TRUE(me.user.CheckNewUserPresent());
  const int gold = me.user.Gold;
  ASSERT_EQ(me.ErrNo("ReqNewUserPresent"), "0");
  // Days count from 1 and rows from 0, so day 1 pays row 0.
  EXPECT_EQ(me.user.Gold, gold + tables.NewUserPresent[0].Reward.at(0).RewardValue);
  EXPECT_EQ(me.user.NewUserPresentDay, 2);
  EXPECT_EQ(me.ErrNo("ReqNewUserPresent"), "ALREADY_TAKEN_TODAY");
  EXPECT_EQ(me.user.NewUserPresentDay, 2);
  // Day 1 is already taken. With 7 rows, say, the loop claims days 2 to 7 and leaves the counter
  // at 8.
  for (int day = 2; day <= rows; ++day) {
    service->AdvanceClock(TimeSpan::FromDays(1));
    ASSERT_EQ(me.ErrNo("ReqNewUserPresent"), "0") << day;
  }
  // Without a new day the refusal could be the daily one instead of the end of the table.
  service->AdvanceClock(TimeSpan::FromDays(1));
  EXPECT_EQ(me.ErrNo("ReqNewUserPresent"), "NEW_USER_PRESENT_OVER");
  EXPECT_EQ(me.user.NewUserPresentDay, rows + 1);
}

TEST_F(PresentsTest, ACouponIsGoodOnceForEachPlayerAndWrongGuessesRunOut) {
  AddCoupon("LANTERN-2030", {{"Cash", 25}});
  const int cash = me.user.Cash;
  ASSERT_EQ(me.ErrNo("ReqCouponReward", {{"Coupon", "LANTERN-2030"}}), "0");
  EXPECT_EQ(me.user.Cash, cash + 25);
  EXPECT_EQ(me.ErrNo("ReqCouponReward", {{"Coupon", "LANTERN-2030"}}), "COUPON_ALREADY_USED");
  TestClient other = NewDevice();
  other.Join("other");
  EXPECT_EQ(other.ErrNo("ReqCouponReward", {{"Coupon", "LANTERN-2030"}}), "0");

  for (int guess = 0; guess < 10; ++guess) {
    EXPECT_EQ(me.ErrNo("ReqCouponReward", {{"Coupon", "GUESS" + std::to_string(guess)}}),
              "COUPON_UNKNOWN");
  }
  // LATE is a real coupon, so its refusal shows that the block ignores whether the code is right.
  // The other player, who guessed nothing, still gets it.
  AddCoupon("LATE", {{"Cash", 5}});
  EXPECT_EQ(me.ErrNo("ReqCouponReward", {{"Coupon", "LATE"}}), "TOO_MANY_TRIES");
  EXPECT_EQ(other.ErrNo("ReqCouponReward", {{"Coupon", "LATE"}}), "0");
  service->AdvanceClock(TimeSpan::FromHours(1));
  EXPECT_EQ(me.ErrNo("ReqCouponReward", {{"Coupon", "LATE"}}), "0");
  me.Call("GameBoot");
  // 25 from the first coupon and 5 from LATE, read after a boot has reloaded the user.
  EXPECT_EQ(me.user.Cash, cash + 30);
  // The code is in no log.
  const Value log =
      me.Result("classes/UserActionLog", {{"equalTo", Dict{{"GameUser", me.user.objectId}}}});
  // An empty log would let the search below pass without proving anything.
  ASSERT_FALSE(log.AsList().empty());
  EXPECT_EQ(ToJson(log).find("LANTERN"), std::string::npos);
}

TEST_F(PresentsTest, SpentDiamondsFillSuperBoxesThatOpenOnceEach) {
  const int perBox = tables.Constants().ReqDiaCntToBox;
  EXPECT_EQ(me.ErrNo("OpenSuperBox"), "NO_DIA_BOX_REMAINING");
  Arrange([&](Player& player) { player.user.Cash = perBox + 40; });
  const auto stamina = std::ranges::find_if(tables.Shop, [](const MasterShopItem& item) {
    return item.ShopType == "GoldShop" && item.CurrencyType == "Cash";
  });
  int spent = 0;
  // Ends at the first box or the first refused purchase; the assertion after it tells the two
  // apart. If a box took 100 and the item cost 30, four purchases would spend 120 and leave a
  // progress of 20.
  while (me.user.SuperBoxCnt == 0 && me.ErrNo("BuyItem", {{"ShopItemID", stamina->ID}}) == "0") {
    spent += stamina->CurrencyAmount;
  }
  ASSERT_EQ(me.user.SuperBoxCnt, 1);
  EXPECT_EQ(me.user.CurrentSuperBoxProgress, spent - perBox);
  const size_t cards = me.user.allCards.size();
  const Dict opened = me.Call("OpenSuperBox");
  ASSERT_EQ(opened["ErrNo"].ToString(), "0");
  const Value card = opened.Contains("NewCard") ? opened["NewCard"] : opened["UpdatedCard"];
  EXPECT_EQ(tables.MasterCard[card.AsDict()["MasterCardID"].ToInt()].Tier,
            tables.Constants().SuperBoxCardTier);
  EXPECT_EQ(me.user.SuperBoxCnt, 0);
  EXPECT_EQ(me.ErrNo("OpenSuperBox"), "NO_DIA_BOX_REMAINING");
  me.Call("GameBoot");
  // A card already held comes back as updated, so the number of cards need not grow.
  EXPECT_GE(me.user.allCards.size(), cards);
}

}  // namespace
}  // namespace orvalen
