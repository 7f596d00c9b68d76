#pragma once

#include <atomic>
#include <string>

#include "platform/core/log.h"

namespace orvalen {

// A logged error fails the running test, unless one of these is alive and the error contains its
// text. The test also fails if no such error was logged by the time this goes out of scope.
class ExpectedErrors {
 public:
  explicit ExpectedErrors(std::string text);
  ~ExpectedErrors();

  int Count() const { return count_; }

 private:
  std::string text_;
  std::atomic<int> count_ = 0;
  LogListener listener_;
};

// The message of the exception that `action` throws, or "(nothing thrown)".
std::string MessageThrownBy(const std::function<void()>& action);

}  // namespace orvalen
