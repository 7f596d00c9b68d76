/*
 * Shows how many cards the held pieces make and asks the server to make one. The panel hands over
 * a card through Apply, which stores it with the panel and hides the whole counter unless it is a
 * card of pieces. SummonByPiece sends the stored card's master ID, and OnSummoned gives the
 * remaining count back to the panel and the reply to the main menu.
 */
#include "cards/manage/card_piece_info.h"

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "backend/game_server.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "data/card_pieces.h"
#include "data/player/card_info.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(CardPieceInfo, FIELD(summonBtn), FIELD(summonCount), FIELD(summonBadge),
          FIELD(summonBlink), OPTIONAL(pieces), HANDLER(SummonByPiece));

void CardPieceInfo::Apply(std::shared_ptr<CardInfo> card, Ref<SelectedCardManagePanel> panel) {
  ci = std::move(card);
  owner = std::move(panel);
  const bool ofPieces = ci->IsPieceCard();
  SetActive(ofPieces);
  if (!ofPieces) {
    return;
  }
  // A card whose row asks for no pieces makes nothing, and says so, rather than dividing by it.
  const int summons = CardPieces::Summons(ci->PieceCount, ci->MasterCardID);
  // The button, the blink and the badge hang on the same count, so they go on and off together.
  summonBtn->SetEnabled(summons > 0);
  summonBlink->SetActive(summons > 0);
  // The badge counts the cards that the pieces make, and a badge never shows a zero.
  summonBadge->SetActive(summons > 0);
  summonCount->SetText(ToText(summons));
  if (pieces) {
    pieces->SetText(Format("{0:N0} / {1:N0}", ci->PieceCount, ci->GetMasterCard().PieceCount));
  }
}

void CardPieceInfo::SummonByPiece() {
  // Before the first Apply there is no card to ask for.
  if (!ci) {
    return;
  }
  GameServer::Instance()->CallCloudFunc("SummonCardByPiece", KeepAlive(&CardPieceInfo::OnSummoned),
                                        {{"MasterCardID", ci->MasterCardID}});
}

void CardPieceInfo::OnSummoned(bool success, const Dict& reply) {
  if (!success) {
    // A failure without an error number passes silently, as there is no text to look up.
    if (reply.Contains("ErrNo")) {
      Hub().ShowPopUpBox(ClientUtil::GetLocalStr(reply["ErrNo"].ToString()));
    }
    return;
  }
  // The count is taken from the reply, not worked out here, and reaches the panel before the menu
  // handles the new card.
  if (const Value* left = reply.Find("PieceCount"); left && owner) {
    owner->UpdatePieceCount(ParseInt(left->ToString()));
  }
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->OnNewCardAck(success, reply);
  }
}

}  // namespace orvalen
