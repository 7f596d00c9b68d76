/*
 * Lets the player spread mastery points over the rows of a page, and use, clear and buy pages.
 * Raises and the page in use are written straight into the shared player record and announced on
 * the station, which redraws the enabled pages. They also mark the page `modified`, and one
 * request takes all pages to the server when the menu closes or before a clear. Clearing and
 * buying wait for the server's reply instead. A page that is not owned has `pageIndex` -1 and is
 * found again by its laid-out number in `oriPageIndex`.
 */
#include "cards/mastery/mastery_menu.h"

#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "backend/game_server.h"
#include "cards/deck/card_list_spinner.h"
#include "cards/mastery/master_menu.h"
#include "cards/mastery/master_menu_item.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(CombinationMenu, FIELD(combinationItems), FIELD(selectedItem), FIELD(lockMenu),
          FIELD(objUse), FIELD(objUsing), FIELD(btnClear), FIELD(title), OPTIONAL(title2),
          FIELD(pageIndex), FIELD(skillPoint), FIELD(skillPointMax), FIELD(unlockPrice),
          FIELD(enchantParticles), OPTIONAL(menu), HANDLER(OnUpgrade), HANDLER(ClearCurrentPage),
          HANDLER(Use), HANDLER(UnlockMasteryPage));
COMPONENT(MasteryMenu, BASE(SpinMenuUI), HANDLER(OpenMasterSkills));

namespace {

constexpr float kToastY = 240;
constexpr char kPageKey[] = "CurrentPageIndex";

// The index of a row is cast to its kind, and the same index picks its level in a page. The rows
// must therefore stand in the order of `CombinationType`.
const MasterCardCombination* KindRow(int kind, int level) {
  return MasterTable::Instance().GetCombinationSkill(static_cast<CombinationType>(kind), level);
}

}  // namespace

void CombinationMenu::OnWake() {
  // `ShowLocked` overwrites `pageIndex` with -1, so the laid-out number is saved first; without it
  // a bought page could not be matched to its place.
  oriPageIndex = pageIndex;
  for (const Ref<MasterMenuItem>& row : combinationItems) {
    row->page = this;
  }
  if (!menu) {
    menu = node().GetInParents<MasteryMenu>();
  }
}

void CombinationMenu::OnStart() {
  if (Owned()) {
    Select(0);
  }
}

// Points spent before the page turned away still wait to be sent, so `modified` stays.
void CombinationMenu::OnEnabled() {
  OnMasteryDataUpdate();
  ListenWhileEnabled(RadioStation::OnMasteryDataUpdated, &CombinationMenu::OnMasteryDataUpdate);
}

// With three pages in the record, indexes 0 to 2 are owned, and both 3 and -1 are not.
bool CombinationMenu::Owned() const {
  return pageIndex >= 0 && pageIndex < std::ssize(Hub().user.MasteryPage);
}

void CombinationMenu::OnMasteryDataUpdate() {
  if (Owned()) {
    ShowOwned();
  } else {
    ShowLocked();
  }
  // This must follow the drawing above, which sets `locked` and may have changed `pageIndex` to
  // -1.
  objUsing->SetActive(pageIndex == Hub().user.MasteryPageIndex);
  objUse->SetActive(!objUsing->IsActiveSelf());
  lockMenu->SetActive(locked);
}

void CombinationMenu::ShowLocked() {
  const UserInfo& user = Hub().user;
  pageIndex = -1;
  title->SetText(ClientUtil::GetLocalStr("MASTERY_PAGE_NEW"));
  if (title2) {
    title2->SetText(title->Text());
  }
  locked = true;
  skillPoint->SetText(ToText(user.GetTotalMasteryStat()));
  skillPointMax->SetText(ToText(user.GetTotalMasteryStat()));
  // Without a price the earlier `unlockPriceVal` stays, and it is this stored figure that
  // `UnlockMasteryPage` uses.
  if (const std::optional<int> price = Prices::MasteryPage(user)) {
    unlockPriceVal = *price;
  }
  unlockPrice->SetText(ToText(unlockPriceVal, "N0"));
  // A locked page previews the kinds at level 0, with the first one marked and shown in the detail
  // row. The -1 keeps the points test out of it.
  for (int kind = 0; kind < std::ssize(combinationItems); ++kind) {
    combinationItems[kind]->ApplyMasterySkill(KindRow(kind, 0), -1);
    if (combinationItems[kind]->selected) {
      combinationItems[kind]->selected->SetActive(kind == 0);
    }
  }
  selectedItem->ApplyMasterySkill(KindRow(0, 0), -1);
  btnClear->SetEnabled(false);
}

void CombinationMenu::ShowOwned() {
  const UserInfo& user = Hub().user;
  const std::vector<int>& page = user.MasteryPage[pageIndex];
  for (int kind = 0; kind < std::ssize(combinationItems); ++kind) {
    // `at` throws if the page holds fewer levels than there are rows, so the two must have the
    // same length.
    const MasterCardCombination* row = KindRow(kind, page.at(kind));
    combinationItems[kind]->ApplyMasterySkill(row, pageIndex);
    // The detail row repeats the chosen kind and has to be redrawn along with it, or it would keep
    // the level from before a raise.
    if (kind == selectedItemIndex) {
      selectedItem->ApplyMasterySkill(row, pageIndex);
    }
  }
  const int used = UserInfo::MasteryPoints(page);
  // What is shown is the rest, not the sum spent: 5 used of 12 leaves 7.
  skillPoint->SetText(ToText(user.GetTotalMasteryStat() - used));
  skillPointMax->SetText(ToText(user.GetTotalMasteryStat()));
  locked = false;
  title->SetText(Format(ClientUtil::GetLocalStr("MASTERY_TITLE"), pageIndex + 1));
  if (title2) {
    title2->SetText(title->Text());
  }
  btnClear->SetEnabled(used > 0);
}

void CombinationMenu::Select(int index) {
  selectedItemIndex = index;
  for (int kind = 0; kind < std::ssize(combinationItems); ++kind) {
    if (combinationItems[kind]->selected) {
      combinationItems[kind]->selected->SetActive(kind == index);
    }
  }
  // A page that is not owned has no levels to read, so its kinds are shown at 0.
  const int level = Owned() ? Hub().user.MasteryPage[pageIndex].at(index) : 0;
  selectedItem->ApplyMasterySkill(KindRow(index, level), pageIndex);
}

void CombinationMenu::OnSelect(Ref<MasterMenuItem> mmi) {
  const auto found = std::ranges::find(combinationItems, mmi);
  // A row that is not in this list, or a press on a locked page, leaves the choice as it was.
  if (found == combinationItems.end() || locked) {
    return;
  }
  // The distance from the start is the row's index, and so its kind: the third row gives 2.
  Select(static_cast<int>(found - combinationItems.begin()));
  OnOff();
}

void CombinationMenu::OnOff() {
  for (const Ref<Node>& particle : particleInstances) {
    // A particle may be gone already, so each reference is tested. Clearing the list afterwards
    // keeps a second call from destroying the same ones again.
    if (particle) {
      particle->Destroy();
    }
  }
  particleInstances.clear();
}

// A locked page has no levels to raise, and no row chosen.
void CombinationMenu::OnUpgrade() {
  if (!Owned() || selectedItemIndex < 0) {
    return;
  }
  UserInfo& user = Hub().user;
  // A reference into the player's record, not a copy: the raise below takes effect there at once,
  // before the server hears of it.
  std::vector<int>& page = user.MasteryPage[pageIndex];
  // The limit is read from the detail row as last drawn, so that row must be kept up to date with
  // the record. A completed kind is tested separately, because its limit label is hidden.
  if (selectedItem->IsLimitShowing() ||
      MasterMenuItem::GetCurStatus(*KindRow(selectedItemIndex, page.at(selectedItemIndex))) ==
          MasterMenuItem::Status::Completed) {
    Hub().Toast(ClientUtil::GetLocalStr("LABEL_LEVEL_LIMITED"), kToastY, {}, 1);
  } else if (UserInfo::MasteryPoints(page) < user.GetTotalMasteryStat()) {
    // Raising kind 1 on a page with levels 2, 1, 0 makes them 2, 2, 0.
    ++page.at(selectedItemIndex);
    if (selectedItemIndex < std::ssize(enchantParticles) && selectedItem->imggg) {
      const Ref<Node> particle =
          Instantiate(enchantParticles[selectedItemIndex], selectedItem->imggg->node());
      ClientUtil::InitTransform(particle);
      particleInstances.push_back(particle);
    }
    // The signal brings `OnMasteryDataUpdate`, which redraws the rows, the detail row and the
    // points left from the raised level.
    RadioStation::MasteryDataUpdated();
    modified = true;
  } else {
    Hub().Toast(ClientUtil::GetLocalStr("SHORTAGE_MASTER_POINT"), kToastY, {}, 1);
  }
}

void CombinationMenu::ClearCurrentPage() {
  if (!Owned()) {
    return;
  }
  const int price = Prices::MasteryClear(Hub().user.MasteryPage[pageIndex]);
  // At a price of 0 the request ends here, without a question.
  if (price == 0) {
    return;
  }
  Hub().ShowYesNoPopUpBox(Format(ClientUtil::GetLocalStr("CONFIRM_MASTERY_CLEAR"), price),
                          IfAlive(&CombinationMenu::DoClearCurrentPage));
}

void CombinationMenu::DoClearCurrentPage() {
  // The question leaves time for the record to change, so ownership is tested again and the price
  // worked out afresh.
  if (!Owned()) {
    return;
  }
  UserInfo& user = Hub().user;
  if (!Hub().OnUsing(Prices::MasteryClear(user.MasteryPage[pageIndex]), "Gold")) {
    return;
  }
  // The clear's reply brings the server's page in use, so a choice still on the device goes first.
  if (menu) {
    menu->SendChangedPages();
  }
  GameServer::Instance()->ClearMasteryPage(pageIndex, user.MasteryPage,
                                           KeepAlive(&CombinationMenu::OnPageCleared));
}

void CombinationMenu::OnPageCleared(bool success, const Dict& data) {
  UserInfo& user = Hub().user;
  // The reply names the page that was cleared. A missing index becomes -1 and fails the range test
  // below, so no levels are wiped.
  const int cleared =
      data["ClearedMasteryPageIndex"].IsNull() ? -1 : data["ClearedMasteryPageIndex"].ToInt();
  if (success && data["ErrNo"].ToString() == "0" && cleared >= 0 &&
      cleared < std::ssize(user.MasteryPage)) {
    std::ranges::fill(user.MasteryPage[cleared], 0);
  }
  // The particles go and the pages are redrawn after a failed clear too.
  OnOff();
  RadioStation::MasteryDataUpdated();
}

void CombinationMenu::Use() {
  if (!Owned()) {
    return;
  }
  // The choice counts on the device at once; `modified` makes it go to the server with the next
  // `SendChangedPages`.
  Hub().user.MasteryPageIndex = pageIndex;
  Preferences::SetInt(kPageKey, pageIndex);
  RadioStation::MasteryDataUpdated();
  modified = true;
}

void CombinationMenu::UnlockMasteryPage() {
  // The balance is tested before the question, so a player who cannot pay is not asked to confirm.
  if (!Hub().OnUsing(unlockPriceVal, "Cash")) {
    return;
  }
  Hub().ShowYesNoPopUpBox(
      Format(ClientUtil::GetLocalStr("PAGE_BUY_CONFIRM"), unlockPriceVal,
             ClientUtil::GetLocalStr("Cash"), ClientUtil::GetLocalStr("LABEL_MASTERY_BOARD")),
      IfAlive(&CombinationMenu::AskToBuy));
}

void CombinationMenu::AskToBuy() {
  const UserInfo& user = Hub().user;
  // The purchase carries the pages and the page in use as they are on the device. `modified` is
  // left alone, so changed pages are still sent later.
  GameServer::Instance()->BuyNewMasteryPage(user.MasteryPage, user.MasteryPageIndex,
                                            KeepAlive(&CombinationMenu::OnUnlocked));
}

void CombinationMenu::OnUnlocked(bool success, const Dict& data) {
  if (!success || data["ErrNo"].ToString() != "0" || !menu) {
    return;
  }
  // The index comes from the reply, since this page's own `pageIndex` is -1 while it is locked.
  menu->Unlock(data["BoughtIndex"].ToInt());
}

// A page just bought has its first row chosen, as any owned page has when it first shows.
void CombinationMenu::Restore() {
  // The number must be back before `Select`, which reads the levels through it. `OnSelect` would
  // not do, as `locked` is still true until the redraw. The record must hold the page by now, or
  // `OnMasteryDataUpdate` locks it again.
  pageIndex = oriPageIndex;
  Select(0);
  OnMasteryDataUpdate();
}

void MasteryMenu::OnWake() {
  SpinMenuUI::OnWake();
  // Inactive pages are included, so that changes on a page out of view are also found and sent.
  masteryPages = node().GetAllInChildren<CombinationMenu>(Include::Inactive);
  if (const Ref<MainMenuController> main = MainMenuController::obj) {
    main->RegisterSubMenu(MainMenuController::MenuType::Mastery, this);
  }
}

void MasteryMenu::OnStart() {
  SpinMenuUI::OnStart();
  if (const Ref<CardListSpinner> pages = spinner->Get<CardListSpinner>()) {
    // The spinner starts on the page in use.
    pages->SetPage(Hub().user.MasteryPageIndex, true);
  }
}

// Only now are the levels and the page in use sent, and only when something changed.
void MasteryMenu::OnClose() {
  SpinMenuUI::OnClose();
  for (const Ref<CombinationMenu>& page : masteryPages) {
    page->OnOff();
  }
  SendChangedPages();
}

void MasteryMenu::SendChangedPages() {
  if (std::ranges::none_of(masteryPages, &CombinationMenu::modified)) {
    return;
  }
  SendPages();
  // The request carries all pages, so all marks are cleared together. This happens on sending,
  // without waiting for a reply, and a second call with no change in between sends nothing.
  for (const Ref<CombinationMenu>& page : masteryPages) {
    page->modified = false;
  }
}

void MasteryMenu::SendPages() {
  const UserInfo& user = Hub().user;
  GameServer::Instance()->SetMasteryPage(user.MasteryPage, user.MasteryPageIndex, {});
}

void MasteryMenu::OpenMasterSkills() {
  // The additive mode keeps this menu's scene loaded beneath the master skills.
  LoadScene(MasterMenu::kSceneName, LoadMode::Additive);
}

// An open menu turns to the page and redraws it. A closed one only gets the number back, and
// `OnEnabled` does the drawing when the page next shows.
void MasteryMenu::Unlock(int idx) {
  if (IsActive()) {
    StartRoutine(TurnToBoughtPage(idx));
    return;
  }
  // Closed before the answer came: the page bought is owned when the menu shows it again.
  for (const Ref<CombinationMenu>& page : masteryPages) {
    if (page->oriPageIndex == idx) {
      page->pageIndex = page->oriPageIndex;
    }
  }
}

Routine MasteryMenu::TurnToBoughtPage(int idx) {
  // One frame passes before the spinner turns and the page is restored.
  co_await NextFrame();
  if (const Ref<CardListSpinner> pages = spinner->Get<CardListSpinner>()) {
    pages->SetPage(idx, true);
  }
  for (const Ref<CombinationMenu>& page : masteryPages) {
    // The match is by `oriPageIndex`, because the bought page still has -1 as its `pageIndex`.
    // `Restore` then puts the real number back.
    if (page->oriPageIndex == idx) {
      page->Restore();
    }
  }
}

}  // namespace orvalen
