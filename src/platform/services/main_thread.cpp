/*
 * Holds posted actions until the main thread runs them, in the order they were posted.
 */
#include "platform/services/main_thread.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace orvalen::MainThread {
namespace {

std::mutex mutex;
std::vector<std::function<void()>> pending;

std::vector<std::function<void()>> TakePending() {
  const std::lock_guard lock(mutex);
  return std::exchange(pending, {});
}

}  // namespace

void Post(std::function<void()> action) {
  const std::lock_guard lock(mutex);
  pending.push_back(std::move(action));
}

void RunPending() {
  // The queue is emptied and the lock released first, so an action may itself call Post; what it
  // adds waits for the next run.
  for (const auto& action : TakePending()) {
    try {
      action();
    } catch (const std::exception& error) {
      LogError("A posted action failed: {}", error.what());
    }
  }
}

void DropPending() {
  TakePending();
}

}  // namespace orvalen::MainThread
