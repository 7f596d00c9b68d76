#pragma once

#include <string>
#include <string_view>

namespace orvalen {

struct GeneralReward;

namespace ClientUtil {

// A reward's display name on one line. Only amounts of a resource show a count.
std::string GetRewardName(std::string_view rewardType, int value, bool withCount);
std::string GetRewardName(const GeneralReward& reward, bool withCount);

}  // namespace ClientUtil
}  // namespace orvalen
