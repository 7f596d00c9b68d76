#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class ChapterBar;
class Label;

// The arena's entry popup: its price and discount, the time to the daily reset, and the entry
// that an advertisement would pay for. The festival's popup is the same with its chapter set.
class EnterArenaPopup : public Behaviour {
 public:
  void OnEnter();
  void OnChocoEnter();
  void OnEnterAd();

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Label> priceLabel;
  Ref<Label> priceDiscount;  // Optional; its parent is the discount badge.
  Ref<Label> resetTime;
  Ref<Label> adTimer;         // Optional.
  Ref<Label> chocoExtraDesc;  // Optional.
  Ref<Button> adEnterButton;  // Optional.
  // The paid entry, which gives the free one the main action's looks while that is open.
  Ref<Button> enterButton;     // Optional.
  Ref<Node> adEnterButtonOff;  // Optional.
  // Shown while the arena is still locked.
  Ref<Node> unlockByUITag;  // Optional.
  Ref<ChapterBar> chapterBar;
  // Any arena chapter when -1.
  int chapterID = -1;

 private:
  void ShowPrice();
  void ShowAdEntry();
  Routine CountDownToReset();
};

}  // namespace orvalen
