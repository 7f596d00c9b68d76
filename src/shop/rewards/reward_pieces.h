#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/player/card_info.h"
#include "data/player/rune_info.h"
#include "platform/core/value.h"

// What the reward line, box and popup all read in the same way.
namespace orvalen::RewardPieces {

bool IsCardKey(std::string_view key);
// A card's record as the player's card, or a design ID as a fresh card. Throws on anything else.
std::shared_ptr<CardInfo> Card(const Value& value);
// The code is the design ID times three, plus the position.
RuneInfo PosedRune(int code);
// The picture, below "DropItem/", of what the current wanted poster asks for.
std::string WantedItem();
// A new line with the hours in brackets.
std::string HoursLine(int hours);
// The back of a card of the tier, framed in its wood, silver, gold or prism.
std::string TierCardBack(int tier);

}  // namespace orvalen::RewardPieces
