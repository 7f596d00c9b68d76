/*
 * Passes each line to the registered callbacks and writes it to stderr only if none of them
 * returns true. A listener registers a pointer to its own callback when it is built and takes it
 * out when it is destroyed, under the same mutex that WriteLog holds during delivery.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>
#include <ranges>
#include <vector>

#include "platform/core/build_info.h"

namespace orvalen {
namespace {

struct Listeners {
  // Recursive because callbacks run with the lock held, and one that logs takes it again on the
  // same thread.
  std::recursive_mutex mutex;
  std::vector<const LogListener::Callback*> callbacks;
};

// Never destroyed, so that destructors which run at exit can still log.
Listeners& AllListeners() {
  static auto* listeners = new Listeners;
  return *listeners;
}

}  // namespace

void WriteLog(LogLevel level, std::string_view message) {
  if (level == LogLevel::Debug && !IsDevelopmentBuild()) {
    return;
  }
  const std::lock_guard lock(AllListeners().mutex);
  for (const auto* callback : std::views::reverse(AllListeners().callbacks)) {
    if ((*callback)(level, message)) {
      return;
    }
  }
  // Indexed by the level's number, so the order must match the enumerators of LogLevel.
  constexpr std::string_view kNames[] = {"debug", "info", "warning", "error"};
  const std::string line = fmt::format("{}: {}\n", kNames[static_cast<int>(level)], message);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

LogListener::LogListener(Callback callback) : callback_(std::move(callback)) {
  const std::lock_guard lock(AllListeners().mutex);
  AllListeners().callbacks.push_back(&callback_);
}

LogListener::~LogListener() {
  const std::lock_guard lock(AllListeners().mutex);
  std::erase(AllListeners().callbacks, &callback_);
}

}  // namespace orvalen
