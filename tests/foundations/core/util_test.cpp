/*
 * Pins down the exact results of the number, text and version helpers, mostly through edge values.
 * The cases are independent of each other, and wrong input is expected to throw an Error only
 * where a test says so.
 */
#include "foundations/core/util.h"

#include <gmock/gmock.h>

#include "foundations/core/my_version.h"

namespace orvalen {
namespace {

TEST(Util, NumberRulesGiveTheKnownValues) {
  EXPECT_EQ(Util::Fibonacci(-3), 0);
  EXPECT_EQ(Util::Fibonacci(10), 55);
  // The true value, 2,971,215,073, does not fit in 32 signed bits; less 2^32 it wraps to this
  // number.
  EXPECT_EQ(Util::Fibonacci(47), -1'323'752'223);
  EXPECT_NEAR(Util::NORMDIST(0, 0, 1, false), 0.3989422804, 1e-9);
  for (double z = -3; z <= 3; z += 0.25) {
    // The expected side is the cumulative normal distribution at z, written with erfc. The mean of
    // 5 and deviation of 2 turn 5 + 2z back into z.
    EXPECT_NEAR(Util::NORMDIST(5 + 2 * z, 5, 2, true), std::erfc(-z / std::sqrt(2)) / 2, 1e-6);
  }
}

// Digits are cut, not rounded: 1,239,999 gives 1.23M, and 1,209,999 gives 1.2M because a trailing
// zero is dropped. The figures limit trims decimals but not whole digits, so 987M stays whole at
// two figures. B is the largest unit here, hence the grouped digits before it.
TEST(Util, ShortAmountsFitASmallCounterAndNeverOverstate) {
  const struct {
    int64_t amount;
    int fullDigits;
    std::string_view expected;
    int figures = 3;
  } cases[] = {
      {0, 4, "0"},
      {9'999, 4, "9,999"},
      {10'000, 4, "10K"},
      {12'345, 4, "12.3K"},
      {999'999, 4, "999K"},
      {999'999, 6, "999,999"},
      {1'000'000, 6, "1M"},
      {1'209'999, 6, "1.2M"},
      {1'239'999, 6, "1.23M"},
      {12'345'678, 6, "12.3M"},
      {123'456'789, 6, "123M"},
      {999'999'999, 6, "999M"},
      {2'147'483'647, 6, "2.14B"},
      {9'223'372'036'854'775'807, 6, "9,223,372,036B"},
      {-12'345, 4, "-12.3K"},
      {-9'223'372'036'854'775'807 - 1, 6, "-9,223,372,036B"},
      {999, 2, "999"},
      {1'050'000, 6, "1.05M"},
      {12'345, 4, "12K", 2},
      {1'290'000, 4, "1.2M", 2},
      {98'765'432, 4, "98M", 2},
      {987'654'321, 4, "987M", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Util::ShortAmount(c.amount, c.fullDigits, c.figures), c.expected) << c.amount;
  }
}

TEST(Util, ReadsTheWordsOfDesignRows) {
  EXPECT_TRUE(Util::IsNullOrEmptyOrNone("nOnE"));
  EXPECT_FALSE(Util::IsNullOrEmptyOrNone(" none"));
  EXPECT_EQ(Util::GetAtb("Random"), 4);
  EXPECT_EQ(Util::GetAtb("Earth"), 2);
  EXPECT_THROW(Util::GetAtb("earth"), Error);
}

TEST(Util, PicksDifferentNumbers) {
  // The upper bound is excluded, so 3 to 7 holds four numbers, and asking for ten returns just
  // those.
  EXPECT_THAT(Util::GenerateDiffrentRandomNumbers(3, 7, 10),
              testing::UnorderedElementsAre(3, 4, 5, 6));
  EXPECT_EQ(Util::GenerateDiffrentRandomNumbers(3, 7, 2).size(), 2);
  EXPECT_THROW(Util::GenerateDiffrentRandomNumbers(7, 3, 1), Error);
}

TEST(Version, ComparesPartByPart) {
  // A missing part ranks below a zero.
  EXPECT_LT(Version::Parse("1.2"), Version::Parse("1.2.0"));
  // Parts compare as numbers: 10 is above 2, though as text it would sort first.
  EXPECT_LT(Version::Parse("1.2.9"), Version::Parse("1.10"));
  EXPECT_TRUE(MyVersion::Meets(""));
  EXPECT_FALSE(MyVersion::Meets(MyVersion::version() + ".0"));
  for (const char* text : {"1", "1.2.3.4.5", "1.-2", "1.x"}) {
    EXPECT_THROW(Version::Parse(text), Error) << text;
  }
}

}  // namespace
}  // namespace orvalen
