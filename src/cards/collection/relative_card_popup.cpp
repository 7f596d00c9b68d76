/*
 * Lists the cards that share a type with a given one and lets the player put an owned one into the
 * deck. Opening the popup gathers the matching enabled rows, gives each an element and sizes the
 * board to the rows. An element looks up the player's copy and settles its status text and use
 * button from it. It keeps its arguments, so that a change of the starting cards can run the same
 * step again. Using a card goes through the card panel first, and through the hub when the panel
 * does not take it.
 */
#include "cards/collection/relative_card_popup.h"

#include <algorithm>
#include <cmath>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/popup_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "data/player/card_info.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

COMPONENT(RelativeCardElt, FIELD(use), FIELD(status), FIELD(viewer), FIELD(tween), FIELD(tooltip),
          HANDLER(SetStartingMember));
COMPONENT(RelativeCardPopup, FIELD(title), FIELD(board), FIELD(innerBox), FIELD(grid),
          FIELD(scroll), FIELD(elementTemplate), FIELD(pc));
COMPONENT(RepCardBlockerCtrl, FIELD(blocker));

namespace {

constexpr Color kNotOwned = {0.6f, 0.6f, 0.64f, 1};
constexpr Color kInDeck = {0.55f, 0.86f, 0.45f, 1};

// The player's first copy of the card, if any.
std::shared_ptr<CardInfo> FirstOwned(int masterCardID) {
  const OwnedCards& cards = Hub().user.allCards;
  const auto owned = std::ranges::find(cards, masterCardID, &CardInfo::MasterCardID);
  return owned == cards.end() ? nullptr : *owned;
}

}  // namespace

void RelativeCardElt::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnStartingCardChanged, &RelativeCardElt::OnStartingCardChanged);
}

void RelativeCardElt::Apply(int masterCardID, Ref<SelectedCardManagePanel> panel,
                            TooltipBtn::horizon side) {
  masterCardID_ = masterCardID;
  scmp = std::move(panel);
  horizon = side;
  std::shared_ptr<CardInfo> card = FirstOwned(masterCardID);
  const MasterCard& row = MasterTable::Instance().MasterCard[masterCardID];
  if (!card) {
    card = CardInfo::CreateMockCardInfo(CardInfo::kNotOwnedID, masterCardID, 1, 0, false);
    status->SetText(ClientUtil::GetLocalStr("LABEL_NOT_HAVE"));
    status->SetColor(kNotOwned);
    use->SetActive(false);
  } else if (Contains(Hub().user.CurrentStartingCards(), card->ID)) {
    status->SetText(ClientUtil::GetLocalStr("MASTERY_PAGE_USING"));
    status->SetColor(kInDeck);
    use->SetActive(false);
  } else if (row.IsWildCard()) {
    // A wild card takes its slot by itself.
    status->SetText(ClientUtil::GetLocalStr("skillName196"));
    status->SetColor(Color::White());
    use->SetActive(false);
  } else {
    // Elements are reused, so the text of an earlier card has to be cleared here.
    status->SetText("");
    use->SetActive(true);
  }
  viewer->ci = card;
  viewer->UpdateInfo(false);
  tooltip->x = horizon;
  tooltip->Apply(row);
  if (row.IsWildCard()) {
    tooltip->TOOLTIP_STRING +=
        Format("\n\n[999999]{0}[-]", ClientUtil::GetLocalStr("HOW_TO_USE_WILD_CARD"));
  }
}

void RelativeCardElt::SetStartingMember() {
  const std::shared_ptr<CardInfo> card = viewer->ci;
  if (!card || card->IsMockCard) {
    return;
  }
  // The panel gets the first try; without one, or when it returns false, the hub makes the change
  // and the menu's slot is updated from here.
  if (!scmp || !scmp->SetStartingMemberByID(card->ID)) {
    Hub().SetStartingMember(card->ID, card->cardIndex);
    if (const Ref<MainMenuController> menu = MainMenuController::obj) {
      menu->UpdateCardSlot(card->cardIndex);
    }
  }
  tween->Restart();
}

void RelativeCardElt::OnStartingCardChanged(const UserInfo& /*user*/) {
  // The id is -1 until Apply has run, and then there is no card to look up.
  if (masterCardID_ >= 0) {
    Apply(masterCardID_, scmp, horizon);
  }
}

void RelativeCardPopup::OnWake() {
  elementTemplate->SetActive(false);
}

void RelativeCardPopup::Open(const MasterCard& mc, Ref<SelectedCardManagePanel> scmp) {
  SetActive(true);
  title->SetText(Format(ClientUtil::GetLocalStr("TITLE_RELATIVE_CARD"),
                        ClientUtil::GetLocalStr("CardType_" + mc.Type)));
  std::vector<int> family;
  for (const MasterCard& row : MasterTable::Instance().MasterCard) {
    if (row.isEnabled && row.Type == mc.Type) {
      family.push_back(row.ID);
    }
  }
  const int size = static_cast<int>(family.size());
  // Element i shows family member i, and a missing element is made on the way. With three or more
  // cards the side runs 2, 1, 0 across the columns, so i = 5 gives 2 - 2 = 0; one or two cards
  // open centred.
  for (int i = 0; i < size; ++i) {
    if (i == std::ssize(created)) {
      created.push_back(Instantiate(elementTemplate, grid->node()));
    }
    // The tooltips of the outer columns open towards the middle.
    const auto side =
        size < 3 ? TooltipBtn::horizon::center : static_cast<TooltipBtn::horizon>(2 - (i % 3));
    created[i]->SetActive(true);
    created[i]->Apply(family[i], scmp, side);
  }
  // Elements left over from a larger family are hidden, not destroyed, ready for a later opening.
  for (size_t i = family.size(); i < created.size(); ++i) {
    created[i]->SetActive(false);
  }
  grid->Reposition();
  FitRows(size);
  scroll->ResetPosition();
}

// The board grows with the rows, up to a few; beyond them the grid scrolls.
void RelativeCardPopup::FitRows(int cards) {
  // The heights are read once, before the first change; read again later, they would already
  // include the extra rows.
  if (oriBoardHeight < 0) {
    oriBoardHeight = static_cast<int>(board->Height());
    oriInnerBoxHeight = static_cast<int>(innerBox->Height());
  }
  const int perLine = std::max(grid->maxPerLine, 1);
  // Rounds up: 7 cards at 3 a line give (7 + 2) / 3 = 3 rows. An empty family still counts as one.
  const int rows = std::max(1, (cards + perLine - 1) / perLine);
  // The original heights already count one row, so only further ones add: 5 rows are cut to 3 and
  // add two cell heights, 240 for a cell of 120.
  const float extra =
      static_cast<float>(std::min(rows, kMostRowsShown) - 1) * std::floor(grid->cell.y);
  board->SetHeight(static_cast<float>(oriBoardHeight) + extra);
  innerBox->SetHeight(static_cast<float>(oriInnerBoxHeight) + extra);
}

void RepCardBlockerCtrl::OnEnabled() {
  blocker->SetActive(true);
}

void RepCardBlockerCtrl::OnDisabled() {
  blocker->SetActive(false);
}

}  // namespace orvalen
