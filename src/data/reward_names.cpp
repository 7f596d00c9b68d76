/*
 * Turns a reward type and value into a one-line display name. ItemName answers for the types that
 * stand for one item and returns nullopt for the rest. GetRewardName takes that nullopt to mean an
 * amount: it looks the type itself up as the text key and, if asked, adds the count.
 */
#include "data/reward_names.h"

#include "data/general_reward.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"

namespace orvalen::ClientUtil {
namespace {

// The name of a reward that is one item; nothing for an amount of a resource.
std::optional<std::string> ItemName(std::string_view type, int value) {
  const MasterTable& tables = MasterTable::Instance();
  if (type == "Card") {
    return GetLocalStr(tables.MasterCard[value].Name);
  }
  if (type == "CardBack") {
    return Format(GetLocalStr("CARD_BACK"), GetLocalStr(tables.MasterCardBack[value].Name));
  }
  if (type == "RandomCard") {
    return GetLocalStr(fmt::format("GET_CARD_TIRE_{}", value));
  }
  if (type == "RandomRune" || type == "RandomRuneByRange" || type == "Rune" ||
      type == "PosedRune") {
    return GetLocalStr("LABEL_RUNE");
  }
  // The value is part of the key: GachaTicket with 3 looks up GachaTicket3.
  if (type == "GachaTicket" || type == "CustomEvent") {
    return GetLocalStr(fmt::format("{}{}", type, value));
  }
  // An empty name still counts as an item, so None skips the lookup of its own type and never
  // shows a count.
  if (type == "None") {
    return "";
  }
  return std::nullopt;
}

}  // namespace

std::string GetRewardName(std::string_view rewardType, int value, bool withCount) {
  const std::optional<std::string> item = ItemName(rewardType, value);
  const std::string name = ReplaceAll(item ? *item : GetLocalStr(rewardType), "\n", " ");
  return withCount && !item ? name + " " + Format(GetLocalStr("ItemDesc"), value) : name;
}

std::string GetRewardName(const GeneralReward& reward, bool withCount) {
  return GetRewardName(reward.RewardType, reward.RewardValue, withCount);
}

}  // namespace orvalen::ClientUtil
