/*
 * Checks how a mail's time is packed into a signed stamp and compared with the stored one, and
 * when a mail expires.
 */
#include <gtest/gtest.h>

#include "data/player/user_mail.h"

namespace orvalen {
namespace {

// The stored stamp is ticks / 1,000,000 in 32 bits: negative from 2022 to 2028, and wrapping.
TEST(MailStamp, ANewerMailIsSeenAcrossTheWrapAndZeroIsNothingSeen) {
  const int32_t in2025 = UserMail::Stamp(DateTime::FromCalendar(2025, 6, 1));
  const int32_t in2030 = UserMail::Stamp(DateTime::FromCalendar(2030, 6, 1));
  EXPECT_LT(in2025, 0);
  EXPECT_GT(in2030, 0);
  struct Case {
    int32_t newest;
    int32_t stored;
    bool newer;
  };
  // In the first case the 2025 stamp is negative and so below 0, yet it counts as newer, which a
  // plain comparison would miss.
  const Case cases[] = {
      {in2025, 0, true},           {in2025, in2025, false}, {in2025 + 1, in2025, true},
      {in2025, in2025 + 1, false}, {in2030, in2025, true},  {in2025, in2030, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserMail::IsNewer(c.newest, c.stored), c.newer) << c.newest << " " << c.stored;
  }
}

TEST(MailStamp, AMailWithoutAnEndNeverExpires) {
  // An ExpireAt left at its default marks a mail as permanent.
  UserMail permanent;
  EXPECT_TRUE(permanent.NeverExpires());
  EXPECT_FALSE(permanent.HasExpired());
  UserMail over{.ExpireAt = DateTime::FromCalendar(2001, 1, 1)};
  EXPECT_FALSE(over.NeverExpires());
  EXPECT_TRUE(over.HasExpired());
}

}  // namespace
}  // namespace orvalen
