#include "foundations/core/util.h"

#include <gmock/gmock.h>

#include "foundations/core/my_version.h"

namespace orvalen {
namespace {

TEST(Util, NumberRulesGiveTheKnownValues) {
  EXPECT_EQ(Util::Fibonacci(-3), 0);
  EXPECT_EQ(Util::Fibonacci(10), 55);
  EXPECT_EQ(Util::Fibonacci(47), -1'323'752'223);
  EXPECT_NEAR(Util::NORMDIST(0, 0, 1, false), 0.3989422804, 1e-9);
  for (double z = -3; z <= 3; z += 0.25) {
    EXPECT_NEAR(Util::NORMDIST(5 + 2 * z, 5, 2, true), std::erfc(-z / std::sqrt(2)) / 2, 1e-6);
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
  EXPECT_THAT(Util::GenerateDiffrentRandomNumbers(3, 7, 10),
              testing::UnorderedElementsAre(3, 4, 5, 6));
  EXPECT_EQ(Util::GenerateDiffrentRandomNumbers(3, 7, 2).size(), 2);
  EXPECT_THROW(Util::GenerateDiffrentRandomNumbers(7, 3, 1), Error);
}

TEST(Version, ComparesPartByPart) {
  EXPECT_LT(Version::Parse("1.2"), Version::Parse("1.2.0"));
  EXPECT_LT(Version::Parse("1.2.9"), Version::Parse("1.10"));
  EXPECT_TRUE(MyVersion::Meets(""));
  EXPECT_FALSE(MyVersion::Meets(MyVersion::version() + ".0"));
  for (const char* text : {"1", "1.2.3.4.5", "1.-2", "1.x"}) {
    EXPECT_THROW(Version::Parse(text), Error) << text;
  }
}

}  // namespace
}  // namespace orvalen
