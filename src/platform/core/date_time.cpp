/*
 * Converts between tick counts, calendar dates and text, and supplies the current time. InstantOf
 * turns calendar fields into ticks, both for FromCalendar and for DateParser, which reads text.
 * CalendarDate goes the other way and feeds the date accessors and IsoText. ToString splits a
 * picture into runs of equal characters and has ShowRun write each. The clock follows the system
 * until Set or Advance stores an instant in stoppedAt, and again after FollowSystem.
 */
#include "platform/core/date_time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

#include "platform/core/error.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

constexpr int64_t kDaysBeforeUnixEpoch = 719'162;
constexpr int64_t kDaysBeforeYear10000 = 3'652'059;
// The first tick of year 10000, so instants in the calendar run from 0 to kTickLimit - 1. It is
// about 3.2e18, and twice that still fits in int64_t.
constexpr int64_t kTickLimit = kDaysBeforeYear10000 * TimeSpan::kTicksPerDay;

// Spans are whole milliseconds and no longer than the calendar, so adding one cannot overflow.
TimeSpan SpanOf(double amount, int64_t ticksPerUnit) {
  constexpr int64_t kLimit = kTickLimit / TimeSpan::kTicksPerMillisecond;
  const int64_t millisecondsPerUnit = ticksPerUnit / TimeSpan::kTicksPerMillisecond;
  // 1.5 seconds, for example, become 1.5 * 1000 = 1500 ms and then 15,000,000 ticks.
  const auto milliseconds =
      TruncateTo<int64_t>(RoundHalfAway(amount * static_cast<double>(millisecondsPerUnit)));
  return {std::clamp(milliseconds, -kLimit, kLimit) * TimeSpan::kTicksPerMillisecond};
}

// Plain addition and subtraction of spans may leave the calendar, so the ticks are brought back
// into it before a date is worked out.
int64_t TicksInCalendar(DateTime time) {
  return std::clamp<int64_t>(time.ticks, 0, kTickLimit - 1);
}

std::chrono::year_month_day CalendarDate(DateTime time) {
  const int64_t day = TicksInCalendar(time) / TimeSpan::kTicksPerDay;
  // Moves the count from year 1 to 1970, where sys_days starts: day 719,162 becomes day 0, which
  // is 1970-01-01.
  return std::chrono::sys_days(std::chrono::days(day - kDaysBeforeUnixEpoch));
}

// Every stored and sent time is in this form, so it is written digit by digit, with the date
// worked out once.
std::string IsoText(DateTime time) {
  const std::chrono::year_month_day date = CalendarDate(time);
  const int64_t ofDay = TicksInCalendar(time) % TimeSpan::kTicksPerDay;
  std::string text = "0000-00-00T00:00:00.0000000Z";
  // Fills the digits from right to left, ending at index `last`. put(6, 7, 2) writes '7' at 6 and
  // '0' at 5, and the punctuation of the template stays.
  const auto put = [&text](size_t last, int64_t number, int digits) {
    for (int digit = 0; digit < digits; ++digit, number /= 10) {
      text[last - digit] = static_cast<char>('0' + number % 10);
    }
  };
  put(3, static_cast<int>(date.year()), 4);
  put(6, static_cast<unsigned>(date.month()), 2);
  put(9, static_cast<unsigned>(date.day()), 2);
  put(12, ofDay / TimeSpan::kTicksPerHour, 2);
  put(15, ofDay / TimeSpan::kTicksPerMinute % 60, 2);
  put(18, ofDay / TimeSpan::kTicksPerSecond % 60, 2);
  put(26, ofDay % TimeSpan::kTicksPerSecond, 7);
  return text;
}

struct Reading {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

std::optional<DateTime> InstantOf(const Reading& r) {
  const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
  if (!within(r.year, 1, 9999) || !within(r.month, 1, 12) || !within(r.day, 1, 31) ||
      !within(r.hour, 0, 23) || !within(r.minute, 0, 59) || !within(r.second, 0, 59)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date = std::chrono::year(r.year) / r.month / r.day;
  // The ranges above let through days such as 31 April or 29 February 2023, which are refused
  // here.
  if (!date.ok()) {
    return std::nullopt;
  }
  const int64_t days =
      std::chrono::sys_days(date).time_since_epoch().count() + kDaysBeforeUnixEpoch;
  const int64_t seconds = (r.hour * 60 + r.minute) * 60 + r.second;
  return DateTime{days * TimeSpan::kTicksPerDay + seconds * TimeSpan::kTicksPerSecond};
}

// Eats rest_ from the front. A step that meets something unexpected sets failed_ and reading goes
// on, so a single check at the end of Parse is enough.
class DateParser {
 public:
  explicit DateParser(std::string_view text) : rest_(Trim(text)) {}

  std::optional<DateTime> Parse() {
    ReadDate();
    if (Skip("T") || Skip(" ")) {
      ReadTime();
    }
    const TimeSpan zone = ReadZone();
    const std::optional<DateTime> reading = InstantOf(reading_);
    if (failed_ || !rest_.empty() || !reading) {
      return std::nullopt;
    }
    // The zone is subtracted to get UTC: 10:00+02:00 is 08:00. Near the ends of the calendar this
    // could step outside it, so the result is clamped.
    return DateTime{TicksInCalendar(*reading + fraction_ - zone)};
  }

 private:
  bool AtDigit() const { return !rest_.empty() && rest_[0] >= '0' && rest_[0] <= '9'; }

  // Call only when AtDigit() holds, since rest_[0] is read unchecked.
  int TakeDigit() {
    const int digit = rest_[0] - '0';
    rest_.remove_prefix(1);
    return digit;
  }

  bool Skip(std::string_view word) {
    const bool found = rest_.starts_with(word);
    rest_.remove_prefix(found ? word.size() : 0);
    return found;
  }

  int Number(int maxDigits) {
    failed_ |= !AtDigit();
    int number = 0;
    for (int i = 0; i < maxDigits && AtDigit(); ++i) {
      number = number * 10 + TakeDigit();
    }
    return number;
  }

  void ReadDate() {
    // A first separator at index 4 means a four-digit year in front, as in 2024-03-05. In 3/5/2024
    // it is at index 1, so the order is month, day, year.
    const bool yearFirst = rest_.find_first_of("-/") == 4;
    const int first = Number(4);
    failed_ |= !Skip("-") && !Skip("/");
    const int second = Number(2);
    failed_ |= !Skip("-") && !Skip("/");
    const int third = Number(4);
    reading_ = yearFirst ? Reading{first, second, third} : Reading{third, first, second};
  }

  void ReadTime() {
    reading_.hour = Number(2);
    failed_ |= !Skip(":");
    reading_.minute = Number(2);
    if (Skip(":")) {
      reading_.second = Number(2);
    }
    if (Skip(".")) {
      // The first digit is worth 1,000,000 ticks, so .25 adds 2,000,000 + 500,000. After seven
      // digits the unit is 0, and further digits are consumed without effect.
      for (int64_t unit = TimeSpan::kTicksPerSecond / 10; AtDigit(); unit /= 10) {
        fraction_.ticks += TakeDigit() * unit;
      }
    }
    Skip(" ");
    if (Skip("AM")) {
      // 12 AM is hour 0, and below 12 PM stays 12 while 1 PM becomes 13.
      reading_.hour -= reading_.hour == 12 ? 12 : 0;
    } else if (Skip("PM")) {
      reading_.hour += reading_.hour < 12 ? 12 : 0;
    }
  }

  TimeSpan ReadZone() {
    // Without a sign the offset is zero, whether or not a Z follows. +02, +0230 and +02:30 are all
    // accepted, and the sign covers the minutes too: -03:30 is -210 minutes.
    const int sign = Skip("+") ? 1 : Skip("-") ? -1 : 0;
    if (sign == 0) {
      Skip("Z");
      return {};
    }
    const int hours = Number(2);
    Skip(":");
    const int minutes = AtDigit() ? Number(2) : 0;
    failed_ |= hours > 14 || minutes > 59;
    return TimeSpan::FromMinutes(sign * (hours * 60 + minutes));
  }

  std::string_view rest_;
  Reading reading_;
  TimeSpan fraction_;
  bool failed_ = false;
};

// Only a whole picture is matched: "d" alone is the short date, but within a longer picture d is
// the day number.
std::string_view ExpandStandardPicture(std::string_view picture) {
  constexpr std::pair<std::string_view, std::string_view> kStandard[] = {
      {"o", "yyyy-MM-ddTHH:mm:ss.fffffffZ"},
      {"d", "MM/dd/yyyy"},
      {"t", "HH:mm"},
      {"T", "HH:mm:ss"},
      {"", "MM/dd/yyyy HH:mm:ss"}};
  for (const auto& [name, expanded] : kStandard) {
    if (picture == name) {
      return expanded;
    }
  }
  return picture;
}

// What a run of one letter in a picture stands for.
std::string ShowRun(DateTime time, char letter, size_t length) {
  // The run's length is the least width, so M shows 7 and MM shows 07. A longer number is not cut.
  const auto padded = [length](int number) { return fmt::format("{:0{}}", number, length); };
  switch (letter) {
    case 'y':
      return padded(length <= 2 ? time.Year() % 100 : time.Year());
    case 'M':
      return padded(time.Month());
    case 'd':
      return padded(time.Day());
    case 'H':
      return padded(time.Hour());
    case 'h':
      // Maps hour 0 to 12, 12 to 12 and 13 to 1.
      return padded((time.Hour() + 11) % 12 + 1);
    case 'm':
      return padded(time.Minute());
    case 's':
      return padded(time.Second());
    case 'f':
      // Keeps the leading digits of the seven, so the fraction is cut and not rounded.
      return fmt::format("{:07}", time.TimeOfDay().ticks % TimeSpan::kTicksPerSecond)
          .substr(0, length);
    case 't':
      return time.Hour() < 12 ? "AM" : "PM";
    default:
      // Separators and other characters stand for themselves, as many as there were.
      return std::string(length, letter);
  }
}

// Set clamps to 0 or more, so no stopped instant can be mistaken for this value.
constexpr int64_t kFollowSystem = -1;
std::atomic<int64_t> stoppedAt = kFollowSystem;

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
  return SpanOf(milliseconds, kTicksPerMillisecond);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
  return SpanOf(seconds, kTicksPerSecond);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
  return SpanOf(minutes, kTicksPerMinute);
}
TimeSpan TimeSpan::FromHours(double hours) {
  return SpanOf(hours, kTicksPerHour);
}
TimeSpan TimeSpan::FromDays(double days) {
  return SpanOf(days, kTicksPerDay);
}

DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second) {
  if (const std::optional<DateTime> instant = InstantOf({year, month, day, hour, minute, second})) {
    return *instant;
  }
  throw Error("{}-{}-{} {}:{}:{} is not a date", year, month, day, hour, minute, second);
}

DateTime DateTime::UnixEpoch() {
  return {kDaysBeforeUnixEpoch * TimeSpan::kTicksPerDay};
}
DateTime DateTime::Max() {
  return {kTickLimit - 1};
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  return DateParser(text).Parse();
}

DateTime DateTime::Parse(std::string_view text) {
  if (const std::optional<DateTime> instant = TryParse(text)) {
    return *instant;
  }
  throw Error("\"{}\" is not a date", text);
}

int DateTime::Year() const {
  return static_cast<int>(CalendarDate(*this).year());
}
int DateTime::Month() const {
  return static_cast<int>(static_cast<unsigned>(CalendarDate(*this).month()));
}
int DateTime::Day() const {
  return static_cast<int>(static_cast<unsigned>(CalendarDate(*this).day()));
}
int DateTime::DayOfWeek() const {
  return static_cast<int>(std::chrono::weekday(CalendarDate(*this)).c_encoding());
}
TimeSpan DateTime::TimeOfDay() const {
  return {TicksInCalendar(*this) % TimeSpan::kTicksPerDay};
}

std::string DateTime::ToString(std::string_view picture) const {
  if (picture == "o") {
    return IsoText(*this);
  }
  picture = ExpandStandardPicture(picture);
  std::string text;
  while (!picture.empty()) {
    const size_t length = std::min(picture.find_first_not_of(picture[0]), picture.size());
    text += ShowRun(*this, picture[0], length);
    picture.remove_prefix(length);
  }
  return text;
}

DateTime Clock::UtcNow() {
  // Read into a local once, so that a change by another thread between the test and the return
  // does no harm.
  if (const int64_t ticks = stoppedAt; ticks != kFollowSystem) {
    return {ticks};
  }
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, TimeSpan::kTicksPerSecond>>;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::UnixEpoch() + TimeSpan{std::chrono::duration_cast<Ticks>(sinceEpoch).count()};
}

DateTime Clock::ToLocal(DateTime instant) {
  const std::time_t seconds = (instant - DateTime::UnixEpoch()).ticks / TimeSpan::kTicksPerSecond;
  std::tm local{};
  // localtime_r need not look at the time zone setting again by itself.
  tzset();
  localtime_r(&seconds, &local);
  // The offset is the one in force at that instant, daylight saving included. The sum is a shifted
  // DateTime and no longer the same instant in UTC.
  return instant.AddSeconds(static_cast<double>(local.tm_gmtoff));
}

void Clock::Set(DateTime now) {
  stoppedAt = TicksInCalendar(now);
}
void Clock::Advance(TimeSpan span) {
  // On a clock that follows the system, this also stops it, at the present time plus the span.
  Set(UtcNow() + span);
}
void Clock::FollowSystem() {
  stoppedAt = kFollowSystem;
}

}  // namespace orvalen
