/*
 * Measures elapsed time and the process's memory, the latter read from Linux's /proc, and parses a
 * window size.
 */
#include "drive/measures.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/render/bitmap.h"

namespace orvalen {

double MillisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Sorts its own copy. Seven values at 50 give index 3, the middle one; ten give index 5, the upper
// of the middle two. The cap keeps 100 percent on the last value.
double Percentile(std::vector<double> values, size_t percent) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[std::min(values.size() * percent / 100, values.size() - 1)];
}

// The counts are in pages, and the total is read only to get past it to the resident one.
double ResidentMegabytes() {
  double totalPages = 0;
  double residentPages = 0;
  std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
  return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// Returns 0 when the status has no such line.
double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) {
      double kilobytes = 0;
      std::istringstream(line.substr(6)) >> kilobytes;
      return kilobytes / 1024;
    }
  }
  return 0;
}

void ForgetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A side that is no number becomes 0 and fails the range check. A lone "640" would serve as both
// sides, so the count of parts is checked too.
glm::ivec2 ParseSize(const std::string& text) {
  const std::vector<std::string> sides = Split(text, 'x');
  const glm::ivec2 size = {TryParseInt(sides.front()).value_or(0),
                           TryParseInt(sides.back()).value_or(0)};
  if (sides.size() != 2 || std::min(size.x, size.y) < 1 ||
      std::max(size.x, size.y) > Bitmap::kMaxSide) {
    throw Error("--size: \"{}\" is not WIDTHxHEIGHT, each from 1 to {}", text, Bitmap::kMaxSide);
  }
  return size;
}

}  // namespace orvalen
