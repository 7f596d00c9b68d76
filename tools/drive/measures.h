#pragma once

#include <glm/vec2.hpp>
#include <string>

#include <functional>
#include <vector>

namespace orvalen {

double MillisecondsOf(const std::function<void()>& work);
// The value below which that share of them lie, or 0 when there are none. 50 gives the median.
double Percentile(std::vector<double> values, size_t percent);
double ResidentMegabytes();
// The most that the process has held resident since it started or since ForgetPeak, as the kernel
// tracks it, so that a spike between two readings (a scene loading) counts too.
double PeakResidentMegabytes();
// Starts the peak afresh from what is resident now.
void ForgetPeak();
// A window's size given as WIDTHxHEIGHT; it throws on anything else.
glm::ivec2 ParseSize(const std::string& text);

}  // namespace orvalen
