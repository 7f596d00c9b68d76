/*
 * Checks how calendar text becomes a UTC instant and how the last server reply sets the reported
 * time. The second test sets and then advances the shared clock, so each of its expectations
 * depends on the steps before it.
 */
#include <gtest/gtest.h>

#include "foundations/core/server_time.h"

namespace orvalen {
namespace {

const DateTime kNoon = DateTime::FromCalendar(2017, 3, 5, 12);

TEST(DateTime, ReadsEveryFormAsAUtcInstant) {
  // An offset is taken off to reach UTC: 17:30 at +05:30 and 04:00 at -08:00 are both 12:00.
  for (const char* text : {"2017-03-05T12:00:00.000Z", "2017-03-05T12:00:00", " 2017-03-05 12:00",
                           "2017-03-05T17:30:00+05:30", "2017-03-05T04:00:00-08:00",
                           "03/05/2017 12:00:00", "3/5/2017 12:00 PM"}) {
    EXPECT_EQ(DateTime::TryParse(text), kNoon) << text;
  }
  for (const char* text :
       {"", "2017-02-30", "2017-03-05T24:00", "2017-03-05T12:00x", "0000-01-01"}) {
    EXPECT_EQ(DateTime::TryParse(text), std::nullopt) << text;
  }
  // 5 March 2017 was a Sunday, so the week counts from Sunday as 0.
  EXPECT_EQ(kNoon.DayOfWeek(), 0);
  EXPECT_EQ(DateTime().ToIsoString(), "0001-01-01T00:00:00.0000000Z");
  EXPECT_EQ(DateTime::Max().ToIsoString(), "9999-12-31T23:59:59.9999999Z");
  EXPECT_EQ(DateTime::Parse("2024-02-29T09:08:07.0654321Z").ToIsoString(),
            "2024-02-29T09:08:07.0654321Z");
}

TEST(ServerTime, FollowsTheLatestReplyOneSecondAhead) {
  Clock::Set(DateTime::FromCalendar(2030, 1, 1));
  EXPECT_FALSE(Util::TimeUpdated());
  EXPECT_EQ(Util::GetServerTime(), Clock::UtcNow());

  Util::SetServerTime(kNoon.AddDays(3));
  // 21:00 at +09:00 is noon UTC, so this reply wins although the one before it lay three days
  // later. Noon plus 59 seconds plus the one-second lead gives 12:01.
  Util::SetServerTime(DateTime::Parse("2017-03-05T21:00:00+09:00"));
  Clock::Advance(TimeSpan::FromSeconds(59));
  const DateTime now = kNoon.AddMinutes(1);
  EXPECT_TRUE(Util::TimeUpdated());
  EXPECT_EQ(Util::GetServerTime(), now);
  // Both ends of the window count as open.
  EXPECT_TRUE(Util::CheckOpenTime(now, now));
  EXPECT_FALSE(Util::CheckOpenTime(now + TimeSpan{1}, DateTime::Max()));
}

}  // namespace
}  // namespace orvalen
