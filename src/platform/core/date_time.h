#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalen {

// A signed length of time in ticks of 100 ns.
struct TimeSpan {
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  int64_t ticks = 0;

  static TimeSpan FromMilliseconds(double milliseconds);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromDays(double days);

  // The components, as a clock shows them: 90 minutes has Hours() 1 and Minutes() 30.
  int Days() const { return static_cast<int>(ticks / kTicksPerDay); }
  int Hours() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }

  double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks) / kTicksPerMillisecond; }

  auto operator<=>(const TimeSpan&) const = default;
  TimeSpan operator+(TimeSpan other) const { return {ticks + other.ticks}; }
  TimeSpan operator-(TimeSpan other) const { return {ticks - other.ticks}; }
  TimeSpan operator-() const { return {-ticks}; }
};

// An instant in UTC, in ticks since 0001-01-01 00:00. The default is that first instant.
struct DateTime {
  int64_t ticks = 0;

  // Throws for a date that does not exist.
  static DateTime FromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                               int second = 0);
  static DateTime UnixEpoch();
  static DateTime Max();

  // Reads ISO 8601 and month/day/year forms. Text without a zone is UTC.
  static std::optional<DateTime> TryParse(std::string_view text);
  static DateTime Parse(std::string_view text);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return TimeOfDay().Hours(); }
  int Minute() const { return TimeOfDay().Minutes(); }
  int Second() const { return TimeOfDay().Seconds(); }
  int DayOfWeek() const;  // Sunday is 0.
  TimeSpan TimeOfDay() const;
  DateTime Date() const { return *this - TimeOfDay(); }

  DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
  DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
  DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
  DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }

  // A picture of yyyy, MM, dd, HH, hh, mm, ss, f and tt, or one of the standard forms: "o" (ISO
  // 8601, round trip), "d" (short date), "t" (short time), "T" (long time) and "" (date and time).
  std::string ToString(std::string_view picture = "") const;
  std::string ToIsoString() const { return ToString("o"); }
  std::string ToShortDateString() const { return ToString("d"); }
  std::string ToShortTimeString() const { return ToString("t"); }

  auto operator<=>(const DateTime&) const = default;
  DateTime operator+(TimeSpan span) const { return {ticks + span.ticks}; }
  DateTime operator-(TimeSpan span) const { return {ticks - span.ticks}; }
  TimeSpan operator-(DateTime other) const { return {ticks - other.ticks}; }
};

// The device's clock. Tests stop it at an instant of their choice and move it by hand.
namespace Clock {

DateTime UtcNow();

// What the device's wall clock reads at that instant. For display only.
DateTime ToLocal(DateTime instant);

void Set(DateTime now);
void Advance(TimeSpan span);
void FollowSystem();

}  // namespace Clock

}  // namespace orvalen
