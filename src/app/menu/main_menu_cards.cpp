// What the main menu does with the card list and its slots.

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/popup_manager.h"
#include "app/ui/slide_panel.h"
#include "cards/deck/card_list.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/table/main_card_table.h"
#include "cards/views/menu_card_viewer.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/motion/tweener.h"
#include "platform/ui/controls/button.h"

namespace orvalen {
namespace {

// The page has turned, and its slots stand still, before the panel flies out of one.
constexpr float kCardListSettles = 0.4f;

}  // namespace

void MainMenuController::GoToCardMenu() {
  if (IsMapOpen()) {
    dungeonMap->OnClose();
  }
  PopupManager::Instance()->PopAll();
  // Goes through the button itself, so the page opens just as it does on a tap.
  ButtonExecute(*cardListBtn);
}

void MainMenuController::ShowCardInCardList(std::shared_ptr<CardInfo> card) {
  if (MainCardTable::obj) {
    MainCardTable::obj->MoveCam(MainCardTable::CamPos::Default, 0);
  }
  GoToCardMenu();
  // The card list loads in the background and may not be there yet. Then the page is not turned
  // here, and the routine below waits for the list.
  if (cardList && card) {
    cardList->ShowPage(*card);
  }
  StartRoutine(OpenFromCardList(std::move(card)));
}

Routine MainMenuController::OpenFromCardList(std::shared_ptr<CardInfo> card) {
  // Lives in the routine's frame, so it is held through both waits and let go when the routine
  // ends.
  const InvisibleBlockHold hold;
  if (card) {
    co_await Until([this] { return cardList && cardList->IsActive(); });
    co_await Seconds(kCardListSettles);
    const int slot = ShownDeckSlot(card->job, card->atb);
    if (const Ref<CardSlot> from = cardList->GetCardSlot(slot)) {
      SelectedCardManagePanel::popPos = from->node();
    }
    if (scmp) {
      // OnCardSelected reads selectedCardIndex to find the cards that fit the same slot, so it is
      // set before that call.
      scmp->selectedCardIndex = slot;
    }
    OnCardSelected(card, false);
  }
}

void MainMenuController::OnRepCard() {
  if (!cardListOpened) {
    GoToCardMenu();
  }
  Hub().Toast(ClientUtil::GetLocalStr("TOAST_REP_CARD_ON_CARDLIST"), 100, {}, 1);
}

void MainMenuController::HoldLoopsUnderPages(bool hold) {
  if (!hold) {
    // The exchange empties the list before anything is switched on. A loop destroyed in the
    // meantime is skipped.
    for (const Ref<Tweener>& loop : std::exchange(heldLoops_, {})) {
      if (loop) {
        loop->SetEnabled(true);
      }
    }
    return;
  }
  for (const Ref<Node>& root : loopsUnderPages) {
    for (const Ref<Tweener>& loop : root->GetAllInChildren<Tweener>(Include::Inactive)) {
      // Only loops that are running are held, so the release does not start one that was off for
      // another reason, and a second hold does not list a loop twice. Tweens that play once are
      // left to finish.
      if (loop->repeat != Repeat::Once && loop->IsEnabled()) {
        loop->SetEnabled(false);
        heldLoops_.push_back(loop);
      }
    }
  }
}

void MainMenuController::SlotSelected(Ref<CardSlot> s) {
  if (selectedCardSlot != s) {
    selectedCardSlot = std::move(s);
  }
}

void MainMenuController::UpdateCardSlot(int index) {
  if (index < 0 || !cardList) {
    return;
  }
  // Looks the slot up with find, since indexing the map could add an empty entry for an unknown
  // index.
  const auto slot = cardList->slotMap.find(index);
  if (slot != cardList->slotMap.end()) {
    slot->second->ApplyCards(Hub().user.GetCardInfoByIndex(index));
  }
}

void MainMenuController::ResetCardNoti(int index) {
  if (index < 0 || !cardList) {
    return;
  }
  const auto slot = cardList->slotMap.find(index);
  if (slot == cardList->slotMap.end()) {
    return;
  }
  // Removes the level-up mark from the slot; a slot without one is left as it is.
  if (const Ref<LevelUpEffect> effect = slot->second->node().GetInChildren<LevelUpEffect>()) {
    effect->node().Destroy();
  }
}

}  // namespace orvalen
