#pragma once

#include <string_view>

namespace orvalen {

std::string_view BuildVersion();
bool IsDevelopmentBuild();

}  // namespace orvalen
