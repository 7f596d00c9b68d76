/*
 * Keeps the times of each key's events under one lock; asking and noting both first drop what has
 * left the window, and asking records nothing.
 */
#include "server/limits.h"

namespace orvalen {

bool Limiter::Allows(const std::string& key, DateTime now) {
  const std::lock_guard lock(mutex_);
  Forget(now);
  const auto found = seen_.find(key);
  return found == seen_.end() || std::ssize(found->second) < most_;
}

void Limiter::Note(const std::string& key, DateTime now) {
  const std::lock_guard lock(mutex_);
  Forget(now);
  seen_[key].push_back(now);
}

void Limiter::Forget(DateTime now) {
  const DateTime since = now - window_;
  for (auto entry = seen_.begin(); entry != seen_.end();) {
    std::deque<DateTime>& times = entry->second;
    // Times are taken to be noted in order, so the oldest is in front.
    while (!times.empty() && times.front() <= since) {
      times.pop_front();
    }
    entry = times.empty() ? seen_.erase(entry) : std::next(entry);
  }
}

}  // namespace orvalen
