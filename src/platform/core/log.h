#pragma once

#include <functional>
#include <string_view>

#include <fmt/core.h>

namespace orvalen {

// Debug lines are written in development builds only. An error is a fault of the program or its
// content, and fails any test that does not expect it. All of this may be used from any thread.
enum class LogLevel { Debug, Info, Warning, Error };

void WriteLog(LogLevel level, std::string_view message);

template <class... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
  WriteLog(LogLevel::Debug, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
  WriteLog(LogLevel::Info, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
  WriteLog(LogLevel::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
  WriteLog(LogLevel::Error, fmt::vformat(format, fmt::make_format_args(args...)));
}

// Hears every line while it lives, newest listener first. A listener that returns true keeps the
// line from older listeners and from the terminal.
class LogListener {
 public:
  using Callback = std::function<bool(LogLevel, std::string_view)>;

  explicit LogListener(Callback callback);
  ~LogListener();
  LogListener(const LogListener&) = delete;
  LogListener& operator=(const LogListener&) = delete;

 private:
  Callback callback_;
};

}  // namespace orvalen
