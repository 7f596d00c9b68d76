/*
 * Checks the prices for composing runes, enlarging the rune pouch and unlocking a further board,
 * along with the chances of each tier when composing. The constants are small round numbers so
 * that each expected price can be worked out by hand. Board lays out the runes that the composing
 * tests price.
 */
#include "data/prices.h"
#include "data_fixture.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

class RunePricesTest : public DataFixture {
 protected:
  RunePricesTest() {
    Load("ConstValue", R"([{"ComposeRunePriceFactor":[100,300],"ComposeRuneScore":[10,20,30,40],
                           "ComposeRuneScoreFactor":1,"ComposeRuneAveScore":10,
                           "ComposeRuneAddReqLevel":2,"RuneInvenDefaultSize":30,
                           "RuneInvenAddingSize":10,"RuneInvenExpandPrice":100,
                           "RuneSettingUnlockPrice":[0,50]}])");
    Load("MasterRune", R"([{"ReqLv":10},{"ID":1,"ReqLv":11},{"ID":2,"ReqLv":12},
                           {"ID":3,"Tier":1,"ReqLv":20}])");
  }

  // A board of these kinds, each at its own place.
  void Board(const std::vector<int>& kinds) {
    // Starts over with one empty page, so a test can lay out several boards in turn.
    user_.allRunes.clear();
    user_.RuneSetting = {{}};
    for (int position = 0; position < std::ssize(kinds); ++position) {
      const std::string id = "rune" + std::to_string(position);
      user_.allRunes.push_back(std::make_shared<RuneInfo>(
          RuneInfo{.objectId = id, .MasterID = kinds[position], .Position = position}));
      user_.RuneSetting[0].push_back(id);
    }
  }
};

TEST_F(RunePricesTest, ComposingCostsTheTiersFactorsTimesTheExpectedLevel) {
  Board({0, 1, 2});
  const Prices::ComposeRune compose = *Prices::ComposeRuneBoard(user_, 0);
  // The mean required level is (10 + 11 + 12) / 3 = 11, plus the added 2. The price is 13 times
  // the three tier factors, 3 x 100.
  EXPECT_DOUBLE_EQ(compose.expectedLevel, 13);
  EXPECT_EQ(compose.price, 3900);

  Board({0, 1, 3});
  // The factors are 100 + 100 + 300 = 500, and the fraction is rounded up only at the end.
  EXPECT_EQ(Prices::ComposeRuneBoard(user_, 0)->price, CeilToInt(500 * (41.0 / 3 + 2)));
}

TEST_F(RunePricesTest, ThreeRunesOfATierCentreTheChancesOnThatTier) {
  const std::vector<double> chances = Prices::ComposeChances(3 * 20);
  ASSERT_EQ(chances.size(), 4);
  // The figures fit bells centred on three times each score, 30, 60, 90 and 120, with a width of
  // 10. A neighbour weighs exp(-4.5) = 0.0111, and dividing by the total of 1.0222 gives 0.0109
  // and 0.9783.
  EXPECT_NEAR(chances[0], 0.0109, 0.00005);
  EXPECT_NEAR(chances[1], 0.9783, 0.00005);
  EXPECT_NEAR(chances[2], 0.0109, 0.00005);
  EXPECT_LT(chances[3], 0.00005);
  // Far beyond every bell, the nearest one still takes it all.
  EXPECT_EQ(Prices::ComposeChances(100'000), (std::vector<double>{0, 0, 0, 1}));
}

TEST_F(RunePricesTest, NoPriceWithAnEmptyPlaceOrARuneThatIsGone) {
  Board({0, 1});
  user_.RuneSetting[0].emplace_back(UserInfo::kEmptyRunePosition);
  EXPECT_FALSE(Prices::ComposeRuneBoard(user_, 0).has_value());
  Board({0, 1, 2});
  // The page still holds the id of the removed rune, so the lookup has to fail quietly. Page 1
  // does not exist at all.
  user_.allRunes.pop_back();
  EXPECT_FALSE(Prices::ComposeRuneBoard(user_, 0).has_value());
  EXPECT_FALSE(Prices::ComposeRuneBoard(user_, 1).has_value());
}

TEST_F(RunePricesTest, ThePouchAndTheBoardsCostWhatTheTableSays) {
  // Each full step of 10 above 30 adds 100 to the first 100. Size 45 has only one full step and
  // costs the same as 40.
  for (const auto [size, price] : {std::pair{30, 100}, {40, 200}, {45, 200}, {60, 400}}) {
    user_.RuneInvenSize = size;
    EXPECT_EQ(Prices::ExpandRuneInven(user_).price, price) << size;
  }
  EXPECT_EQ(Prices::ExpandRuneInven(user_).addingSize, 10);
  user_.RuneSetting = {{}};
  // The price is looked up by the number of boards owned: one board reads entry 1, and two run
  // past the list, which means no more can be bought.
  EXPECT_EQ(Prices::RuneBoard(user_), 50);
  user_.RuneSetting = {{}, {}};
  EXPECT_EQ(Prices::RuneBoard(user_), std::nullopt);
}

}  // namespace
}  // namespace orvalen
