// What the buttons around the card panel's big card do.

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "cards/collection/craftable_card_preview.h"
#include "cards/collection/relative_card_popup.h"
#include "cards/deck/card_list.h"
#include "cards/manage/card_piece_info.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "data/tables/shop_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/motion/tweener.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "shop/gacha/card_gacha_get_view.h"

namespace orvalen {

namespace {

constexpr float kCraftToastY = 100;

// A card at its level cap shows the way to evolve a little before its bar is full.
constexpr int kEvolveEarly = 2;

// At the last grade's highest level a card has nothing left to gain.
bool FullyGrown(const CardInfo& c) {
  return c.Level >= c.GetMasterCard().MaxLv;
}

bool ReadyToEvolve(const CardInfo& c) {
  const int cap = c.maxLevel();
  return !FullyGrown(c) &&
         (c.Level > cap || (c.Level == cap && c.CurrentExp >= c.GetReqExp(cap) - kEvolveEarly));
}

void ShowIf(const NodeArg& node, bool shown) {
  if (node) {
    node->SetActive(shown);
  }
}

}  // namespace

void SelectedCardManagePanel::UpdateCardInfoBtns() {
  const std::shared_ptr<CardInfo> c = SelectedCard();
  const bool crafted = c->ID == -2;
  const bool ready = ReadyToEvolve(*c);
  const bool own = Hub().user.IsMyCard(*c);
  const bool grown = own && !crafted && FullyGrown(*c);
  // Only the player's own cards can be fed or evolved, and a grown one neither.
  ShowIf(evolveGroup, ready && !crafted && own);
  ShowIf(enchantGroup, !ready && !crafted && !grown && own);
  ShowIf(grownMark, grown);
  if (evolveBtn) {
    ShowIf(evolveBtn->node(), own);
  }
  if (bonusLabel) {
    bonusLabel->SetText("");
  }
  const bool member = !crafted && IsStartingMember(c->ID);
  // Only the main menu's own-card panel edits a deck slot.
  ShowIf(startingMemberBtn, !crafted && !member && own && EditsSlot());
  ShowIf(startingMemberUsing, member);
  ShowIf(showCardManagePanel, own);
  // Only the player's own card can stand for them, and the one that does says so.
  MarkRepresentCard(own ? Hub().user.RepresentCardID : kNoCard);
  if (own && IsOnMainMenu()) {
    double bonus = 1;
    for (const EnchantEvent& event : Hub().GetCurrEvent()) {
      if (event.Action == "Enchant" && event.IsSuitable(*c)) {
        bonus *= event.Ratio;
      }
    }
    if (bonus > 1 && bonusLabel) {
      bonusLabel->SetText(fmt::format("[00FCFFFF]{}[-]", ToText(bonus - 1, "+0%")));
    }
  }
  LockFaceButtons(!(own && IsOnMainMenu()) && showCardManagePanel);
  if (evolveBtn) {
    evolveBtn->SetEnabled(c->Level < c->GetMasterCard().MaxLv);
  }
  // A card that is not the player's yet can be made of gems, where its design allows, from any
  // panel over the main menu (the card book's among them).
  const bool craftable = crafted && c->GetMasterCard().Craftable && MainMenuController::obj;
  if (craftBtn) {
    ShowIf(craftBtn->node(), craftable);
  }
  if (craftPreview) {
    craftPreview->SetActive(craftable);
    if (craftable) {
      craftPreview->Apply(*c);
    }
  }
  ShowIf(mycardInfo, !crafted);
  if (cardPieceInfo) {
    cardPieceInfo->Apply(c, this);
  }
}

// A card that is not the player's own, seen from elsewhere, can only be looked at.
void SelectedCardManagePanel::LockFaceButtons(bool locked) {
  if (!locked) {
    return;
  }
  for (const Ref<Button>& button : selectedCardView->node().GetAllInChildren<Button>()) {
    if (!button->node().IsWithin(*showCardManagePanel)) {
      button->SetEnabled(false);
    }
  }
}

void SelectedCardManagePanel::SetStartingMember() {
  if (SetStartingMember_(SelectedCard()->ID) && currentCardView) {
    currentCardView->PlayAnimation("skill", false);
  }
}

bool SelectedCardManagePanel::SetStartingMember_(int id) {
  UserInfo& user = Hub().user;
  // A card that is not owned, or that the slot cannot hold, would have the server turn down every
  // preset at once with the next call.
  if (!EditsSlot() || std::ranges::count(user.allCards, id, &CardInfo::ID) == 0) {
    return false;
  }
  const std::shared_ptr<CardInfo> incoming = user.GetCardInfo(id);
  if (!incoming->FitsSlot(selectedCardIndex)) {
    return false;
  }
  const std::vector<int> starting = user.CurrentStartingCards();
  const int old = starting.at(selectedCardIndex);
  const Ref<MenuCardViewer> oldCard = ActiveStripCardShowing(old);
  Hub().SetStartingMember(id, selectedCardIndex);
  SetupLeaderCard();
  UpdateSelectedCard(incoming);
  if (oldCard && oldCard->ci && oldCard->ci->GetMasterCard().IsWildCard()) {
    oldCard->UpdateInfo(false);
    oldCard->PauseAnimation();
  }
  return true;
}

bool SelectedCardManagePanel::SetStartingMemberByID(int id) {
  return ActiveStripCardShowing(id) && SetStartingMember_(id);
}

void SelectedCardManagePanel::SetupLeaderCard() {
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    if (!card->ci || !card->startingMemberMark) {
      continue;
    }
    const bool member = IsStartingMember(card->ci->ID);
    if (card->startingMemberMark->IsActiveSelf() == member) {
      continue;
    }
    card->startingMemberMark->SetActive(member && !simpleCardViewer);
    if (member) {
      if (const Ref<ScaleTweener> pop = card->frontSide->Get<ScaleTweener>()) {
        pop->Restart();
      }
    }
  }
}

void SelectedCardManagePanel::SetRepCard() {
  const std::shared_ptr<CardInfo> card = SelectedCard();
  const MasterCard& master = card->GetMasterCard();
  if (master.IsWildCard()) {
    Hub().Toast(ClientUtil::GetLocalStr("WILDCARD_CANNOT_BE_REP_CARD"));
    return;
  }
  // The title shows this card's character from now on, once the server has taken it.
  GameServer::Instance()->SetRepresentCard(
      card->ID, [id = card->ID, img = master.Img, scale = master.ImageScale,
                 mark = IfAlive(&SelectedCardManagePanel::MarkRepresentCard)](bool success,
                                                                              const Dict&) mutable {
        if (success) {
          Preferences::SetString("TitleCharacter", img);
          Preferences::SetFloat("TitleCharacterScale", scale);
          // The player's record takes the new card only after this handler.
          mark(id);
        }
      });
  if (currentCardView) {
    currentCardView->PlayAnimation("skill", false);
  }
}

void SelectedCardManagePanel::MarkRepresentCard(int representID) {
  const bool shown = representID != kNoCard && SelectedCard()->ID == representID;
  ShowIf(repCardBtn, representID != kNoCard && !shown);
  ShowIf(repCardUsing, shown);
}

void SelectedCardManagePanel::MakeSelectedCard() {
  const std::shared_ptr<CardInfo> card = SelectedCard();
  if (card->ID != -2) {
    return;
  }
  const MasterCard& master = card->GetMasterCard();
  if (!Prices::CanCraft(Hub().user, master)) {
    Hub().Toast(ClientUtil::GetLocalStr("NOT_ENOUGH_MATERIAL_FOR_CRAFTING"), kCraftToastY, {}, 1);
    return;
  }
  // The server takes the gems, and answers with the card, which the reveal then shows.
  GameServer::Instance()->CraftCard(master.ID, KeepAlive(&SelectedCardManagePanel::OnCraftAck));
}

void SelectedCardManagePanel::OnCraftAck(bool success, const Dict& data) {
  if (MainMenuController::obj) {
    MainMenuController::obj->OnNewCardAck(success, data);
  }
}

void SelectedCardManagePanel::OnCraftBtn() {
  ShowIf(craftModeBtn, false);
  ShowIf(myCardModeBtn, false);
}

void SelectedCardManagePanel::ShowRelativeCards() {
  if (const Ref<RelativeCardPopup>& popup = Hub().relativeCardPopup) {
    popup->Open(SelectedCard()->GetMasterCard(), this);
  }
}

void SelectedCardManagePanel::ShowCardManagePanel() {
  if (!MainMenuController::obj) {
    return;
  }
  // In a reveal, the reveal closes first and then hands the card to the card list.
  if (const Ref<CardGachaGetView> reveal = CardGachaGetView::obj) {
    openClose->Close();
    reveal->ShowCardManagePanel(SelectedCard());
    return;
  }
  openClose->onDidClose.Subscribe(this, &SelectedCardManagePanel::AfterManageClose);
  openClose->Close();
}

void SelectedCardManagePanel::AfterManageClose() {
  openClose->onDidClose.Unsubscribe(this, &SelectedCardManagePanel::AfterManageClose);
  ShowStartingMember();
}

void SelectedCardManagePanel::ShowStartingMember() {
  if (!mainMenuCtrl || !mainMenuCtrl->cardList) {
    return;
  }
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    if (InStrip(*card) && card->ci && card->startingMemberMark &&
        card->startingMemberMark->IsActiveSelf()) {
      if (const Ref<CardSlot> slot = mainMenuCtrl->cardList->GetCardSlot(card->ci->cardIndex)) {
        slot->Show();
      }
      return;
    }
  }
}

void SelectedCardManagePanel::UpdatePieceCount(int pieceCount) {
  const std::shared_ptr<CardInfo> card = SelectedCard();
  card->PieceCount = pieceCount;
  UpdateSelectedCard(card);
  for (const Ref<MenuCardViewer>& strip : cardBuffer) {
    if (InStrip(*strip) && strip->ci && strip->ci->MasterCardID == card->MasterCardID) {
      strip->UpdateInfo(false);
      break;
    }
  }
}

}  // namespace orvalen
