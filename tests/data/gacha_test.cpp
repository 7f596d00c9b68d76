/*
 * Pins the rules of the draw: how tier weights become shares, which chances an item uses, when the
 * free draw returns, and how the legend standard and matching bonus are found. Tests load event or
 * constant rows over the chances set up by the fixture, then call Gacha, which works from the
 * tables in force.
 */
#include "data/gacha.h"

#include "data/tables/shop_rows.h"
#include "data_fixture.h"
#include "platform/core/format.h"

namespace orvalen {
namespace {

class GachaRulesTest : public DataFixture {
 protected:
  GachaRulesTest() {
    Clock::Set(DateTime::FromCalendar(2030, 3, 4, 12));
    // The Cash weights add up to 100, so without events a weight reads as a percentage. Time has a
    // single row, and Empty has a row that weighs nothing.
    Load(
        "GachaChance",
        R"([{"Enabled":true,"Type":"Cash","Chance":90},{"Enabled":true,"Type":"Cash","Tier":1,"Chance":9},
      {"Enabled":true,"Type":"Cash","Tier":2,"Chance":1},{"Enabled":true,"Type":"Time","Chance":1},
      {"Enabled":true,"Type":"Empty","Chance":0}])");
  }
  // Events that run all day.
  void Events(std::string_view rows) { Load("EnchantEvent", rows); }

  ScopedGameContext context_{*this};
};

TEST_F(GachaRulesTest, ABoostedTierTakesTheLargestRaiseOfItsEventsAndTheSharesFollow) {
  // Two raises apply to tier 2, and the larger takes its weight from 1 to 2; the 0.5 is not added
  // on top. The total becomes 90 + 9 + 2 = 101, so the other tiers shrink a little too. The Count
  // event and the friend point event leave these weights alone.
  Events(R"([{"Action":"CashGacha2","Param1":"Chance","Param2":1,"EndHour":24},
    {"Action":"CashGacha2","Param1":"Chance","Param2":0.5,"EndHour":24},
    {"Action":"CashGacha1","Param1":"Count","Param2":7,"EndHour":24},
    {"Action":"FriendPointGacha1","Param1":"Chance","Param2":7,"EndHour":24}])");
  const std::vector<Gacha::TierChance> tiers = Gacha::Chances("Cash", "Cash");
  ASSERT_EQ(tiers.size(), 3U);
  const double shares[] = {90 / 101.0, 9 / 101.0, 2 / 101.0};
  for (size_t tier = 0; tier < tiers.size(); ++tier) {
    SCOPED_TRACE(tier);
    EXPECT_EQ(tiers[tier].tier, static_cast<int>(tier));
    EXPECT_DOUBLE_EQ(tiers[tier].share, shares[tier]);
    EXPECT_EQ(tiers[tier].boost, tier == 2 ? 1 : 0);
  }
  EXPECT_EQ(Format("{0:0.00%}", tiers[0].share), "89.11%");
}

TEST_F(GachaRulesTest, TheDailyDrawChancesAreItsOwnAndAnEmptyChanceTypeSharesNothing) {
  MasterShopItem free;
  free.ProductType = "TimeGacha";
  free.CurrencyType = "Cash";
  // The product type decides, even though the currency is Cash.
  EXPECT_EQ(Gacha::ChanceType(free), "Time");
  EXPECT_EQ(Gacha::Chances(free).size(), 1U);
  const std::vector<Gacha::TierChance> empty = Gacha::Chances("Empty", "Empty");
  ASSERT_EQ(empty.size(), 1U);
  // The weights add up to 0 here, so the share must be set to 0 instead of dividing by the total.
  EXPECT_EQ(empty[0].share, 0);
  EXPECT_TRUE(Gacha::Chances("None", "Cash").empty());
}

TEST_F(GachaRulesTest, TheFreeDrawReturnsAtTheServersMidnight) {
  const DateTime midnight = DateTime::FromCalendar(2030, 3, 4);
  const DateTime now = midnight.AddDays(0.5);
  struct Case {
    DateTime taken;
    DateTime next;
  };
  // A draw taken about 86 seconds before midnight, or exactly at it, belongs to the day before, so
  // the next one is ready now. One taken at 06:00 waits for the coming midnight.
  for (const auto& [taken, next] : {Case{midnight.AddDays(-0.001), now}, Case{midnight, now},
                                    Case{midnight.AddDays(0.25), midnight.AddDays(1)}}) {
    SCOPED_TRACE(taken.ToString());
    UserInfo user;
    user.LastFreeGachaDate = taken;
    EXPECT_EQ(Gacha::NextFreeDraw(user, now), next);
  }
}

TEST_F(GachaRulesTest, TheLegendStandardFallsByEachCountEvent) {
  Load("ConstValue", R"([{"LegendGuarenteeStandard":90}])");
  Events(R"([{"Action":"CashGacha3","Param1":"Count","Param2":5.9,"EndHour":24},
    {"Action":"CashGacha3","Param1":"Count","Param2":10,"EndHour":24},
    {"Action":"CashGacha3","Param1":"Chance","Param2":10,"EndHour":24}])");
  // The two Count events give 5.9 and 10, lowering the standard by 15 with the fraction dropped.
  // The Chance event does not count.
  EXPECT_EQ(Gacha::LegendStandardReduction(), -15);
  EXPECT_EQ(Gacha::LegendStandard(), 75);
  Load("ConstValue", R"([{"LegendGuarenteeStandard":10}])");
  // The result is not held at zero: 10 - 15 gives -5.
  EXPECT_EQ(Gacha::LegendStandard(), -5);
}

TEST_F(GachaRulesTest, AMissingMatchingBonusRowIsNone) {
  Load("GachaBonus",
       R"([{"Enabled":true,"Tier":1,"Count":2,"Reward":[{"RewardType":"Gold","RewardValue":5}]}])");
  // Both tier and count must match a row. The assertion stops the test before a null result is
  // read below.
  ASSERT_NE(Gacha::MatchingBonus(1, 2), nullptr);
  EXPECT_EQ(Gacha::MatchingBonus(1, 2)->Reward[0].RewardValue, 5);
  EXPECT_EQ(Gacha::MatchingBonus(1, 3), nullptr);
  EXPECT_EQ(Gacha::MatchingBonus(3, 2), nullptr);
}

}  // namespace
}  // namespace orvalen
