#pragma once

#include <string>
#include <utility>

#include "platform/core/value.h"

namespace orvalen {

// One reward, in a design row, a mail, a reply or a battle drop.
struct GeneralReward {
  GeneralReward() = default;
  GeneralReward(std::string type, int value, int extra = 0)
      : RewardType(std::move(type)), RewardValue(value), Extra(extra) {}

  GeneralReward Clone() const { return *this; }
  Dict ToDictionary() const;
  // False for the kinds whose value names an item, so that two of them cannot be summed.
  bool IsAddableType() const;
  // Whether its value is how many of something, rather than which item or card back it is.
  bool IsAmount() const;

  bool operator==(const GeneralReward&) const = default;

  std::string RewardType;
  int RewardValue = 0;  // An amount or an item's ID, by kind.
  int Extra = 0;
};

}  // namespace orvalen
