#pragma once

#include <string>
#include <string_view>

namespace orvalen::Korean {

// Resolves markers such as "(이)가" to the postposition that fits the syllable before them.
std::string ReplaceJosa(std::string_view text);

}  // namespace orvalen::Korean
