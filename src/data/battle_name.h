#pragma once

#include <string>
#include <string_view>

namespace orvalen {

// What the player calls the battle of a play status, such as "Normal:12".
std::string BattleName(std::string_view playStatus, int playingLabID);

}  // namespace orvalen
