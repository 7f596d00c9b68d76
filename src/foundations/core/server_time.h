#pragma once

#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/type_of.h"

namespace orvalen {

// The type of every time field of design rows and player records. It holds a UTC instant, and is
// written as ISO 8601 text.
struct ServerDateTime {
  ServerDateTime() = default;
  ServerDateTime(DateTime instant) : date(instant) {}

  operator DateTime() const { return date; }
  std::string ToString() const { return date.ToIsoString(); }

  friend auto operator<=>(const ServerDateTime&, const ServerDateTime&) = default;
  friend auto operator<=>(const ServerDateTime& a, const DateTime& b) { return a.date <=> b; }
  friend bool operator==(const ServerDateTime& a, const DateTime& b) { return a.date == b; }

  DateTime date;
};

DECLARE_LEAF_TYPE(ServerDateTime);

namespace Util {

// The last time that the server sent, plus one second, plus the device time that has passed since.
// Before the first reply it is the device's own time.
DateTime GetServerTime();
void SetServerTime(DateTime time);
bool TimeUpdated();
// Forgets the server's time, as at the start of a run.
void ResetServerTime();

// Whether a time falls on the server's today, by its date. Daily counts and once-a-day entries all
// turn over at the server's midnight.
bool IsServerToday(DateTime time);

// Both ends count as open.
bool CheckOpenTime(DateTime openTime, DateTime closeTime);

// UTC minus the device's wall clock, as measured at start-up. Rules never need it.
TimeSpan TimeZoneOffset();
void SetTimeZoneOffset();

}  // namespace Util

// Fixes Util::GetServerTime on this thread. The local server runs the game's rules under its own
// clock this way, in the same process as the client.
class ScopedServerTime {
 public:
  explicit ScopedServerTime(DateTime now);
  ~ScopedServerTime();
  ScopedServerTime(const ScopedServerTime&) = delete;
  ScopedServerTime& operator=(const ScopedServerTime&) = delete;

 private:
  std::optional<DateTime> outer_;
};

}  // namespace orvalen
