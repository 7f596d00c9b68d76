#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/admin_data.h"

// How the client and the server both read what the operators have set.
namespace orvalen {

// The live events of the sets that are switched on now.
std::vector<EnchantEvent> BakeActiveSets(const std::vector<AdminEvent>& sets);

// The text of an event's `Title` or `Desc`, with its factor as {0} and its bonus as {1}.
std::string LiveEventText(const EnchantEvent& event, std::string_view key);

// "AllContents" blocks every tag.
bool IsTagBlocked(const std::vector<std::string>& blockedTags, std::string_view tag);

}  // namespace orvalen
