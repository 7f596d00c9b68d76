/*
 * Lists the enabled runes of the master table in a scrolling grid, narrowed by tier, type and
 * level band. A changed filter makes Filtering rebuild masterRunes, and the grid's callback then
 * draws each entry by its index in that list. While the book is open it hides parts of the screens
 * behind it, and brings them back when it is destroyed.
 */
#include "cards/views/rune_book.h"

#include "app/menu/main_menu_controller.h"
#include "cards/runes/rune_menu.h"
#include "cards/views/rune_img.h"
#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/scroll_view.h"
#include "social/account/account_info_bar.h"

namespace orvalen {

COMPONENT(RuneInfoForRuneBook, FIELD(runeImg), FIELD(unknown), FIELD(runeType), FIELD(reqLv),
          FIELD(ability), FIELD(state));
COMPONENT(RuneBook, FIELD(allRune), FIELD(myRune), FIELD(grid), FIELD(scrollView), FIELD(empty),
          HANDLER(FilterChanged_Tier), HANDLER(FilterChanged_Type), HANDLER(FilterChanged_Level));

void RuneInfoForRuneBook::Apply(const MasterRune& mr) const {
  const auto sample = std::make_shared<RuneInfo>();
  sample->MasterID = mr.ID;
  sample->Position = -1;
  runeImg->SetRune(sample);
  runeType->SetKey(fmt::format("FILTER_RUNE_TYPE_{}", mr.Type));
  reqLv->SetText(std::to_string(mr.ReqLv));
  ability->SetText(mr.GetDesc());
  const bool known = CurrentPlayer().CheckRuneHistory(mr.ID);
  unknown->SetActive(!known);
  // Must follow SetRune, which switches the symbol on for any rune it is given and would reveal an
  // unknown one.
  runeImg->rune->SetActive(known);
  using ClientUtil::GetLocalStr;
  state->SetText(Format(GetLocalStr(known ? "RUNE_BOOK_STATE_FOUND" : "RUNE_BOOK_STATE_UNKNOWN"),
                        GameContext::Current().GetTierColorHTML(mr.Tier),
                        GetLocalStr(fmt::format("CARD_TIER_{}", mr.Tier))));
}

void RuneBook::OnStart() {
  Cover(true);
  Filtering();
  // The totals count enabled rows whatever the filters say, so they are worked out once here and
  // not in Filtering.
  int all = 0;
  int mine = 0;
  for (const MasterRune& row : MasterTable::Instance().MasterRune) {
    all += row.Enabled ? 1 : 0;
    mine += row.Enabled && CurrentPlayer().CheckRuneHistory(row.ID) ? 1 : 0;
  }
  allRune->SetText(std::to_string(all));
  myRune->SetText(std::to_string(mine));
}

// The rune menu's drag hint, the glow of the board shown and the account bar would show through.
void RuneBook::Cover(bool open) const {
  // This also runs on destruction, when the other screens may be gone already, so each link is
  // tested.
  if (const Ref<RuneMenu> menu = RuneMenuComponent::mom) {
    if (menu->dragGuide2) {
      menu->dragGuide2->SetActive(!open);
    }
    const Ref<RunePanel> page = menu->GetCurrRunePanel();
    if (page && page->runeFullEquipEff) {
      page->runeFullEquipEff->SetActive(!open);
    }
  }
  if (const Ref<MainMenuController> main = MainMenuController::obj; main && main->accountInfo) {
    main->accountInfo->SetActive(!open);
  }
}

bool RuneBook::Suitable(const MasterRune& mr) const {
  constexpr int kBand = 10;
  // The lower bound is left out and the upper one kept: filter 1 takes 11 to 20. A rune with a
  // ReqLv of 0 falls in no band from 0 up and appears only without a level filter.
  const bool inBand = kBand * filter_level < mr.ReqLv && mr.ReqLv <= kBand * (filter_level + 1);
  return (filter_tier == kAny || filter_tier == mr.Tier) &&
         (filter_type == kAny || filter_type == mr.Type) && (filter_level == kAny || inBand);
}

void RuneBook::Filtering() {
  masterRunes.clear();
  for (const MasterRune& row : MasterTable::Instance().MasterRune) {
    if (row.Enabled && Suitable(row)) {
      masterRunes.push_back(row);
    }
  }
  empty->SetActive(masterRunes.empty());
  const int count = static_cast<int>(masterRunes.size());
  // Init binds the callback once; later calls only change the length. The callback reads
  // masterRunes through this object, so the list has to be rebuilt before the grid is told.
  if (std::exchange(first, false)) {
    grid->Init(count, IfAlive([this](Node& entry, int index) {
                 entry.Get<RuneInfoForRuneBook>()->Apply(masterRunes.at(index));
               }));
  } else {
    grid->UpdateLength(count);
    scrollView->ResetPosition();
  }
}

void RuneBook::ChangeFilter(int& filter, int value) {
  // Stores the value and compares the old one, so choosing the same filter again keeps the scroll
  // position.
  if (std::exchange(filter, value) != value) {
    Filtering();
  }
}

}  // namespace orvalen
