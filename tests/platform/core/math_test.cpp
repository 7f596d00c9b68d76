/*
 * Checks that the signed turn in degrees between two angles takes the shorter way.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(ShorterWay, TurnsNoFurtherThanHalfARound) {
  struct Case {
    float from, to, way;
  };
  // From 10 to 350 is 340 forwards, so the way is 340 - 360 = -20. Whole rounds drop out: 720 to
  // 30 is just 30.
  for (const Case& c : {Case{10, 350, -20}, Case{350, 10, 20}, Case{0, 90, 90}, Case{90, 0, -90},
                        Case{0, 190, -170}, Case{0, -190, 170}, Case{720, 30, 30},
                        Case{-30, 700, 10}, Case{45, 45, 0}}) {
    EXPECT_FLOAT_EQ(ShorterWay(c.from, c.to), c.way) << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace orvalen
