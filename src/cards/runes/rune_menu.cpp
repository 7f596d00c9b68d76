/*
 * Runs the rune menu: it tracks which board page is shown, routes taps to the info panel, the set
 * viewer and the list of sets, and changes the player's boards. Edits go into the shared user
 * record first and are then broadcast, so that listeners such as the board pages redraw from it. A
 * board is edited only through the page shown, and the menu asks the server to apply the result
 * when it closes. Waking must come first, as it numbers the pages and publishes the menu through
 * which its parts reach each other.
 */
#include "cards/runes/rune_menu.h"

#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "backend/game_server.h"
#include "cards/deck/card_list_spinner.h"
#include "cards/runes/rune_combinations.h"
#include "cards/runes/rune_compose_menu.h"
#include "cards/runes/rune_inven.h"
#include "cards/views/rune_board.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "data/tables/rune_rows.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/services/preferences.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

COMPONENT(RuneMenu, BASE(SpinMenuUI), FIELD(inven), FIELD(info), FIELD(runeCombinationViewer),
          FIELD(runePanel), FIELD(equipEffect), FIELD(runeComposeMenu),
          FIELD(runeCombiNewIndicator), FIELD(combiList), OPTIONAL(dragGuide2), HANDLER(OnDrag),
          HANDLER(OpenRuneBook), HANDLER(OpenRuneCombination));

namespace {

// The board chooser of the deck bar writes the same key, so the two strings must stay equal.
constexpr std::string_view kRuneIndexKey = "CurrentRuneSettingIndex";

// The combinations that the list shows for these kinds of rune: enabled ones with a rune list.
std::vector<const MasterRuneCombination*> CombinationsOf(const std::vector<int>& kinds) {
  // The pointers lead into the master table's own rows; nothing is copied.
  std::vector<const MasterRuneCombination*> found;
  for (const MasterRuneCombination& row : MasterTable::Instance().MasterRuneCombination) {
    // One shared kind is enough: with kinds {5}, a row of {5, 7, 9} is listed and a row of {7, 9,
    // 11} is not.
    if (row.Enabled && !row.Combination.empty() &&
        std::ranges::any_of(row.Combination,
                            [&](int id) { return std::ranges::find(kinds, id) != kinds.end(); })) {
      found.push_back(&row);
    }
  }
  return found;
}

}  // namespace

// Tries the ways to give the three entries of the combination different places on the board, and
// returns the first that fills them all. Without one, the fullest is returned, the earliest of
// equals. With A owned for places 0 and 1, B for 0 and C for 2, starting from A at 0 finds at most
// two runes; A at 1 then leaves 0 to B, and the result by place is B, A, C.
RuneMenu::RuneIDs RuneMenu::GetEquipableRuneIDs(const MasterRuneCombination& mrc,
                                                const UserInfo& user) {
  constexpr int kSlots = RuneInfo::kBoardPositions;
  std::array<RuneIDs, kSlots> table;  // By position, then by entry of the combination.
  for (const auto& rune : user.allRunes) {
    for (int k = 0; k < std::min<int>(kSlots, std::ssize(mrc.Combination)); ++k) {
      // The loop does not stop at a match, so a kind listed twice fills both entries. One rune
      // still can't serve twice, because the entries must take different places.
      if (mrc.Combination[k] == rune->MasterID && rune->Position >= 0 && rune->Position < kSlots) {
        table[rune->Position][k] = rune->objectId;
      }
    }
  }
  RuneIDs kept;
  // Starts below zero so that the first arrangement is kept even when it holds no rune.
  int keptCount = -1;
  for (int c = 0; c < kSlots; ++c) {
    for (int i = 0; i < kSlots; ++i) {
      for (int j = 0; j < kSlots; ++j) {
        if (i == c || j == i || j == c) {
          continue;
        }
        RuneIDs candidate;
        candidate[c] = table[c][0];
        candidate[i] = table[i][1];
        candidate[j] = table[j][2];
        const int count = static_cast<int>(
            std::ranges::count_if(candidate, [](const std::string& id) { return !id.empty(); }));
        if (count == kSlots) {
          return candidate;
        }
        if (count > keptCount) {
          kept = candidate;
          keptCount = count;
        }
      }
    }
  }
  return kept;
}

// A combination of fewer than three entries leaves a place empty, so it does not count as
// equippable.
bool RuneMenu::IsEquippable(const MasterRuneCombination& mrc, const UserInfo& user) {
  const RuneIDs ids = GetEquipableRuneIDs(mrc, user);
  return std::ranges::none_of(ids, [](const std::string& id) { return id.empty(); });
}

bool RuneMenu::HasUnseenCombinations(const UserInfo& user) {
  // Only the counts are compared, not the IDs. OpenRuneCombination_ makes them equal, and a later
  // find raises the right side.
  return std::ssize(Hub().runeCombinationFound) <
         std::ssize(CombinationsOf(user.GetRuneTakeHistory()));
}

void RuneMenu::OnWake() {
  for (int i = 0; i < std::ssize(runePanel); ++i) {
    // oriIndex keeps the page's number, while index turns to -1 when the page is drawn as locked.
    runePanel[i]->oriIndex = runePanel[i]->index = i;
  }
  SpinMenuUI::OnWake();
  if (const Ref<MainMenuController> main = MainMenuController::obj) {
    main->RegisterSubMenu(MainMenuController::MenuType::Rune, this);
  }
  RuneMenuComponent::mom = this;
  if (const Ref<CardListSpinner> pages = spinner->Get<CardListSpinner>()) {
    pages->onPageChanged = IfAlive(&RuneMenu::IndexChanged);
  }
}

void RuneMenu::OnDestroyed() {
  // Another menu may have taken over mom since, and its registration must stay.
  if (RuneMenuComponent::mom == this) {
    RuneMenuComponent::mom = nullptr;
  }
}

void RuneMenu::OnStart() {
  SpinMenuUI::OnStart();
  const int current = Hub().user.RuneIndex;
  if (const Ref<CardListSpinner> pages = spinner->Get<CardListSpinner>()) {
    pages->SetPage(current, false);
  }
  // Set directly, so that GetCurrRunePanel is right even without a spinner to report the page.
  selectedIndex = current;
}

void RuneMenu::OnOpen() {
  SpinMenuUI::OnOpen();
  MainMenuController::obj->OnEmersiveMode(false);
  // A compose popup that was left when the menu closed around it opens no more.
  runeComposeMenu->SetActive(false);
  info->Off();
  ApplyAll();
  runeCombiNewIndicator->SetActive(HasUnseenCombinations(Hub().user));
}

Routine RuneMenu::CheckClose() {
  MainMenuController::obj->OffEmersiveMode(false);
  co_await SpinMenuUI::CheckClose();
}

void RuneMenu::OnClose() {
  if (node().IsActive()) {
    GameServer::Instance()->CallCloudFunction("ApplyRuneSetting", {}, {}, false, false);
  }
  GameManager& hub = Hub();
  // The file is written only if the flag was raised, and the flag is lowered first so that the
  // saved state has it down.
  if (hub.newRuneDirty) {
    hub.newRuneDirty = false;
    hub.WriteToFile();
  }
  SpinMenuUI::OnClose();
}

void RuneMenu::ApplyAll() {
  // All pages are redrawn, since a change of the board in use moves the mark from one page to
  // another.
  for (const Ref<RunePanel>& page : runePanel) {
    page->Apply(Hub().user);
  }
}

// Null when the index fits no page, so callers test the result.
Ref<RunePanel> RuneMenu::GetCurrRunePanel() const {
  return selectedIndex >= 0 && selectedIndex < std::ssize(runePanel) ? runePanel[selectedIndex]
                                                                     : nullptr;
}

void RuneMenu::IndexChanged(int index) {
  // The page being left must be read before selectedIndex changes, or the new page's silhouettes
  // would be cleared instead.
  if (const Ref<RunePanel> leaving = GetCurrRunePanel()) {
    leaving->OffRuneSilhouettes();
  }
  selectedIndex = index;
  combiList->UpdateUsingCombination();
  if (info->node().IsActiveSelf()) {
    StartRoutine(RefreshInfoNextFrame());
  }
}

Routine RuneMenu::RefreshInfoNextFrame() {
  co_await NextFrame();
  // The record is read after the wait, so edits made during the frame of the page change are
  // included.
  info->UpdateInfo(Hub().user);
}

// Dragging either list hides the set shown beside it.
void RuneMenu::OnFrame() {
  if (runeCombinationViewer->node().IsActiveSelf() &&
      (inven->scrollView->IsDragging() || combiList->ScrollView->IsDragging())) {
    OnDrag();
  }
}

void RuneMenu::OnDrag() {
  runeCombinationViewer->SetActive(false);
}

// The quest counts a mount only once the player's record has taken it.
bool RuneMenu::Mount(const std::shared_ptr<RuneInfo>& ri) {
  const Ref<RunePanel> shown = GetCurrRunePanel();
  if (!shown || shown->IsLocked()) {
    Hub().ShowPopUpBox(ClientUtil::GetLocalStr("RUNE_BOARD_LOCKED"));
    return false;
  }
  // Passing true lets the page broadcast the change and close the info panel. A refusal by the
  // record also gives false, but without the popup.
  const bool mounted = shown->Mount(ri, true);
  if (mounted) {
    Hub().OnQuestEvent("MountRune", 1, "None", "None");
  }
  return mounted;
}

// The rune is found by its id alone, so it need not be on the board shown.
void RuneMenu::UnMount(const std::shared_ptr<RuneInfo>& ri) {
  UserInfo& user = Hub().user;
  user.UnEquipRune(ri->objectId);
  RadioStation::RuneSettingUpdated(user);
  RadioStation::UserDataUpdated(user);
}

// A whole set counts no quest.
void RuneMenu::OnEquip(const RuneIDs& arr) {
  const Ref<RunePanel> shown = GetCurrRunePanel();
  if (!shown || shown->IsLocked()) {
    return;
  }
  UserInfo& user = Hub().user;
  // All runes of the set leave their boards before the first is mounted, so no later removal can
  // undo a mount made here.
  for (const std::string& id : arr) {
    if (!id.empty()) {
      user.UnEquipRune(id);
    }
  }
  // Walks a copy, so that the loop holds even if mounting changes the list. Passing false holds
  // back the page's own broadcasts; one pair follows after the whole set.
  for (const auto& rune : std::vector(user.allRunes)) {
    if (std::ranges::find(arr, rune->objectId) != arr.end()) {
      shown->Mount(rune, false);
    }
  }
  combiList->UpdateUsingCombination();
  RadioStation::RuneSettingUpdated(user);
  RadioStation::UserDataUpdated(user);
}

// The choice is kept on the device too, which a boot reads over the server's.
void RuneMenu::Use(int index) {
  UserInfo& user = Hub().user;
  if (index < 0 || index >= std::ssize(user.RuneSetting) || index == user.RuneIndex) {
    return;
  }
  user.RuneIndex = index;
  Preferences::SetInt(kRuneIndexKey, index);
  ApplyAll();
  // The stats are worked out before the broadcasts, so listeners read those of the new board. The
  // server is told later, by OnClose.
  user.UpdateUserStat();
  RadioStation::RuneSettingUpdated(user);
  RadioStation::UserDataUpdated(user);
}

void RuneMenu::Unlock(int idx) {
  if (IsActive()) {
    StartRoutine(Unlock_(idx));
    return;
  }
  // Closed before the answer came: the board bought is owned when the menu shows it again.
  for (const Ref<RunePanel>& page : runePanel) {
    if (page->oriIndex == idx) {
      page->index = page->oriIndex;
    }
  }
}

Routine RuneMenu::Unlock_(int idx) {
  co_await NextFrame();
  if (const Ref<CardListSpinner> pages = spinner->Get<CardListSpinner>()) {
    pages->SetPage(idx, true);
  }
  // The index must be restored before ApplyAll, because a page at -1 is drawn as locked whatever
  // the player owns. For a bought index of 3, the page with oriIndex 3 goes from -1 to 3, and
  // shows its board if the record now has at least four.
  for (const Ref<RunePanel>& page : runePanel) {
    if (page->oriIndex == idx) {
      page->index = page->oriIndex;
    }
  }
  ApplyAll();
}

void RuneMenu::OpenRuneBook() {
  LoadScene("RuneBook", LoadMode::Additive);
}

void RuneMenu::OnClicked(Ref<RuneBox> box) {
  info->OnClickRuneBox(std::move(box));
}

void RuneMenu::OnClicked(Ref<RuneCombinationEntity> entity) {
  // A second tap on the same entry closes the viewer instead of filling it again.
  if (runeCombinationViewer->node().IsActiveSelf() && runeCombinationViewer->entity == entity) {
    runeCombinationViewer->SetActive(false);
    entity->HideInfo();
    return;
  }
  runeCombinationViewer->Apply(entity, Hub().user);
}

void RuneMenu::OpenRuneCombination() {
  // No rune was picked, so -1 goes in place of a MasterID.
  OpenRuneCombination_(-1);
}

void RuneMenu::OpenRuneCombination_(int runeMasterID) {
  info->Off();
  combiList->Open(runeMasterID);
  runeCombiNewIndicator->SetActive(false);
  GameManager& hub = Hub();
  // Opening the list counts as seeing everything in it, so the record of seen sets is rebuilt in
  // full and saved.
  hub.runeCombinationFound.clear();
  for (const MasterRuneCombination* row : CombinationsOf(hub.user.GetRuneTakeHistory())) {
    hub.runeCombinationFound.push_back(row->ID);
  }
  hub.WriteToFile();
}

void RuneMenu::OpenSelectedRuneCombination(Ref<RuneBox> target) {
  if (!target || !target->currInfo) {
    return;
  }
  // MasterID is read before the box is moved into the routine. Opening the list closes the info
  // panel, which the routine brings back afterwards.
  OpenRuneCombination_(target->currInfo->MasterID);
  StartRoutine(ShowTargetRuneInfo(std::move(target)));
}

Routine RuneMenu::ShowTargetRuneInfo(Ref<RuneBox> target) {
  co_await NextFrame();
  co_await Until([this] { return !combiList->node().IsActiveSelf(); });
  // The box may have gone while the list was open.
  if (target) {
    info->OnClickRuneBox(target);
  }
}

}  // namespace orvalen
