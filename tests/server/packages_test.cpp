/*
 * Checks what the shop sells for cash beyond single goods: packages, a membership and the presents
 * of a level-up pack. Items come from the loaded tables, so prices, days and rewards are compared
 * with the table's values and not with fixed numbers. A test gives the player cash, buys by item
 * id, and looks at the player, the mailbox or the clock for the effect. Each limit on buying or
 * taking again is tried right after the first success.
 */
#include "data/packages.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class PackagesTest : public ServerTest {
 protected:
  // Of the package that the table holds at that place.
  const MasterShopItem& Package(int index) { return tables.Shop[tables.Package[index].ShopItemID]; }
  const MasterShopItem& Membership(std::string_view productType) {
    const auto item = std::ranges::find(tables.Shop, productType, &MasterShopItem::ProductType);
    EXPECT_NE(item, tables.Shop.end()) << productType;
    return *item;
  }
  std::string Buy(const MasterShopItem& item) {
    return me.ErrNo("BuyItem", {{"ShopItemID", item.ID}});
  }
  // Sets the balance and does not add to it, so the cash left after a purchase can be reckoned
  // from the price alone.
  void Give(int cash) {
    Arrange([&](Player& player) { player.user.Cash = cash; });
  }
  // The unclaimed mails' rewards.
  std::vector<GeneralReward> Mailed() {
    std::vector<GeneralReward> rewards;
    const Dict reply = me.Call("FetchUserMail");
    for (const Value& mail : reply["Mails"].AsList()) {
      const UserMail read = FromValue<UserMail>(mail);
      // The welcome mail is there without any purchase, so it is left out and the rest is what the
      // packages delivered.
      if (!read.Claimed && read.Title != "MAIL_WELCOME_TITLE") {
        rewards.insert(rewards.end(), read.Rewards.begin(), read.Rewards.end());
      }
    }
    return rewards;
  }
};

TEST_F(PackagesTest, APackageOnceOnlyArrivesByMailAndIsNotSoldAgain) {
  const MasterShopItem& satchel = Package(0);
  const MasterShopItem& chest = Package(2);
  // The cash covers both packages with 500 to spare, so a missing first package is the sole reason
  // to refuse the chest.
  Give(satchel.CurrencyAmount + chest.CurrencyAmount + 500);
  EXPECT_EQ(Buy(chest), "PACKAGE_REQUIREMENT");  // It asks for the satchel first.
  const int cash = me.user.Cash;
  ASSERT_EQ(Buy(satchel), "0");
  EXPECT_EQ(me.user.Cash, cash - satchel.CurrencyAmount);
  EXPECT_THAT(me.user.PackagePurchaseHistory, testing::ElementsAre(satchel.ID));
  EXPECT_EQ(Mailed(), satchel.ExtraReward);
  EXPECT_EQ(Buy(satchel), "ALREADY_PURCHASED");
  EXPECT_EQ(me.user.Cash, cash - satchel.CurrencyAmount);
  // Owning the satchel now meets the requirement that stopped the same purchase before.
  ASSERT_EQ(Buy(chest), "0");
  Restart();
  me.Call("GameBoot");
  EXPECT_EQ(me.user.Cash, cash - satchel.CurrencyAmount - chest.CurrencyAmount);
  EXPECT_EQ(me.user.PackagePurchaseHistory.size(), 2U);
}

TEST_F(PackagesTest, AWeeklyPackageCoolsDownUntilMonday) {
  const MasterShopItem& basket = Package(1);
  // Enough for three baskets though two are bought, so the refusal in between cannot be for want
  // of cash.
  Give(basket.CurrencyAmount * 3);
  ASSERT_EQ(Buy(basket), "0");
  const std::optional<DateTime> end = PackageCooldownEnd(me.user, basket.ID);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->DayOfWeek(), 1);
  // Equal to its own date means midnight, so the cooldown ends as Monday begins.
  EXPECT_EQ(*end, end->Date());
  EXPECT_EQ(Buy(basket), "PACKAGE_COOLTIME");
  // The clock is moved to the very end of the cooldown, and at that moment the package can already
  // be bought.
  service->AdvanceClock(*end - Clock::UtcNow());
  EXPECT_EQ(Buy(basket), "0");
}

TEST_F(PackagesTest, AMembershipRunsForItsDaysAndIsExtendedWhileItRuns) {
  const MasterShopItem& circle = Membership("DiamondMembership");
  Give(circle.CurrencyAmount * 2);
  ASSERT_EQ(Buy(circle), "0");
  EXPECT_EQ(me.user.DiamondMemberDate, Clock::UtcNow().AddDays(circle.ProductValue));
  EXPECT_EQ(me.user.Cash, circle.CurrencyAmount);
  // Extending is charged as joining is.
  ASSERT_EQ(Buy(circle), "0");
  // The second term is added to the end of the first and not counted from now: two terms of 30
  // days, say, would end 60 days from here.
  EXPECT_EQ(me.user.DiamondMemberDate, Clock::UtcNow().AddDays(2 * circle.ProductValue));
  EXPECT_EQ(me.user.Cash, 0);
  EXPECT_EQ(Buy(circle), "SHORTAGE_CASH");
}

TEST_F(PackagesTest, ALevelUpPresentIsTakenOnceByTheOwnerOfItsStepFromItsLevel) {
  const MasterLvUPPackageReward& first = tables.MasterLvUPPackageReward[0];
  // The player's level is too low as well, as the later refusal shows, but not owning the pack is
  // reported first.
  EXPECT_EQ(me.ErrNo("ReqGappaLvUpReward", {{"ID", first.ID}}), "NOT_LEVELUP_PACK_OWNER");
  const MasterShopItem& ladder = Package(3);
  Give(ladder.CurrencyAmount);
  ASSERT_EQ(Buy(ladder), "0");
  EXPECT_EQ(me.user.LevelUpPackStep, ladder.ProductValue);
  EXPECT_EQ(me.ErrNo("ReqGappaLvUpReward", {{"ID", first.ID}}), "LEVEL_TOO_LOW");
  // The level is set to exactly the one the present asks for, which is enough.
  Arrange([&](Player& player) { player.user.Level = first.Level; });
  const int cash = me.user.Cash;
  ASSERT_EQ(me.ErrNo("ReqGappaLvUpReward", {{"ID", first.ID}}), "0");
  EXPECT_EQ(me.user.Cash, cash + first.Reward.at(0).RewardValue);
  EXPECT_EQ(me.ErrNo("ReqGappaLvUpReward", {{"ID", first.ID}}), "ALREADY_TAKEN");
  // The refused second request leaves the cash as the first one left it.
  EXPECT_EQ(me.user.Cash, cash + first.Reward.at(0).RewardValue);
}

}  // namespace
}  // namespace orvalen
