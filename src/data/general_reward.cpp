/*
 * Sorts rewards by exact type name, so that callers know whether two values may be summed; a kind
 * that the list does not name, a misspelt one included, counts as addable.
 */
#include "data/general_reward.h"

#include <algorithm>
#include <string_view>

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(GeneralReward, FIELD(RewardType), FIELD(RewardValue), FIELD(Extra));

Dict GeneralReward::ToDictionary() const {
  return ToValue(*this).AsDict();
}

bool GeneralReward::IsAddableType() const {
  static constexpr std::string_view kItemKinds[] = {
      "RandomRune", "Rune", "PosedRune", "Card", "RandomCard", "GachaTicket", "CustomEvent"};
  return std::ranges::find(kItemKinds, RewardType) == std::end(kItemKinds);
}

bool GeneralReward::IsAmount() const {
  return IsAddableType() && RewardType != "CardBack";
}

}  // namespace orvalen
