/*
 * Sorts a battle's reply into the fields its result screen reads. Apply clears the old result,
 * then takes out one key after another. Cards that gained experience are paired with their earlier
 * state and announced to the rest of the game.
 */
#include "battle/view/reward_data.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "data/battle/lists.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

Value Take(Dict& data, std::string_view key) {
  Value value = data[key];
  data.Remove(key);
  return value;
}

List TakeList(Dict& data, std::string_view key) {
  // A missing list counts as an empty one.
  const Value value = Take(data, key);
  return value.IsNull() ? List() : value.AsList();
}

void AddExperiencedCard(RewardData& rewards, const Dict& fields) {
  GameManager& hub = Hub();
  const auto card = std::make_shared<CardInfo>();
  Util::CopySameNameValues(fields, *card);
  const std::shared_ptr<CardInfo> before = hub.GetCardByID(card->ID);
  // Without an earlier state there is nothing to compare, so the card is left out of both lists,
  // which keeps their places matched.
  if (!before) {
    return;
  }
  card->Init(&hub.user);
  rewards.expCards.push_back(card);
  rewards.expCardsOld.push_back(before);
  if (before->Level < card->Level) {
    rewards.levelUpCardList.push_back(card->ID);
    // The hub's list outlasts this battle and may already hold the card, so it is added only once.
    if (!Contains(hub.userInfoInternal.mLevelUpCardList, card->ID)) {
      hub.userInfoInternal.mLevelUpCardList.push_back(card->ID);
    }
  }
  RadioStation::CardStatUpdated(card);
}

}  // namespace

void RewardData::Apply(Dict data) {
  Reset();
  for (const Value& card : TakeList(data, "ExpUserCard")) {
    AddExperiencedCard(*this, card.AsDict());
  }
  for (const Value& reward : TakeList(data, "Rewards")) {
    extraRewards.push_back(reward.AsDict());
  }
  // Upper and lower case count as equal, and rewards of the same name keep the reply's order.
  std::ranges::stable_sort(extraRewards, {},
                           [](const Dict& reward) { return ToLower(reward["Name"].ToString()); });
  for (const Value& reward : TakeList(data, "DroppedRewards")) {
    droppedRewards.emplace_back("DroppedRewards", reward.AsDict());
  }
  // Without this key the multiplier stays at the 1 that Reset gave it.
  if (const Value multiplier = Take(data, "CardExpMultiplier"); !multiplier.IsNull()) {
    cardExpMultiplier = multiplier.ToFloat();
  }
  CardExp = Take(data, "CardExp").ToInt();
  labClose = Take(data, "LabClose").ToBool();
  for (const char* unused : {"LastBest", "NewRecord", "CardExpCombination"}) {
    data.Remove(unused);
  }
}

}  // namespace orvalen
