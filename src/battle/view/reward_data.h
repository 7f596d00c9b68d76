#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "data/player/card_info.h"
#include "platform/core/value.h"

namespace orvalen {

// What a battle earned, kept for its result screen.
struct RewardData {
  void Reset() { *this = RewardData(); }
  // Takes its keys out of the reply, so that the usual reward popups do not show them as well.
  void Apply(Dict data);

  float cardExpMultiplier = 1;
  int CardExp = 0;
  // The cards after the battle and, at the same places, before it.
  OwnedCards expCards;
  OwnedCards expCardsOld;
  std::vector<int> levelUpCardList;
  // By "Name".
  std::vector<Dict> extraRewards;
  std::deque<std::pair<std::string, Dict>> droppedRewards;
  bool labClose = false;
};

}  // namespace orvalen
