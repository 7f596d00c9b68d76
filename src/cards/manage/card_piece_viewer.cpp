/*
 * Turns the player's stacks of pieces into stand-alone cards and shows them in a card panel.
 * Enabling the viewer builds the list and opens the panel on its first card, or closes the popup
 * at once if there is none. When the panel has closed, the viewer's own popup closes after it.
 */
#include "cards/manage/card_piece_viewer.h"

#include "app/hub/game_manager.h"
#include "app/ui/back_btn.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "data/tables/master_table.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(CardPieceViewer, FIELD(backBtnY), FIELD(scmp), FIELD(popPos), FIELD(pc));

std::vector<std::shared_ptr<CardInfo>> CardPieceViewer::DisplayCards(const UserInfo& user) {
  std::vector<std::shared_ptr<CardInfo>> cards;
  for (int place = 0; place < std::ssize(user.CardPieces); ++place) {
    const UserCardPiece& stack = user.CardPieces[place];
    if (stack.Count <= 0 || !MasterTable::Instance().MasterCard.Has(stack.MasterCardID)) {
      continue;
    }
    // The ID comes from the place in the full list, skipped stacks included: place 2 gives -10002
    // even if place 1 is empty. IDs therefore stay distinct within one list.
    const std::shared_ptr<CardInfo> card = CardInfo::CreateMockCardInfo(
        CardInfo::kFirstPieceCardID - place, stack.MasterCardID, -1, -1, true);
    card->PieceCount = stack.Count;
    cards.push_back(card);
  }
  return cards;
}

void CardPieceViewer::OnEnabled() {
  if (const Ref<BackBtn>& back = PopupManager::Instance()->backBtn; back && backBtnY != 0) {
    back->SetAnchorYNow(backBtnY);
  }
  const std::vector<std::shared_ptr<CardInfo>> cards = DisplayCards(Hub().user);
  if (cards.empty()) {
    pc->Close();
    return;
  }
  // popPos is shared by all panels, so it is set before the panel opens.
  SelectedCardManagePanel::popPos = popPos;
  scmp->openClose->onDidClose.Subscribe(this, &CardPieceViewer::AfterPanelClosed);
  scmp->Open(cards.front(), cards, true);
  scmp->UpdateCardInfoBtns();
}

void CardPieceViewer::OnDisabled() {
  // The panel may be gone before the viewer is disabled.
  if (scmp && scmp->openClose) {
    scmp->openClose->onDidClose.Unsubscribe(this, &CardPieceViewer::AfterPanelClosed);
  }
}

// Without its panel the viewer shows nothing.
void CardPieceViewer::AfterPanelClosed() {
  pc->Close();
}

}  // namespace orvalen
