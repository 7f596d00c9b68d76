/*
 * Turns what the operators have set into live events, display text and a tag test.
 */
#include "data/operator_rules.h"

#include <algorithm>
#include <iterator>

#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"

namespace orvalen {

std::vector<EnchantEvent> BakeActiveSets(const std::vector<AdminEvent>& sets) {
  std::vector<EnchantEvent> events;
  for (const AdminEvent& set : sets) {
    if (set.Activatable()) {
      // Keeps the order of the sets, and of the events within each.
      std::ranges::move(set.BakeEvents(), std::back_inserter(events));
    }
  }
  return events;
}

std::string LiveEventText(const EnchantEvent& event, std::string_view key) {
  // A Param2 of 3 fills {0} with 3 and {1} with 2.
  return Format(ClientUtil::GetLocalStr(key), event.Param2, event.Param2 - 1);
}

bool IsTagBlocked(const std::vector<std::string>& blockedTags, std::string_view tag) {
  return Contains(blockedTags, tag) || Contains(blockedTags, "AllContents");
}

}  // namespace orvalen
