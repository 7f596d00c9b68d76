#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/date_time.h"

namespace orvalen {

// Counts the events of each key, such as the failed sign-ins of one address, over a window of time.
// It may be used from any thread.
class Limiter {
 public:
  Limiter(int most, TimeSpan window) : most_(most), window_(window) {}

  // Whether fewer than the most have been noted within the window.
  bool Allows(const std::string& key, DateTime now);
  void Note(const std::string& key, DateTime now);

 private:
  void Forget(DateTime now);

  const int most_;
  const TimeSpan window_;
  std::mutex mutex_;
  std::map<std::string, std::deque<DateTime>> seen_;
};

}  // namespace orvalen
