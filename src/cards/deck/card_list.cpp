/*
 * Builds the deck screen's slots and keeps them in step with the user's cards. The list makes one
 * slot for each starting card, on start or at the first request for a slot, and keeps it in
 * slotMap under its index. Each update hands a slot the cards that could fill it. A tap passes
 * from the slot to its controller, which gives the card to the main menu. The menu's loops are
 * held once the list has faded in, and closing or disabling the list lets them go.
 */
#include "cards/deck/card_list.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "app/ui/small_behaviours.h"
#include "backend/user_action_analyzer.h"
#include "cards/deck/card_list_spinner.h"
#include "cards/deck/preset_slot_selector.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

COMPONENT(MenuCardController, OPTIONAL(cardViewer), OPTIONAL(mainMenuController));
COMPONENT(CardSlot, FIELD(cardTemplate), FIELD(count), OPTIONAL(blinker), HANDLER(OnClick));
COMPONENT(CardList, BASE(SpinMenuUI), FIELD(cardGrid), FIELD(cardGrid1), FIELD(cardGrid2),
          FIELD(cardSlotTemplate), FIELD(levelUpEffectTemplate), OPTIONAL(presetSelector),
          HANDLER(ShowSword), HANDLER(ShowMagic), HANDLER(ShowFaith), HANDLER(ShowCardBook));

void MenuCardController::OnStart() {
  // A controller added in code, as CardSlot does, has no fields from a scene, so it finds the
  // viewer on its own node and the menu through the shared pointer.
  if (!cardViewer) {
    cardViewer = node().Get<MenuCardViewer>();
  }
  if (!mainMenuController) {
    mainMenuController = MainMenuController::obj;
  }
}

void MenuCardController::OnClick() {
  if (!mainMenuController || !cardViewer || !cardViewer->ci) {
    return;
  }
  const Ref<SelectedCardManagePanel>& panel = mainMenuController->scmp;
  const int slot = cardViewer->ci->cardIndex;
  // The start position and index are set before OnCardSelected, so that they are ready when the
  // panel opens; an open panel is left alone here.
  if (panel && !panel->IsActive() && mainMenuController->cardList) {
    if (const Ref<CardSlot> from = mainMenuController->cardList->GetCardSlot(slot)) {
      SelectedCardManagePanel::popPos = from->node();
    }
    panel->selectedCardIndex = slot;
  }
  mainMenuController->OnCardSelected(cardViewer->ci, false);
}

void CardSlot::OnWake() {
  cardViewr = Instantiate(cardTemplate, node());
  controller = cardViewr->node().Add<MenuCardController>();
  ClientUtil::SetLayerRecursive(cardViewr, node().Layer());
  cardViewr->SetCardInputable(false);
  ClientUtil::InitTransform(cardViewr);
}

void CardSlot::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnNewCardListChanged, &CardSlot::UpdateNewBlinker);
  // The new cards may have changed while the slot was disabled and not listening, so the mark is
  // brought up to date at once.
  UpdateNewBlinker();
}

void CardSlot::ApplyCards(OwnedCards cs) {
  cardInfos = std::move(cs);
  UpdateNewBlinker();
  // The list must hold at least one card by now, since its first one becomes the face.
  cardViewr->ci = cardInfos.at(0);
  cardViewr->UpdateInfo(false);
  count->SetActive(cardInfos.size() > 1);
  count->SetText(ToText(cardInfos.size()));
}

void CardSlot::UpdateNewBlinker() {
  if (!blinker) {
    return;
  }
  const std::vector<int>& fresh = Hub().newCardList;
  blinker->SetActive(
      std::ranges::any_of(cardInfos, [&](const auto& card) { return Contains(fresh, card->ID); }));
}

void CardSlot::UpdateInfo() {
  for (const Ref<MenuCardViewer>& face : node().GetAllInChildren<MenuCardViewer>()) {
    face->UpdateInfo(false);
  }
}

void CardSlot::Hide() {
  cardViewr->SetActive(false);
}

void CardSlot::Show() {
  cardViewr->SetActive(true);
}

void CardSlot::OnClick() {
  const Ref<MainMenuController> menu = MainMenuController::obj;
  if (!menu || cardInfos.empty()) {
    return;
  }
  menu->SlotSelected(this);
  controller->OnClick();
}

void CardList::OnWake() {
  SpinMenuUI::OnWake();
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->cardList = this;
    menu->cardDeckSelector = presetSelector;
    menu->RegisterSubMenu(MainMenuController::MenuType::CardList, this);
  }
}

void CardList::OnStart() {
  CreateCardList();
  SpinMenuUI::OnStart();
}

void CardList::OnOpen() {
  SpinMenuUI::OnOpen();
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->CardListOpened();
  }
  UserActionAnalyzer::Instance()->OnFirstDayEvent("OpenCardListAtWill");
  if (!Hub().newCardList.empty()) {
    UpdateCardList(Hub().user);
  }
  // The name lets ReleaseLoops stop the wait, so a list closed before it has faded in cannot hold
  // the loops afterwards.
  StartRoutine(HoldLoopsOnceShown(), "HoldLoops");
}

// Once the list has faded in, its shade covers the menu, whose glows stand still under it.
Routine CardList::HoldLoopsOnceShown() {
  const Ref<UiElement> shown = mainObj->Get<UiElement>();
  co_await Until([shown] { return !shown || shown->Alpha() >= 1; });
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->HoldLoopsUnderPages(true);
  }
}

// They move again as the list starts to fade out.
void CardList::ReleaseLoops() {
  // The wait is stopped first, or it could still end later and hold the loops again. CheckClose,
  // OnClose and OnDisabled all come here, so this may run more than once for one closing.
  StopRoutine("HoldLoops");
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->HoldLoopsUnderPages(false);
  }
}

Routine CardList::CheckClose() {
  ReleaseLoops();
  co_await SpinMenuUI::CheckClose();
}

void CardList::OnClose() {
  ReleaseLoops();
  SpinMenuUI::OnClose();
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->CardListClosed();
  }
}

void CardList::OnDisabled() {
  ReleaseLoops();
  SpinMenuUI::OnDisabled();
}

void CardList::CreateCardList() {
  if (std::exchange(created, true)) {
    return;
  }
  const int slots = static_cast<int>(Hub().user.CurrentStartingCards().size());
  for (int k = 0; k < slots; ++k) {
    const Ref<CardSlot> slot = Instantiate(cardSlotTemplate, GridOf(k));
    slot->node().SetName(fmt::format("Slot{}", k));
    slot->index = k;
    slotMap[k] = slot;
    ClientUtil::InitTransform(slot);
    if (swipeChecker) {
      slot->node().Add<MessagePasser>()->target = swipeChecker;
    }
  }
  for (const Ref<Grid>& grid : {cardGrid, cardGrid1, cardGrid2}) {
    grid->Reposition();
  }
  if (!Hub().user.allCards.empty()) {
    UpdateCardList(Hub().user);
  }
}

// Slots of Knights, Warriors and Thieves go to the first page, then the Magic and Faith ones.
Ref<Grid> CardList::GridOf(int slot) const {
  // Taking nine jobs, three to a category, slot 13 has job 4 and goes to the second page, while
  // slot 18 has job 0 and goes to the first.
  const int job = slot % kJobCount;
  return job < kJobsPerCategory ? cardGrid : job < 2 * kJobsPerCategory ? cardGrid1 : cardGrid2;
}

void CardList::UpdateCardList(const UserInfo& user) {
  Hub().user.DeriveWildCards();
  const int slots = static_cast<int>(user.CurrentStartingCards().size());
  for (const auto& [k, slot] : slotMap) {
    // The slots were made for the deck size of that moment. If the deck now has 24 cards, slots 24
    // to 26 are passed over and keep what they show.
    if (k < slots) {
      slot->ApplyCards(user.GetCardInfoByIndex(k));
    }
  }
  ShowLevelUps();
}

void CardList::ShowLevelUps() {
  for (const int cardID : Hub().userInfoInternal.mLevelUpCardList) {
    const Ref<MenuCardViewer> face = GetCardByID(cardID);
    // A face that already carries the effect is passed over, so repeated updates do not stack it.
    // The id stays in the list until the spinner turns away from the card's page.
    if (face && !face->node().GetInChildren<LevelUpEffect>()) {
      const Ref<Node> effect = Instantiate(levelUpEffectTemplate, face->node());
      effect->Add<LevelUpEffect>();
      ClientUtil::InitTransform(effect);
    }
  }
}

Ref<CardSlot> CardList::GetCardSlot(int cardIndex) {
  CreateCardList();
  // Looks up with find, since operator[] would add an empty slot under an unknown index, which
  // UpdateCardList would then try to fill.
  const auto found = slotMap.find(cardIndex);
  return found == slotMap.end() ? nullptr : found->second;
}

Ref<MenuCardViewer> CardList::GetCardByID(int cardID) const {
  for (const auto& [k, slot] : slotMap) {
    const Ref<MenuCardViewer>& face = slot->cardViewr;
    // A face switched off by Hide does not count, even though its slot still holds the card.
    if (face && face->IsActive() && face->ci && face->ci->ID == cardID) {
      return face;
    }
  }
  return nullptr;
}

void CardList::ShowPage(const CardInfo& ci) {
  switch (ci.jobCatagory()) {
    case JobCategory::Magic:
      ShowMagic();
      break;
    case JobCategory::Faith:
      ShowFaith();
      break;
    default:
      ShowSword();
  }
}

void CardList::ShowSword() {
  SetPage(0);
}

void CardList::ShowMagic() {
  SetPage(1);
}

void CardList::ShowFaith() {
  SetPage(2);
}

void CardList::ShowCardBook() {
  LoadScene("CardBook", LoadMode::Additive);
}

void CardList::SetPage(int page) {
  // With false the page turns over several frames and with its sound; asking for the page already
  // chosen does nothing.
  spinner->Get<CardListSpinner>()->SetPage(page, false);
}

}  // namespace orvalen
