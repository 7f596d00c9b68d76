/*
 * Draws cards and buys goods as a client would, then checks the reply and the player against the
 * rows of the shop and card tables, so that prices are read from the data and not written into the
 * tests. A test sets the player up on the server, sends its request and compares the balances that
 * result. Where a refusal must cost nothing, GameBoot is called before the owned cards are counted
 * and again after the refused request, so that both counts come from the server's answer.
 */
#include "data/gacha.h"
#include "data/tables/card_rows.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class GachaTest : public ServerTest {
 protected:
  // Several rows may share a product type and currency; the first in table order is taken. The
  // pair must exist in the table.
  const MasterShopItem& Item(std::string_view productType, std::string_view currency) {
    const auto item = std::ranges::find_if(tables.Shop, [&](const MasterShopItem& row) {
      return row.ProductType == productType && row.CurrencyType == currency;
    });
    EXPECT_NE(item, tables.Shop.end());
    return *item;
  }
  Dict Draw(const MasterShopItem& item, Dict extra = {}) {
    Dict parameters{{"ShopItemID", item.ID}, {"Type", item.CurrencyType}, {"Count", 1}};
    // Extras are set after the defaults, so an extra named Type or Count takes the place of the
    // one derived from the item.
    for (const auto& [key, value] : extra) {
      parameters.Set(key, value);
    }
    return me.Call("Gacha", parameters);
  }
  // Sets both balances and adds to neither: leaving out friendPoints brings them to 0.
  void Give(int cash, int friendPoints = 0) {
    Arrange([&](Player& player) {
      player.user.Cash = cash;
      player.user.FriendPoint = friendPoints;
    });
  }
  // Switches on a set of live events with its parameter.
  void SwitchOn(int setID, double param) {
    // The window reaches a day to either side of now, so the event is running when the test draws.
    // It is added to the events already in the settings.
    service->EditSettings([&](OperatorSettings& settings) {
      settings.AdminEvent.push_back({.Activated = true,
                                     .SetID = setID,
                                     .Param = param,
                                     .StartDate = Clock::UtcNow().AddDays(-1),
                                     .EndDate = Clock::UtcNow().AddDays(1)});
    });
  }
  // The tier is looked up in the card table by MasterCardID, so a test does not depend on the
  // reply for it.
  int Tier(const Value& card) {
    return tables.MasterCard[card.AsDict()["MasterCardID"].ToInt()].Tier;
  }
};

TEST_F(GachaTest, TheFreeDrawIsTakenOnceAServerDay) {
  const MasterShopItem& free = Item("TimeGacha", "Time");
  const Dict first = Draw(free);
  ASSERT_EQ(first["ErrNo"].ToString(), "0");
  // A card the player lacked comes back as NewCard and a repeat as UpdatedCard, and chance decides
  // which.
  EXPECT_TRUE(first.Contains("NewCard") || first.Contains("UpdatedCard"));
  EXPECT_EQ(first["Reason"].AsList().size(), 1U);
  me.Call("GameBoot");
  const int cards = std::ssize(me.user.allCards);
  EXPECT_EQ(Draw(free)["ErrNo"].ToString(), "ALREADY_FREE_GACHA");
  me.Call("GameBoot");
  EXPECT_EQ(std::ssize(me.user.allCards), cards);
  EXPECT_EQ(Gacha::NextFreeDraw(me.user, Clock::UtcNow()), Clock::UtcNow().Date().AddDays(1));

  // Landing on the very instant that NextFreeDraw named shows that the bound is inclusive.
  service->AdvanceClock(TimeSpan::FromHours(12));  // The next midnight, to the tick.
  EXPECT_EQ(Draw(free)["ErrNo"].ToString(), "0");
}

TEST_F(GachaTest, ADrawIsChargedByItsItemAndRefusedWhenItCannotBePaid) {
  const MasterShopItem& lantern = Item("Gacha", "Cash");
  const MasterShopItem& friendly = Item("Gacha", "FriendPoint");
  // Exactly one price of each currency, so that one draw leaves 0 and the next must be refused.
  Give(lantern.CurrencyAmount, friendly.CurrencyAmount);
  // What the client says of the currency and the count changes nothing.
  ASSERT_EQ(Draw(lantern, {{"Type", "Time"}, {"Count", 9}})["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Cash, 0);
  ASSERT_EQ(Draw(friendly)["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.FriendPoint, 0);

  me.Call("GameBoot");
  const int cards = std::ssize(me.user.allCards);
  // A refused draw must not bring the player nearer to the guaranteed legend either.
  const int guarantee = me.user.LegendGuaranteeCount;
  EXPECT_EQ(Draw(lantern)["ErrNo"].ToString(), "SHORTAGE_CASH");
  EXPECT_EQ(Draw(friendly)["ErrNo"].ToString(), "SHORTAGE_FRIENDPOINT");
  // This row is in the shop but is not a draw, so Gacha must turn it down whatever the balance.
  const Dict gold = {{"ShopItemID", Item("Gold", "Cash").ID}};
  EXPECT_NE(me.ErrNo("Gacha", gold), "0");
  me.Call("GameBoot");
  EXPECT_EQ(std::ssize(me.user.allCards), cards);
  EXPECT_EQ(me.user.LegendGuaranteeCount, guarantee);
}

TEST_F(GachaTest, ANineDrawGivesNineOwnedCardsAndPaysTheMatchingBonusOfItsRepeats) {
  const MasterShopItem& nine = Item("MultiGacha", "Cash");
  Give(nine.CurrencyAmount * 20);
  bool sawBonus = false;
  for (int draw = 0; draw < 20 && !sawBonus; ++draw) {
    // The balance expected once the price is paid and before any bonus: with 2000 held and a price
    // of 100 it is 1900, and a bonus of 30 must then leave 1930.
    const int cashBefore = me.user.Cash - nine.CurrencyAmount;
    const int goldBefore = me.user.Gold;
    const Dict reply = Draw(nine);
    ASSERT_EQ(reply["ErrNo"].ToString(), "0");
    const List& cards = reply["Cards"].AsList();
    ASSERT_EQ(cards.size(), 9U);
    // This flag is expected on each nine-draw, even one without repeats; MatchingBonusRewards
    // appears only when something was paid.
    EXPECT_TRUE(reply["MatchingBonus"].ToBool());
    me.Call("GameBoot");
    // Counts how often each card came within this one draw. Copies owned from earlier draws do not
    // count towards the bonus.
    std::map<int, int> copies;
    for (const Value& card : cards) {
      EXPECT_TRUE(me.user.OwnsMasterCard(card.AsDict()["MasterCardID"].ToInt()));
      ++copies[card.AsDict()["MasterCardID"].ToInt()];
    }
    int cash = 0;
    int gold = 0;
    for (const auto& [id, count] : copies) {
      // A null bonus means that this tier and number of copies pay nothing. Each card's bonus is
      // added up, as one draw can hold several sets of repeats.
      if (const GachaBonus* bonus = Gacha::MatchingBonus(tables.MasterCard[id].Tier, count)) {
        (bonus->Reward[0].RewardType == "Cash" ? cash : gold) += bonus->Reward[0].RewardValue;
      }
    }
    EXPECT_EQ(me.user.Cash, cashBefore + cash);
    EXPECT_EQ(me.user.Gold, goldBefore + gold);
    EXPECT_FALSE(reply.Contains("Rewards"));
    sawBonus = reply.Contains("MatchingBonusRewards");
  }
  // Without a single bonus in twenty draws the sums above would have checked only the price, so
  // that fails the test.
  EXPECT_TRUE(sawBonus);
}

TEST_F(GachaTest, TheGuaranteedLegendaryCardComesAtTheStandardLoweredByTheEvents) {
  SwitchOn(5, 10);
  const MasterShopItem& lantern = Item("Gacha", "Cash");
  // The event's parameter is taken off the table's standard: a standard of 100 would become 90,
  // and a counter of 89 makes the next draw the guaranteed one.
  const int standard = tables.Constants().LegendGuarenteeStandard - 10;
  Arrange([&](Player& player) {
    player.user.Cash = lantern.CurrencyAmount;
    player.user.LegendGuaranteeCount = standard - 1;
  });
  const Dict reply = Draw(lantern);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  const Value& card = reply.Contains("NewCard") ? reply["NewCard"] : reply["UpdatedCard"];
  EXPECT_EQ(Tier(card), Gacha::kLegendTier);
  EXPECT_EQ(me.user.LegendGuaranteeCount, 0);
  // The guaranteed legend clears its own counter and leaves a target for how many repeated legends
  // may come before a new one.
  EXPECT_GT(me.user.TargetLegendAvoidOverlapCount, 0);
}

TEST_F(GachaTest, AfterItsTargetOfRepeatedLegendsTheNextLegendIsNew) {
  const MasterShopItem& lantern = Item("Gacha", "Cash");
  int owned = 0;
  Arrange([&](Player& player) {
    player.user.Cash = lantern.CurrencyAmount;
    // High enough to force a legend, while the overlap count already equals its target of 1, so
    // this legend must also be one the player lacks.
    player.user.LegendGuaranteeCount = 1000;
    player.user.LegendAvoidOverlapCount = 1;
    player.user.TargetLegendAvoidOverlapCount = 1;
    for (const MasterCard& card : tables.MasterCard) {
      // Only the first legend that can be drawn is given, with 0 standing for none yet. The others
      // stay unowned, so that there is a new one to draw.
      if (card.Gachable && card.Tier == Gacha::kLegendTier && owned == 0) {
        owned = player.AddCard(card.ID).MasterCardID;
      }
    }
  });
  const Dict reply = Draw(lantern);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  ASSERT_TRUE(reply.Contains("NewCard"));
  EXPECT_NE(reply["NewCard"].AsDict()["MasterCardID"].ToInt(), owned);
  EXPECT_EQ(reply["Reason"].AsList().at(0).ToString(), "NEW_LEGEND_GUARANTEE");
  EXPECT_EQ(me.user.LegendAvoidOverlapCount, 0);
}

TEST_F(GachaTest, AHighDrawIsToldToOtherPlayersWithoutWhoseItIs) {
  const MasterShopItem& lantern = Item("Gacha", "Cash");
  Arrange([&](Player& player) {
    player.user.Cash = lantern.CurrencyAmount;
    player.user.LegendGuaranteeCount = 1000;
    // The nickname is what the other player's query is searched for, and the forced legend is what
    // makes the draw worth telling.
    player.user.Nickname = "Ada#1";
  });
  ASSERT_EQ(Draw(lantern)["ErrNo"].ToString(), "0");
  TestClient other = NewDevice();
  other.Join("other");
  const Dict query{{"greaterThan", Dict{{"createdAt", ToValue(Clock::UtcNow().AddDays(-1))}}},
                   {"descending", true},
                   {"limit", 1000}};
  const List records = other.Result("classes/GachaCongrats", query).AsList();
  const auto mine = std::ranges::find_if(records, [](const Value& record) {
    return record.AsDict()["fields"].AsDict()["Nickname"].ToString() == "Ada#1";
  });
  ASSERT_NE(mine, records.end());
  EXPECT_FALSE(mine->AsDict()["fields"].AsDict().Contains("GameUser"));
  // The residents drew too, so that the ticker of a lone player is alive.
  EXPECT_GT(records.size(), 1U);
}

TEST_F(GachaTest, GoldAndGemsAreSoldForTheirPriceAndARefusalTakesNothing) {
  const MasterShopItem& purse = Item("Gold", "Cash");
  const MasterShopItem& gems = Item("RandomGems", "Gold");
  Arrange([&](Player& player) {
    player.user.Cash = purse.CurrencyAmount;
    // Gold falls short of the gems by just what the purse brings: for gems at 500 and a purse of
    // 300 the player starts with 200. Buying the purse first is therefore what makes the gems
    // affordable.
    player.user.Gold = gems.CurrencyAmount - purse.ProductValue;
  });
  // The gems are random in kind, so only the sum of the three can be foretold.
  const int fire = me.user.FireGem + me.user.WaterGem + me.user.EarthGem;
  ASSERT_EQ(me.ErrNo("BuyItem", {{"ShopItemID", purse.ID}}), "0");
  EXPECT_EQ(me.user.Cash, 0);
  EXPECT_EQ(me.user.Gold, gems.CurrencyAmount);
  const Dict bought = me.Call("BuyItem", {{"ShopItemID", gems.ID}});
  ASSERT_EQ(bought["ErrNo"].ToString(), "0");
  EXPECT_EQ(bought["Gems"].AsList().size(), static_cast<size_t>(gems.ProductValue));
  EXPECT_EQ(me.user.FireGem + me.user.WaterGem + me.user.EarthGem, fire + gems.ProductValue);
  EXPECT_EQ(me.user.Gold, 0);

  EXPECT_EQ(me.ErrNo("BuyItem", {{"ShopItemID", purse.ID}}), "SHORTAGE_CASH");
  // A draw is not for sale here, nor a package.
  EXPECT_NE(me.ErrNo("BuyItem", {{"ShopItemID", Item("Gacha", "FriendPoint").ID}}), "0");
  // Both refusals must come from the kind of item, so an error of any name will do.
  EXPECT_NE(me.ErrNo("BuyItem", {{"ShopItemID", Item("Package", "Cash").ID}}), "0");
  me.Call("GameBoot");
  EXPECT_EQ(me.user.Gold, 0);
  EXPECT_EQ(me.user.FireGem + me.user.WaterGem + me.user.EarthGem, fire + gems.ProductValue);
}

}  // namespace
}  // namespace orvalen
