/*
 * Shows the enabled cards of the master table as a filtered grid, with the player's share of them.
 * Filtering turns the table into masterCards, the grid asks FillTile for each tile by its index
 * there, and a click on a tile comes back through its BookCardController to ShowCardInfo, which
 * opens the panel. While the book is enabled it also moves the back button and hides part of the
 * account bar, and it undoes both on closing.
 */
#include "cards/collection/card_book.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/back_btn.h"
#include "app/ui/popup_manager.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "data/card_types.h"
#include "data/player/card_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/card_attribute.h"
#include "foundations/widgets/combo_box.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/core/reflect.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/scroll_view.h"
#include "social/account/account_info_bar.h"

namespace orvalen {

COMPONENT(BookCardController, FIELD(viewer), HANDLER(OnClick));
COMPONENT(CardBook, FIELD(backBtnY), FIELD(scmp), FIELD(allCard), FIELD(myCard), FIELD(grid),
          FIELD(scrollView), FIELD(comboBoxes), FIELD(empty), HANDLER(FilterChanged_Tier),
          HANDLER(FilterChanged_Atb), HANDLER(FilterChanged_Job), HANDLER(Empty));

namespace {

// A filter of a job class or above lets every card through that fits more than one job.
constexpr int kFirstClassFilter = static_cast<int>(Job::Sword);
// Dims the level on cards the player does not own.
constexpr Color kNeverOwnedLevel = {0.55f, 0.55f, 0.6f, 1};

}  // namespace

void BookCardController::OnClick() {
  if (cardBook && viewer) {
    cardBook->ShowCardInfo(*viewer);
  }
}

// The book covers the account bar's rows, which would otherwise show through at its top.
void CardBook::ShowAccountBar(bool shown) {
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && menu->accountInfo) {
    for (const Ref<Node>& part : {menu->accountInfo->basicInfo, menu->accountInfo->extra1}) {
      if (part) {
        part->SetActive(shown);
      }
    }
  }
}

void CardBook::OnEnabled() {
  // A backBtnY of 0 means that the button stays where it is.
  if (const Ref<BackBtn>& back = PopupManager::Instance()->backBtn; back && backBtnY != 0) {
    back->SetAnchorYNow(backBtnY);
  }
  ShowAccountBar(false);
}

void CardBook::OnDisabled() {
  // When the program quits there is no menu to go back to, so nothing is restored.
  if (World::Current().IsQuitting()) {
    return;
  }
  ShowAccountBar(true);
  const Ref<BackBtn>& back = PopupManager::Instance()->backBtn;
  // Tests backBtnY as OnEnabled does, so the button is only put back if the book may have moved
  // it.
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && back && backBtnY != 0) {
    back->SetAnchorYNow(menu->backBtnOriginalY);
  }
}

void CardBook::OnStart() {
  Filtering();
  int all = 0;
  int mine = 0;
  for (const MasterCard& row : MasterTable::Instance().MasterCard) {
    // Both totals cover the enabled cards of the whole table and do not follow the filters.
    all += row.isEnabled ? 1 : 0;
    mine += row.isEnabled && Hub().user.OwnsMasterCard(row.ID) ? 1 : 0;
  }
  allCard->SetText(ToText(all));
  myCard->SetText(ToText(mine));
}

bool CardBook::Suitable(const MasterCard& mc) const {
  if (filter_tier != kAny && filter_tier != mc.Tier) {
    return false;
  }
  // The table holds elements and jobs as text while the filters are enum numbers, so they are
  // compared through the enumerator's name.
  if (filter_atb != kAny && EnumName(static_cast<CardAttribute>(filter_atb)) != mc.Element) {
    return false;
  }
  // With the filter at Job::Sword, a card passes if its job is named Sword or if it is a job wild
  // card. Below that value only the name counts.
  return filter_job == kAny || EnumName(static_cast<Job>(filter_job)) == mc.Job ||
         (filter_job >= kFirstClassFilter && mc.IsJobWildCard());
}

void CardBook::Filtering() {
  masterCards.clear();
  for (const MasterCard& row : MasterTable::Instance().MasterCard) {
    if (row.isEnabled && Suitable(row)) {
      masterCards.push_back(row);
    }
  }
  // Cards with equal Sort values stay in table order.
  std::ranges::stable_sort(masterCards, {}, &MasterCard::Sort);
  empty->SetActive(masterCards.empty());
  const int count = static_cast<int>(masterCards.size());
  // The grid is initialised once, with the callback that fills its tiles. Later calls only change
  // its length and scroll back to the top, as the old position belonged to another list.
  if (std::exchange(first, false)) {
    grid->Init(count, IfAlive(&CardBook::FillTile));
  } else {
    grid->UpdateLength(count);
    scrollView->ResetPosition();
  }
}

namespace {

// A card never had that can be made of gems is one the panel offers to make.
int BookCardID(const MasterCard& row, bool owned) {
  // The id tells the panel which of three cases it has: owned, not owned but craftable, or
  // neither.
  if (owned) {
    return CardInfo::kBookCardID;
  }
  return row.Craftable ? CardInfo::kCraftableID : CardInfo::kNotOwnedID;
}

}  // namespace

// Every card at its highest grade and level. Its id is none of the player's cards, so that the
// panel shows it as a card to look at and nothing more.
void CardBook::FillTile(Node& tile, int index) {
  // The index counts within the filtered list, so masterCards has to stay the list whose length
  // the grid was last given.
  const MasterCard& row = masterCards.at(index);
  const Ref<BookCardController> controller = tile.Get<BookCardController>();
  controller->cardBook = this;
  MenuCardViewer& viewer = *controller->viewer;
  const bool owned = Hub().user.OwnsMasterCard(row.ID);
  viewer.ci = CardInfo::CreateMockCardInfo(BookCardID(row, owned), row.ID, -1, -1, true);
  if (viewer.level) {
    // Tiles are filled again for other cards, so both the gradient and the colour are set in
    // either case.
    viewer.level->gradient = owned;
    viewer.level->SetColor(owned ? Color::White() : kNeverOwnedLevel);
  }
  viewer.UpdateInfo(false);
}

void CardBook::ChangeFilter(int& filter, int value) {
  // The exchange returns the former value, so choosing the same entry again neither rebuilds the
  // list nor loses the scroll position.
  if (std::exchange(filter, value) != value) {
    Filtering();
  }
}

void CardBook::ShowCardInfo(const MenuCardViewer& cv) {
  // While the panel is open, further clicks on tiles are ignored.
  if (scmp->IsActive() || !cv.ci) {
    return;
  }
  for (const Ref<ComboBox>& box : comboBoxes) {
    box->Close();
  }
  // Set before Open, so that the panel has the clicked tile at hand when it opens.
  SelectedCardManagePanel::popPos = cv.node();
  // The list holds this one card, not the rest of the book.
  scmp->Open(cv.ci, {cv.ci}, true);
}

}  // namespace orvalen
