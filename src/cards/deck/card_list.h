#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/menu/main_menu_controller.h"
#include "app/ui/base_menu_ui.h"
#include "data/player/card_info.h"

namespace orvalen {

class Grid;
class Label;
class MenuCardViewer;
class PresetSlotSelector;
struct UserInfo;

// A card of the main menu that a tap selects: the card panel opens on it, popping out of the card's
// slot in the card list unless the panel is open already.
class MenuCardController : public Behaviour {
 public:
  void OnStart() override;
  void OnClick();

  Ref<MenuCardViewer> cardViewer;
  Ref<MainMenuController> mainMenuController;
};

// One slot of the deck in the card list: the card that fills it, how many could, and a mark while
// one of those is new. A tap opens the card panel on it.
class CardSlot : public Behaviour {
 public:
  // The first card is the one that fills the slot.
  void ApplyCards(OwnedCards cs);
  void UpdateNewBlinker();
  void UpdateInfo();
  void Hide();
  void Show();
  void OnClick();
  void AddNewCard(const std::shared_ptr<CardInfo>& /*card*/) {}

  void OnWake() override;
  void OnEnabled() override;

  Ref<MenuCardViewer> cardTemplate;
  int index = 0;
  Ref<MenuCardViewer> cardViewr;
  Ref<MenuCardController> controller;
  Ref<Label> count;
  Ref<Node> blinker;
  OwnedCards cardInfos;
};

// The deck screen of the main menu: the 27 slots of the preset in use, on three pages that turn
// about an upright axis, one for each class.
class CardList : public SpinMenuUI, public ISubMenu {
 public:
  void UpdateCardList(const UserInfo& user);
  // Creates the slots first if need be. Only 0 to 26 have one.
  Ref<CardSlot> GetCardSlot(int cardIndex);
  Ref<MenuCardViewer> GetCardByID(int cardID) const;
  void ShowPage(const CardInfo& ci);
  void ShowSword();
  void ShowMagic();
  void ShowFaith();
  // Every card there is, in the book over the list.
  void ShowCardBook();

  Ref<OpenClose> oc() const override { return openClose; }
  bool ShowBattleStat() const override { return true; }

  void OnWake() override;
  void OnStart() override;
  void OnOpen() override;
  Routine CheckClose() override;
  void OnClose() override;
  void OnDisabled() override;

  Ref<Grid> cardGrid;
  Ref<Grid> cardGrid1;
  Ref<Grid> cardGrid2;
  Ref<CardSlot> cardSlotTemplate;
  Ref<Node> levelUpEffectTemplate;
  // The preset bar that rides with the list.
  Ref<PresetSlotSelector> presetSelector;
  std::map<int, Ref<CardSlot>> slotMap;
  bool created = false;

 private:
  void CreateCardList();
  void ShowLevelUps();
  Ref<Grid> GridOf(int slot) const;
  void SetPage(int page);
  Routine HoldLoopsOnceShown();
  void ReleaseLoops();
};

}  // namespace orvalen
