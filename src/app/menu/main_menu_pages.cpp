// How the main menu switches between its pages, and makes room for the map and the town.

#include "app/menu/main_menu_controller.h"
#include "app/ui/back_btn.h"
#include "app/ui/open_close.h"
#include "app/ui/popup_manager.h"
#include "app/ui/slide_panel.h"
#include "cards/deck/card_list.h"
#include "foundations/sound/sound_manager.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/core/strings.h"
#include "platform/input/input.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "social/account/account_info_bar.h"
#include "story/kingdom/kingdom_panel.h"

namespace orvalen {
namespace {

// The lit sprite of a button is named like the plain one with this at its end, as "shop" and
// "shop_2". Highlight strips it wherever it occurs, so a plain name must not contain it.
constexpr std::string_view kHighlightSuffix = "_2";
constexpr float kHighlightScale = 1.1f;
constexpr float kHighlightSeconds = 0.05f;

constexpr float kSlideSeconds = 0.2f;
constexpr float kTownReturnDelay = 0.4f;
constexpr float kTownImmersiveY = 130;
constexpr float kButtonsY = 22;
constexpr float kButtonsImmersiveY = -114;
constexpr float kBackgroundImmersiveY = -40;

// The running tween is cancelled first, or an earlier slide would go on pulling the node away from
// its new place. x and z are set to 0, so this suits only nodes that rest there. `delay` counts
// only for an animated slide.
void SlideToHeight(Node& node, float y, bool immediately, float delay = 0) {
  Tween::CancelOn(node);
  if (immediately) {
    node.SetLocalPosition({0, y, 0});
  } else {
    Tween::MoveLocal(node, {0, y, 0}, kSlideSeconds).After(delay);
  }
}

// Only a panel that is open closes with its animation. One that is already shut still gets the
// immediate close.
void ShutPanel(SlidePanel& panel, bool animated) {
  if (animated && panel.IsOpen()) {
    panel.OnClose();
  } else {
    panel.OnCloseImmediatly();
  }
}

void EnablePressScale(const Button& button, bool enabled) {
  if (const Ref<PressScale> effect = button.Get<PressScale>()) {
    effect->SetEnabled(enabled);
  }
}

}  // namespace

// The page is stored before the awaited one is opened, since OpenPageAndCloseAnother looks it up
// in SubMenuDic and would otherwise put it back to waiting.
void MainMenuController::RegisterSubMenu(MenuType type, Ref<Component> menu) {
  SubMenuDic[type] = std::move(menu);
  if (awaitedPage_ == type) {
    OpenPageAndCloseAnother(type);
  }
}

void MainMenuController::OpenPageAndCloseAnother(MenuType mt) {
  // The pages load behind the menu after it starts. One tapped before its scene is there waits for
  // it, rather than closing the menu's own page for nothing: the map would open over a dungeon
  // menu that is shut, and its lists would never show.
  awaitedPage_.reset();
  // The main menu is exempt from waiting: without a registered page it still shuts the panels, and
  // OpenClosePage passes over the null.
  if (mt != MenuType::MainMenu && SubMenu(mt) == nullptr) {
    awaitedPage_ = mt;
    return;
  }
  currentPage = mt;
  // This is read before ShutPanel changes the answer. If the map was open, only the map is shut
  // and the town keeps its state; otherwise the town is shut as well, after its selected scene is
  // let go.
  const bool mapWasOpen = IsMapOpen();
  ShutPanel(*dungeonMap, mt == MenuType::MainMenu);
  if (kingdomPanel && !mapWasOpen) {
    if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu(); town && town->IsOpen()) {
      town->UnselectScene();
    }
    ShutPanel(*kingdomPanel, mt == MenuType::MainMenu);
  }
  PopupManager::Instance()->PopAll();
  // The others close before the chosen page opens. That page is left out of the loop, so one that
  // is open already is not closed in between.
  for (const auto& [type, menu] : SubMenuDic) {
    if (type != mt) {
      OpenClosePage(SubMenu(type), false);
    }
  }
  OpenClosePage(SubMenu(mt), true);
  if (const ISubMenu* page = SubMenu(mt); page != nullptr && page->ShowBattleStat()) {
    accountInfo->ShowBattleStat(mt == MenuType::CardList);
  } else {
    accountInfo->HideBattleStat();
  }
}

void MainMenuController::OpenClosePage(const ISubMenu* menu, bool show) {
  const Ref<OpenClose> page = menu ? menu->oc() : nullptr;
  if (page && show) {
    page->Open();
  } else if (page) {
    page->Close();
  }
}

// The button is the selected node during the click, so that a handler that asks Input::Selected()
// finds it. The former selection is put back afterwards.
void MainMenuController::ButtonExecute(Button& button) {
  const Ref<Node> selected = Input::Selected();
  Input::Select(button.node());
  button.Click();
  Input::Select(selected);
}

// The old button gets its sprite and scale back before the new one is lit, because Highlight
// overwrites the saved values. This also holds when the same button is chosen again: from a scale
// of 1 it goes back to 1 and then to 1.1, and does not grow to 1.21. The sound plays only when the
// button differs from the last one.
void MainMenuController::OnMainButtonSelect(Ref<Button> button) {
  const bool changed = button != mButton;
  if (mButton) {
    if (const Ref<Image> face = mButton->Get<Image>()) {
      face->SetSprite(mButtonImgName);
    }
    EnablePressScale(*mButton, true);
    // A highlight tween still under way would overwrite the scale restored on the next line.
    Tween::CancelOn(mButton);
    mButton->node().SetLocalScale(mButtonScale);
  }
  if (button) {
    mButton = button;
    EnablePressScale(*button, false);
    Highlight(*button);
    Tween::Scale(button, mButtonScale * kHighlightScale, kHighlightSeconds);
  }
  PopupManager::Instance()->PopAll();
  if (changed) {
    PlaySound(menuChangeSound);
  }
}

void MainMenuController::OnAdventureButton() {
  // This has to be worked out first: the next call makes mohumBtn the highlighted button, and
  // OpenMainMenu shuts the map. Coming from another button, it is false and only the page opens; a
  // second press finds it true and opens the map; a third finds the map open and just shuts it.
  const bool wasShowing = mButton == mohumBtn && !IsMapOpen();
  OnMainButtonSelect(mohumBtn);
  OpenMainMenu();
  if (wasShowing) {
    dungeonMap->OnOpen();
  }
}

// Closes the card list directly and not through OpenPageAndCloseAnother, so currentPage and the
// highlighted button stay as they were.
void MainMenuController::BackFromBattleReady() {
  if (cardList) {
    OpenClosePage(cardList.Get(), false);
  }
  dungeonMenu->SetActive(true);
}

void MainMenuController::UpdateEmersiveMainMenu(const SlidePanel* from, bool immediately) {
  const bool kingdomOpen = IsKingdomOpen();
  const bool immersive = kingdomOpen || IsMapOpen();
  // The town moves itself when it is the one that opens or closes.
  const bool townChanged = (from && kingdomPanel == from) || kingdomOpen != prevKingdomOpen;
  if (kingdomPanel && immersive) {
    Tween::CancelOn(kingdomPanel);
  }
  if (const Ref<PositionTweener> entrance =
          kingdomPanel ? kingdomPanel->Get<PositionTweener>() : nullptr) {
    entrance->SetEnabled(false);
  }

  BackBtn& back = *PopupManager::Instance()->backBtn;
  if (immersive) {
    if (!townChanged) {
      OnEmersiveMode(immediately);
    }
    back.SetAnchorYNow(backBtnEmersiveY);
  } else {
    // Unlike the way in, an immediate change on the way out also resets the bar and the town when
    // the town itself has changed.
    if (!townChanged || immediately) {
      OffEmersiveMode(immediately);
    }
    back.anchorLocalPosY = backBtnOriginalY;
  }
  SlideToHeight(*mainButtons, immersive ? kButtonsImmersiveY : kButtonsY, immediately);
  SlideToHeight(*mainBtnBg, immersive ? kBackgroundImmersiveY : 0, immediately);
  // Stored last, since townChanged above compares with the value of the previous call.
  prevKingdomOpen = kingdomOpen;
}

// A bar hidden under a story takes the place at once, so that it shows there when it comes back.
void MainMenuController::OnEmersiveMode(bool immediately) {
  // Stops a change of layout that is still being animated, so that it cannot run against the one
  // started here.
  accountInfo->StopAllRoutines();
  if (accountInfo->IsActive()) {
    accountInfo->StartRoutine(accountInfo->OnEmersiveMode(immediately));
  } else {
    accountInfo->SetEmersiveModeNow(true);
  }
  if (kingdomPanel) {
    SlideToHeight(kingdomPanel->node(), kTownImmersiveY, immediately);
  }
}

void MainMenuController::OffEmersiveMode(bool immediately) {
  accountInfo->StopAllRoutines();
  if (accountInfo->IsActive()) {
    accountInfo->StartRoutine(accountInfo->OffEmersiveMode(immediately));
  } else {
    accountInfo->SetEmersiveModeNow(false);
  }
  if (kingdomPanel) {
    // The town waits 0.4 s before it slides back over 0.2 s; an immediate change skips both.
    SlideToHeight(kingdomPanel->node(), 0, immediately, kTownReturnDelay);
  }
}

bool MainMenuController::IsMapOpen() const {
  return dungeonMap->IsOpen();
}

bool MainMenuController::IsKingdomOpen() const {
  return kingdomPanel && kingdomPanel->IsOpen();
}

// Null for a page that is not registered and for a component that is no ISubMenu. Callers have to
// allow for both.
ISubMenu* MainMenuController::SubMenu(MenuType type) const {
  const auto found = SubMenuDic.find(type);
  return found == SubMenuDic.end() ? nullptr : dynamic_cast<ISubMenu*>(found->second.Get());
}

// A bar button has no face of its own to light, and is only raised.
void MainMenuController::Highlight(Button& button) {
  // The scale at rest has to be read before the tween enlarges the button, as it is both the base
  // of the enlargement and what is restored later.
  mButtonScale = button.node().LocalScale();
  const Ref<Image> face = button.Get<Image>();
  if (!face) {
    mButtonImgName.clear();
    return;
  }
  // The suffix is removed before it is added, so that a face already lit as "shop_2" is remembered
  // as "shop" and does not become "shop_2_2".
  mButtonImgName = ReplaceAll(face->SpriteName(), kHighlightSuffix, "");
  face->SetSprite(mButtonImgName + std::string(kHighlightSuffix));
}

}  // namespace orvalen
