#pragma once

#include <functional>
#include <vector>

namespace orvalen {

double MillisecondsOf(const std::function<void()>& work);
// The value below which that share of them lie, or 0 when there are none. 50 gives the median.
double Percentile(std::vector<double> values, size_t percent);
double ResidentMegabytes();

}  // namespace orvalen
