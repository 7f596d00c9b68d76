/*
 * Carries out the bar's buttons on the player's record, Hub().user, which is the state shared by
 * all the handlers. A handler that picks or refills a deck changes the record first, stores the
 * change in the preferences, then calls AfterDeckChanged, which refreshes the card list and stats
 * and broadcasts the record. UpdateBtns listens to user data updates and redraws the buttons from
 * them. Buying a preset goes through a question, a payment check and a server call instead, and
 * names live only in the preferences.
 */
#include "cards/deck/preset_slot_selector.h"

#include <numeric>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "backend/game_server.h"
#include "cards/deck/card_list.h"
#include "cards/mastery/mastery_slot_selector.h"
#include "cards/runes/rune_menu.h"
#include "data/prices.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/swipe_checker.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/text_input.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {
namespace {

constexpr float kResetQuestionY = 110;

}  // namespace

COMPONENT(PresetSlotSelector, BASE(SlidePanel), FIELD(grid), OPTIONAL(deckPresetIndexText),
          FIELD(deckSlotBts), OPTIONAL(deckPlusBtn), FIELD(deckNameInput), OPTIONAL(openBtn),
          FIELD(swipeChecker), OPTIONAL(tween), OPTIONAL(masterySlots), OPTIONAL(runeSlots),
          HANDLER(OnSlotBtn), HANDLER(OnPlusBtn), HANDLER(OnReset), HANDLER(OnAutoSelectBtn),
          HANDLER(OnSummit), HANDLER(ShowCardBackSelector));

void PresetSlotSelector::OnEnabled() {
  SlidePanel::OnEnabled();
  // The subscription only hears later updates, so the buttons are drawn once by hand from the
  // record as it stands.
  UpdateBtns(Hub().user);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &PresetSlotSelector::UpdateBtns);
  ShowName();
}

void PresetSlotSelector::UpdateBtns(const UserInfo& user) {
  const int presets = static_cast<int>(user.CardSlotPresets.size());
  // The bar has a fixed row of buttons and shows as many as there are presets: with 3 presets and
  // 5 buttons, the first three show and the plus button stays. At 5 presets the plus button goes,
  // as there is no button left for another. The preset in use can't be pressed again.
  for (int i = 0; i < std::ssize(deckSlotBts); ++i) {
    deckSlotBts[i]->SetActive(i < presets);
    deckSlotBts[i]->Get<Button>()->SetEnabled(i != user.CurrentCardPresetIndex);
  }
  if (deckPlusBtn) {
    deckPlusBtn->SetActive(presets < std::ssize(deckSlotBts));
  }
  // The grid is laid out only after the buttons and the plus button have been shown or hidden,
  // since that decides what it has to place.
  grid->Reposition();
  if (masterySlots) {
    masterySlots->Apply(user);
  }
  if (runeSlots) {
    runeSlots->Apply(user);
  }
  SetTextWithPulse(deckPresetIndexText, ToText(user.CurrentCardPresetIndex + 1), tween);
}

void PresetSlotSelector::OnSlotBtn(int o) {
  UserInfo& user = Hub().user;
  // Buttons count from 1 and presets from 0, so button 1 picks preset 0. A button without a preset
  // behind it is ignored before anything is stored.
  const int index = o - 1;
  if (index < 0 || index >= std::ssize(user.CardSlotPresets)) {
    return;
  }
  user.CurrentCardPresetIndex = index;
  Preferences::SetInt("CurrentCardPresetIndex", index);
  AfterDeckChanged();
  // The name field is not redrawn by UpdateBtns, so a change of preset has to refresh it here.
  ShowName();
}

void PresetSlotSelector::OnPlusBtn() {
  const int price = Prices::DeckPreset(Hub().user);
  Hub().ShowYesNoPopUpBox(Format(ClientUtil::GetLocalStr("ASK_BUY_DECK_PRESET"), price),
                          IfAlive(&PresetSlotSelector::OnBuyPresetSlot));
}

void PresetSlotSelector::OnBuyPresetSlot() {
  // The price is worked out again from the record at the moment of the yes, not carried over from
  // the question.
  const int price = Prices::DeckPreset(Hub().user);
  if (!Hub().OnUsing(price, "Cash")) {
    return;
  }
  GameServer::Instance()->CallCloudFunc("AddPresetSlot", &PresetSlotSelector::OnBuySlotAck,
                                        {{"Price", price}});
}

// Static, so the reply can be handled without touching the bar, whatever has become of it by then.
void PresetSlotSelector::OnBuySlotAck(bool success, const Dict& /*reply*/) {
  if (success) {
    Hub().Toast(ClientUtil::GetLocalStr("LABEL_BUY_SUCCESS"), 100, {}, 1);
  }
}

void PresetSlotSelector::OnReset() {
  Hub().ShowYesNoPopUpBox(ClientUtil::GetLocalStr("RESET_DECK_SETTING_CONFIRM"),
                          IfAlive(&PresetSlotSelector::ResetToBasic), {}, {},
                          {0, kResetQuestionY, 0});
}

void PresetSlotSelector::ResetToBasic() {
  UserInfo& user = Hub().user;
  user.CardSlotPresets.at(user.CurrentCardPresetIndex) = Basic();
  StorePresets();
  AfterDeckChanged();
}

// The stats follow here as after a reset: an automatic deck is as much a new deck as any.
void PresetSlotSelector::OnAutoSelectBtn(const std::string& o) {
  UserInfo& user = Hub().user;
  // Only "Basic" replaces the cards. With any other value the deck stays as it is and is still
  // stored and announced.
  if (o == "Basic") {
    user.CardSlotPresets.at(user.CurrentCardPresetIndex) = Basic();
  }
  StorePresets();
  AfterDeckChanged();
}

void PresetSlotSelector::OnSummit() {
  Preferences::SetString(PresetNameKey(Hub().user.CurrentCardPresetIndex), deckNameInput->Text());
}

void PresetSlotSelector::ShowCardBackSelector() {
  LoadScene("CardBackSelector", LoadMode::Additive);
}

void PresetSlotSelector::SetEnable(bool b) {
  if (openBtn) {
    openBtn->SetEnabled(b);
  }
  // Locking switches off both ways of opening before it closes the bar. Unlocking only gives them
  // back and leaves the bar closed.
  swipeChecker->SetEnabled(b);
  if (!b) {
    OnClose();
  }
}

std::vector<int> PresetSlotSelector::Basic() {
  std::vector<int> ids(kDeckSlotCount);
  std::iota(ids.begin(), ids.end(), 0);
  return ids;
}

List PresetSlotSelector::LowLevel() {
  List ids;
  for (const int id : Basic()) {
    ids.emplace_back(id);
  }
  return ids;
}

// Uses the index from 0, so the third preset is stored under "PresetName2". Names already on the
// device are found only while this format stays the same.
std::string PresetSlotSelector::PresetNameKey(int index) {
  return fmt::format("PresetName{}", index);
}

void PresetSlotSelector::ShowName() {
  const std::string key = PresetNameKey(Hub().user.CurrentCardPresetIndex);
  deckNameInput->SetText(Preferences::HasKey(key) ? Preferences::GetString(key)
                                                  : ClientUtil::GetLocalStr("DECK_PRESET"));
}

void PresetSlotSelector::AfterDeckChanged() {
  UserInfo& user = Hub().user;
  // The order matters: wild cards are derived from the new deck before the list, the stats and the
  // listeners read the record, and the broadcasts come last so that listeners see finished stats.
  // Without a menu or card list, the rest still runs.
  user.DeriveWildCards();
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && menu->cardList) {
    menu->cardList->UpdateCardList(user);
  }
  user.UpdateUserStat();
  RadioStation::UserDataUpdated(user);
  RadioStation::StartingCardChanged(user);
}

void PresetSlotSelector::StorePresets() {
  // All presets go into one string under one key, so an edit to one deck writes them all.
  Preferences::SetString("CardSlotPreset", Util::SerializeJson(Hub().user.CardSlotPresets));
}

}  // namespace orvalen
