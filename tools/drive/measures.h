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
// A window's size given as WIDTHxHEIGHT; it throws on anything else.
glm::ivec2 ParseSize(const std::string& text);

}  // namespace orvalen
