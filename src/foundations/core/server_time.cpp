/*
 * Keeps the server's clock as a lead over the device's UTC clock, so that it runs on between
 * replies. SetServerTime measures the lead and GetServerTime adds it back, unless a
 * ScopedServerTime has fixed the time on the calling thread. IsServerToday and CheckOpenTime ask
 * GetServerTime, so they follow a fixed time too.
 */
#include "foundations/core/server_time.h"

#include <atomic>

#include "platform/core/numeric.h"

namespace orvalen {
namespace {

std::atomic<int64_t> serverLeadTicks = 0;
std::atomic<bool> timeUpdated = false;
TimeSpan timeZoneOffset;
thread_local std::optional<DateTime> fixedTime;

}  // namespace

template <>
void LeafType<ServerDateTime>::Read(void* target, const Value& value, ReadRules rules) const {
  // Under rules that do not read as JSON, a value that is neither text nor a time gives the
  // default time instead of being converted.
  const bool readable = ReadsAsJson(rules) || value.IsText() || value.IsDateTime();
  As(target) = readable ? value.ToDateTime() : DateTime();
}

template <>
void LeafType<ServerDateTime>::Write(const void* source, ValueWriter& writer) const {
  writer.Write(As(source).date);
}

bool Util::IsServerToday(DateTime time) {
  return time.Date() == GetServerTime().Date();
}

DateTime Util::GetServerTime() {
  return fixedTime ? *fixedTime : Clock::UtcNow() + TimeSpan{serverLeadTicks};
}

// A reply of 12:00:00 while the device says 11:58:00 stores a lead of 121 seconds.
void Util::SetServerTime(DateTime time) {
  // The extra second allows for the time that the reply was under way.
  serverLeadTicks = (time.AddSeconds(1) - Clock::UtcNow()).ticks;
  timeUpdated = true;
}

bool Util::TimeUpdated() {
  return timeUpdated;
}

void Util::ResetServerTime() {
  serverLeadTicks = 0;
  timeUpdated = false;
}

bool Util::CheckOpenTime(DateTime openTime, DateTime closeTime) {
  const DateTime now = GetServerTime();
  return openTime <= now && now <= closeTime;
}

TimeSpan Util::TimeZoneOffset() {
  return timeZoneOffset;
}

void Util::SetTimeZoneOffset() {
  const DateTime now = Clock::UtcNow();
  // A wall clock nine hours ahead of UTC gives -540 minutes.
  timeZoneOffset = TimeSpan::FromMinutes(RoundHalfEven((now - Clock::ToLocal(now)).TotalMinutes()));
}

// Keeps what an enclosing scope had fixed, for the destructor to put back. Nested scopes must
// therefore end in reverse order, on the thread that made them.
ScopedServerTime::ScopedServerTime(DateTime now) : outer_(std::exchange(fixedTime, now)) {}

ScopedServerTime::~ScopedServerTime() {
  fixedTime = outer_;
}

}  // namespace orvalen
