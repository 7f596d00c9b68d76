/*
 * Turns raw reward values into cards, runes, picture names and text for the screens to place.
 */
#include "shop/rewards/reward_pieces.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "data/player/card_from_reply.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/reflect.h"

namespace orvalen::RewardPieces {

bool IsCardKey(std::string_view key) {
  return key == "Card" || key == "NewCard" || key == "UpdatedCard";
}

std::shared_ptr<CardInfo> Card(const Value& value) {
  // A bare integer is wrapped in a level 1 record, so that both forms go through CardFromReply.
  const Dict fields =
      value.IsInteger()
          ? Dict{{"MasterCardID", value}, {"Level", 1}, {"ID", UserInfo::kFriendCardID}}
          : value.AsDict();
  return CardFromReply(fields, &Hub().user);
}

RuneInfo PosedRune(int code) {
  RuneInfo rune;
  // With three positions, code 14 gives design 4 and position 2.
  rune.MasterID = code / RuneInfo::kBoardPositions;
  rune.Position = code % RuneInfo::kBoardPositions;
  return rune;
}

std::string WantedItem() {
  const int kind = Hub().GetCurWantedPosterDropItemType();
  // A kind of -1 adds no number to the name.
  return "WantedPosterDropItem" + (kind == -1 ? "" : std::to_string(kind));
}

std::string HoursLine(int hours) {
  return fmt::format("\n({})", Format(ClientUtil::GetLocalStr("CODE_HOUR"), hours));
}

std::string TierCardBack(int tier) {
  // Tiers below 0 get the back of tier 0, and those above 3 the back of tier 3.
  constexpr int kHighestTier = 3;
  return fmt::format("card_back_{}", std::clamp(tier, 0, kHighestTier));
}

}  // namespace orvalen::RewardPieces
