#include "drive/measures.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace orvalen {

double MillisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Percentile(std::vector<double> values, size_t percent) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[std::min(values.size() * percent / 100, values.size() - 1)];
}

double ResidentMegabytes() {
  double totalPages = 0;
  double residentPages = 0;
  std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
  return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

}  // namespace orvalen
