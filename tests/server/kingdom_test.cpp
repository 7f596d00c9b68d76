/*
 * Checks the daily quests and the kingdom shops: buying from a slot, paying for a new stock and
 * the free renewal once a shop's time is up. TotalRefreshCount works as the version of a shop's
 * stock; it goes up with each renewal, and a purchase has to name the current one. Tests set
 * prices, purses and end dates with Arrange, then compare me.user, or the server's own record
 * through StoredUser. Moving the clock on starts a new day.
 */
#include "data/kingdom_shop_rules.h"
#include "data/player/quest_state.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using ServerKingdom = ServerTest;

// Copies the player out of the server's record without changing it, so a check does not depend on
// what the client was told.
UserInfo StoredUser(GameService& service, const std::string& id) {
  UserInfo stored;
  service.EditPlayer(id, [&](Player& player) { stored = player.user; });
  return stored;
}

TEST_F(ServerKingdom, EveryPlayerHasEveryShopAtItsOwnNumber) {
  ASSERT_EQ(me.user.KingdomShop.size(), KingdomShopRules::Shops().size());
  for (size_t position = 0; position < me.user.KingdomShop.size(); ++position) {
    const KingdomShopInfo& shop = me.user.KingdomShop[position];
    // The tests find a shop by its position, which works only while position and ID agree.
    EXPECT_EQ(shop.ID, static_cast<int>(position));
    EXPECT_EQ(std::ssize(shop.SellList), tables.Constants().KingdomShopItemCount);
    EXPECT_GT(shop.EndDate.date, Clock::UtcNow());
  }
}

// A day's deal: different quests, once a server day, and a new deal after its midnight.
TEST_F(ServerKingdom, DailyQuestsAreDealtOnceAServerDay) {
  me.Call("GetNewDailyQuest");
  const std::vector<UserDailyQuest> dealt = me.user.DailyQuestList;
  ASSERT_EQ(std::ssize(dealt), tables.Constants().DailyQuestCount);
  for (const UserDailyQuest& quest : dealt) {
    EXPECT_EQ(quest.Type, "Daily");
    // Counting by ID finds each quest once, its own entry, so no quest is dealt twice.
    EXPECT_EQ(std::ranges::count(dealt, quest.ID, &UserDailyQuest::ID), 1);
    EXPECT_EQ(quest.DiscardableCount, tables.Constants().DailyQuestChangeCount);
  }
  EXPECT_EQ(me.ErrNo("GetNewDailyQuest"), "DAILY_QUEST_ALREADY_GIVEN");
  EXPECT_EQ(StoredUser(*service, me.user.objectId).DailyQuestList.size(), dealt.size());

  me.Call("DiscardDailyQuest", {{"DiscardIndex", 0}});
  // The one change a quest allows is used up, and the quest put in its place does not bring a new
  // one.
  EXPECT_EQ(me.user.DailyQuestList[0].DiscardableCount, 0);
  EXPECT_EQ(me.ErrNo("DiscardDailyQuest", {{"DiscardIndex", 0}}), "DAILY_QUEST_NOT_CHANGEABLE");

  const DateTime dealtAt = me.user.DailyQuestLastGetTime;
  // Half a day has to carry the clock past the server's midnight; the check of the dates below
  // shows that it moved on by exactly one day.
  service->AdvanceClock(TimeSpan::FromHours(12));
  me.Call("GetNewDailyQuest");
  EXPECT_EQ(me.user.DailyQuestList[0].DiscardableCount, 1);
  EXPECT_EQ(me.user.DailyQuestLastGetTime.Date(), dealtAt.AddDays(1).Date());
}

class ServerKingdomShop : public ServerTest {
 protected:
  // Dereferences the result of the lookup, so the id must be that of a shop the player has.
  const KingdomShopInfo& Shop(int id) const { return *KingdomShopRules::PlayersShop(me.user, id); }

  // Reads the version at the moment the request is built, so build it anew for each call; one made
  // before a refresh would be refused as stale.
  Dict Buy(int id, int slot) {
    return {{"KingdomShopID", id},
            {"TotalRefreshCount", Shop(id).TotalRefreshCount},
            {"ItemIdx", slot}};
  }

  // Gives the first slot of the market a price in gold and a purse to pay it.
  void PriceFirstSlot(int gold) {
    Arrange([gold](Player& player) {
      KingdomShopInfo& market = player.user.KingdomShop[0];
      // Two FireGem for 2500 Gold, not yet sold: a purse of 3000 is left with 500 after one
      // purchase.
      market.SellList[0] = {"", false, "FireGem", 2, "Gold", 2500};
      player.user.Gold = gold;
      player.user.Cash = 100;
    });
  }
};

TEST_F(ServerKingdomShop, ASlotSellsOnceAndOnlyFromTheStockShown) {
  PriceFirstSlot(3000);
  const int gems = me.user.FireGem;
  // One version behind the stock that is shown, with everything else valid.
  const Dict stale = {
      {"KingdomShopID", 0}, {"TotalRefreshCount", Shop(0).TotalRefreshCount - 1}, {"ItemIdx", 0}};
  EXPECT_EQ(me.ErrNo("BuyKingdomShopItem", stale), "KINGDOM_SHOP_CHANGED");
  me.Call("BuyKingdomShopItem", Buy(0, 0));
  EXPECT_EQ(me.user.Gold, 500);
  EXPECT_EQ(me.user.FireGem, gems + 2);
  EXPECT_TRUE(Shop(0).SellList[0].SoldOut);
  EXPECT_EQ(me.ErrNo("BuyKingdomShopItem", Buy(0, 0)), "KINGDOM_SHOP_SOLDOUT");
  EXPECT_EQ(me.user.Gold, 500);
  // A slot or shop that does not exist only has to fail; which code it gives is left open.
  EXPECT_NE(me.ErrNo("BuyKingdomShopItem", Buy(0, 99)), "0");
  EXPECT_NE(me.ErrNo("BuyKingdomShopItem",
                     {{"KingdomShopID", 7}, {"TotalRefreshCount", 1}, {"ItemIdx", 0}}),
            "0");
}

TEST_F(ServerKingdomShop, ShortOfGoldNothingIsSold) {
  PriceFirstSlot(100);
  EXPECT_EQ(me.ErrNo("BuyKingdomShopItem", Buy(0, 0)), "SHORTAGE_GOLD");
  // Read from the server's record, so a slot marked as sold there would show even if the client
  // had not heard of it.
  EXPECT_FALSE(StoredUser(*service, me.user.objectId).KingdomShop[0].SellList[0].SoldOut);
}

// Diamonds for a new stock, as often as the day allows; the count starts again at midnight.
TEST_F(ServerKingdomShop, APaidRefreshCostsItsPriceWithinTheDaysCount) {
  PriceFirstSlot(0);
  // Price and daily count come from the shop's design. The 100 Cash must cover all the refreshes
  // the day allows, or the loop would run into a shortage.
  const KingdomShopRules::Shop& design = *KingdomShopRules::Find(0);
  const int version = Shop(0).TotalRefreshCount;
  for (int refresh = 1; refresh <= design.maxRefreshCount; ++refresh) {
    me.Call("RefreshKingdomShop", {{"KingdomShopID", 0}});
    EXPECT_EQ(me.user.Cash, 100 - refresh * design.refreshPrice);
    EXPECT_EQ(Shop(0).TotalRefreshCount, version + refresh);
  }
  const int cash = me.user.Cash;
  EXPECT_EQ(me.ErrNo("RefreshKingdomShop", {{"KingdomShopID", 0}}),
            "MAX_KINGDOM_SHOP_REFRESH_COUNT");
  // The refusal over the count is not charged either.
  EXPECT_EQ(StoredUser(*service, me.user.objectId).Cash, cash);
  service->AdvanceClock(TimeSpan::FromDays(1));
  me.Call("RefreshKingdomShop", {{"KingdomShopID", 0}});
  EXPECT_EQ(me.user.Cash, cash);  // Its time was up: the new stock came free.
  me.Call("RefreshKingdomShop", {{"KingdomShopID", 0}});
  EXPECT_EQ(me.user.Cash, cash - design.refreshPrice);
}

// The town asks for the pedlar again whenever it sees his time away is over, so twice is
// common; neither is charged, and the second changes nothing.
TEST_F(ServerKingdomShop, TheFreeRenewalOfAnEndedShopIsNeverCharged) {
  Arrange([](Player& player) {
    KingdomShopInfo& pedlar = player.user.KingdomShop[1];
    // Puts the end so far back that the time away has passed too, by one hour: with a
    // NextAppearHour of 6 the shop ended 7 hours ago.
    pedlar.EndDate = Clock::UtcNow().AddHours(-pedlar.NextAppearHour - 1);
    player.user.Cash = 5;
    // Both purses are filled, so that a charge in either one would show.
    player.user.FriendPoint = 5;
  });
  const int version = Shop(1).TotalRefreshCount;
  me.Call("RefreshKingdomShop", {{"KingdomShopID", 1}});
  // The first call has opened the shop again, so this one finds nothing to renew.
  me.Call("RefreshKingdomShop", {{"KingdomShopID", 1}});
  EXPECT_EQ(Shop(1).TotalRefreshCount, version + 1);
  EXPECT_GT(Shop(1).EndDate.date, Clock::UtcNow());
  EXPECT_EQ(me.user.Cash, 5);
  EXPECT_EQ(me.user.FriendPoint, 5);
}

TEST_F(ServerKingdomShop, ATimedRenewalAlwaysMovesTheEndOn) {
  // The end is set to this very moment, so it has been reached when the next call arrives.
  Arrange([](Player& player) { player.user.KingdomShop[0].EndDate = Clock::UtcNow(); });
  const int version = Shop(0).TotalRefreshCount;
  me.Call("RefreshKingdomShopByTime");
  EXPECT_EQ(Shop(0).TotalRefreshCount, version + 1);
  // The new end must lie ahead; if it did not, the shop would count as ended again and each call
  // would renew it once more.
  EXPECT_GT(Shop(0).EndDate.date, Clock::UtcNow());
  me.Call("RefreshKingdomShopByTime");
  EXPECT_EQ(Shop(0).TotalRefreshCount, version + 1);
}

}  // namespace
}  // namespace orvalen
