#pragma once

#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Image;
class Label;
class Picture;
struct CardInfo;

// One reward on one line, as result screens list them. Template "RewardBar".
class RewardBar : public Behaviour {
 public:
  // From {"Name": key, "Gold": 35} and the like. Entries are read in order, and amounts are shown
  // divided by `multiplier`. Throws at an entry whose value does not fit its key.
  void Apply(const Dict& reward, float multiplier = 1);
  // From a GeneralReward's dictionary: the prize that a stage banks, named for the stage, counted
  // from 1 as the player counts them.
  void ApplyReserved(int stage, const Dict& reward);
  // Counts a shown amount up to `mul` times as much.
  void ApplyMultiplier(float mul);
  std::string GetName() const;
  void SetName(std::string name) const;
  void SetBackgroundColor(Color col) const;
  // Shuts the reward in a chest, until the player opens it.
  void ShowRewardBox(int tier) const;
  void OpenRewardBox();
  void OnCardOpen();
  void Crack() {}

  Ref<Label> rewardName;
  Ref<Label> rewardValue;
  Ref<Label> specialRewardText;
  Ref<Image> rewardIcon;
  Ref<Image> rewardCard;
  Ref<Image> rewardBox;
  Ref<Button> cardOpenBtn;
  Ref<Button> boxOpenBtn;
  Ref<Picture> tex1;
  Ref<Picture> tex2;
  // A tick, for the line's screen to switch.
  Ref<Node> getState;
  Ref<Image> background;
  std::shared_ptr<CardInfo> ci;

 private:
  enum class Symbol { None, Icon, Card };

  void ApplyEntry(const std::string& key, const Value& value, float multiplier);
  void ShowSymbol(Symbol symbol) const;
  void Show(Symbol symbol, std::string value, std::string specialText = "") const;
  void ShowDropItem(const std::string& item, const Value& count) const;
  void ShowCard(const Value& record);
  void ShowRune(int code) const;
  void ShowTier(const Value& tier) const;
  void ShowEvent(const Value& event) const;
  void ShowPieces(int masterCardID) const;
  void ShowAmount(const std::string& key, int amount) const;
};

}  // namespace orvalen
