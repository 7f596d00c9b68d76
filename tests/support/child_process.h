#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orvalen {

// A shell command that runs beside the test. It ends, with all that it started, when this does.
class ChildProcess {
 public:
  explicit ChildProcess(const std::string& command);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Its standard input and output. Reading waits, and gives nothing once the output has ended.
  void WriteLine(std::string_view line) const;
  std::optional<std::string> ReadLine();

  bool IsRunning();
  // Sends the signal and waits for the end. Returns the exit code, or 128 plus the fatal signal.
  int Stop(int signal);

 private:
  void Reap(int options);

  pid_t id_ = 0;
  FILE* stream_ = nullptr;
  std::optional<int> exitCode_;
};

}  // namespace orvalen
