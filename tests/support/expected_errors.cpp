/*
 * Counts the logged errors that contain a given text, and fails the test on destruction if there
 * were none; a helper turns a thrown exception into its message.
 */
#include "support/expected_errors.h"

#include <gtest/gtest.h>

#include "platform/core/strings.h"

namespace orvalen {

ExpectedErrors::ExpectedErrors(std::string text)
    : text_(std::move(text)), listener_([this](LogLevel level, std::string_view message) {
        // Both must hold: a warning with the right text is not counted.
        const bool expected = level == LogLevel::Error && Contains(message, text_);
        count_ += expected ? 1 : 0;
        return expected;
      }) {}

ExpectedErrors::~ExpectedErrors() {
  EXPECT_GT(count_, 0) << "No error containing \"" << text_ << "\" was logged.";
}

std::string MessageThrownBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(nothing thrown)";
}

}  // namespace orvalen
