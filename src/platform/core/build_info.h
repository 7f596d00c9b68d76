/*
 * Callers read the build's identity here without seeing its macros.
 */
#pragma once

#include <string_view>

namespace orvalen {

std::string_view BuildVersion();
std::string_view BuildDate();
bool IsDevelopmentBuild();

}  // namespace orvalen
