#pragma once

#include <string>
#include <vector>

#include "app/ui/slide_panel.h"
#include "platform/core/value.h"

namespace orvalen {

class Button;
class Grid;
class Label;
class MasterySlotSelector;
class RuneSlotSelector;
class ScaleTweener;
class SwipeChecker;
class TextInput;
struct UserInfo;

// The bar that slides down over the card list, with which the player picks the deck preset in use,
// buys another, names it, and puts the starter cards back into it.
//
// Edits change the player's record and are stored on the device, and ride with the next request
// of any kind until a reply acknowledges them. The names never leave the device.
class PresetSlotSelector : public SlidePanel {
 public:
  // 1-based, as the buttons pass it.
  void OnSlotBtn(int o);
  void OnPlusBtn();
  void OnBuyPresetSlot();
  static void OnBuySlotAck(bool success, const Dict& reply);
  void OnReset();
  void ResetToBasic();
  void OnAutoSelectBtn(const std::string& o);
  void OnSummit();
  void ShowCardBackSelector();
  void UpdateBtns(const UserInfo& user);
  // The card panel locks the bar while it is open.
  void SetEnable(bool b);

  static std::vector<int> Basic();
  static List LowLevel();
  static std::string PresetNameKey(int index);

  void OnEnabled() override;

  Ref<Grid> grid;
  // These three may stand outside the bar, on the screen that holds it.
  Ref<Label> deckPresetIndexText;
  std::vector<Ref<Node>> deckSlotBts;
  Ref<Node> deckPlusBtn;
  Ref<TextInput> deckNameInput;
  Ref<Button> openBtn;
  Ref<SwipeChecker> swipeChecker;
  Ref<ScaleTweener> tween;
  // The chooser of mastery pages that rides on the bar.
  Ref<MasterySlotSelector> masterySlots;
  Ref<RuneSlotSelector> runeSlots;

 private:
  void ShowName();
  // After the deck in use has changed: the list, the stats and everyone who shows them.
  static void AfterDeckChanged();
  static void StorePresets();
};

}  // namespace orvalen
