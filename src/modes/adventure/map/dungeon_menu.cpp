/*
 * Opens the screens that the adventure map's buttons lead to, one mode at a time. A handler first
 * calls ClaimMap, which refuses while blackBlockerOnMap is on or the map is not open, and
 * otherwise dims the map; the handler then shows a list, opens a panel or loads a scene on top.
 * The claim lasts until BackToDungeonTypeSelect turns that blocker off, so a mode that does not
 * lead back there leaves the buttons dead. OpenDungeonPanelDirect reaches the same handlers from a
 * dungeon's ID instead of a tap.
 */
#include "modes/adventure/map/dungeon_menu.h"

#include "app/hub/game_manager.h"
#include "app/ui/black_blocker.h"
#include "app/ui/open_close.h"
#include "app/ui/slide_panel.h"
#include "data/arena_rules.h"
#include "foundations/core/server_time.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/lists/chapter_list.h"
#include "modes/adventure/lists/dungeon_list.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/ui_element.h"
#include "social/account/account_info_bar.h"

namespace orvalen {

COMPONENT(DungeonMenu, FIELD(chapterList), FIELD(monsterDungeonList), FIELD(dungeonList),
          FIELD(mainMenuBtns), FIELD(blackBlocker), FIELD(blackBlockerOnMap),
          HANDLER(ShowNormalDungeon), HANDLER(ShowMonsterDungeon), HANDLER(ShowWeekDungeon),
          HANDLER(ShowRankDungeon), HANDLER(ShowArenaDungeon), HANDLER(ShowChocoArenaDungeon),
          HANDLER(ShowDoctorsLab), HANDLER(ShowWantedPoster), HANDLER(ShowRaidDungeon),
          HANDLER(TurnToDungeonListSelect));

namespace {

constexpr int kRankChapterID = 30;

// Checks each link itself, because OnDisabled comes here without testing whether the main menu
// controller exists.
void HideCostWarning() {
  if (const Ref<MainMenuController> menu = MainMenuController::obj;
      menu && menu->accountInfo && menu->accountInfo->costWarning) {
    menu->accountInfo->costWarning->SetActive(false);
  }
}

}  // namespace

void DungeonMenu::ShowNormalDungeon() {
  if (ClaimMap()) {
    chapterList->ShowList(std::string(Chapters::kStoryTag));
    monsterDungeonList->SetActive(false);
  }
}

void DungeonMenu::ShowMonsterDungeon() {
  if (ClaimMap()) {
    chapterList->SetActive(false);
    monsterDungeonList->ShowList(std::string(Chapters::kHuntTag));
  }
}

void DungeonMenu::ShowWeekDungeon() {
  if (!ClaimMap()) {
    return;
  }
  chapterList->SetActive(false);
  monsterDungeonList->SetActive(false);
  // The server's day decides, not the device's. On a day numbered 3 the weekly row with
  // ChapterType 3 is the one, so the table has to number its days as DayOfWeek does.
  const int today = Util::GetServerTime().DayOfWeek();
  const MasterChapter* mine =
      MasterTable::Instance().MasterChapter.Find([today](const MasterChapter& row) {
        return row.IsWeeklyDungeon() && row.ChapterType == today;
      });
  if (mine && !mine->Dungeons.empty() && Chapters::OpenOneHolding(mine->Dungeons.front())) {
    MainMenuController::obj->OpenDungeonPanel(mine->Dungeons.front());
  } else {
    // Gives back the claim made above; otherwise the map would stay dimmed and ClaimMap would
    // refuse its buttons from then on.
    BackToDungeonTypeSelect();
  }
}

void DungeonMenu::ShowRankDungeon() {
  if (ClaimMap()) {
    OpenChapter(kRankChapterID);
  }
}

void DungeonMenu::ShowArenaDungeon() {
  if (ClaimMap()) {
    LoadScene("ArenaEnter", LoadMode::Additive);
  }
}

void DungeonMenu::ShowChocoArenaDungeon() {
  if (ClaimMap()) {
    LoadScene("ChocoArenaEnter", LoadMode::Additive);
  }
}

void DungeonMenu::ShowDoctorsLab() {
  if (ClaimMap()) {
    LoadScene("DoctorsLabEnter", LoadMode::Additive);
  }
}

void DungeonMenu::ShowRaidDungeon() {
  if (ClaimMap()) {
    LoadScene("RaidEnter", LoadMode::Additive);
  }
}

void DungeonMenu::ShowWantedPoster() {
  // The poster is looked up first, so that with none running the map is not claimed and dimmed for
  // nothing.
  if (Hub().GetCurWantedPosterInfo() && ClaimMap()) {
    MainMenuController::obj->ShowWantedPoster();
  }
}

// Only the story and hunt branches go on to the given dungeon. The others use the ID just to find
// the mode, so a mine dungeon's ID leads to today's mine. A tag that matches no branch opens
// nothing.
void DungeonMenu::OpenDungeonPanelDirect(int dungeonID) {
  const MasterTable& tables = MasterTable::Instance();
  const std::string tag = tables.MasterChapter[tables.MasterDungeon[dungeonID].ChapterID].UITag;
  if (tag == Chapters::kMineTag) {
    ShowWeekDungeon();
  } else if (tag == "RankMode") {
    ShowRankDungeon();
  } else if (tables.MasterDungeon[dungeonID].ChapterID == ArenaRules::kEventChapterID) {
    // Matched by chapter ID ahead of the "Arena" tag below, so that an event chapter carrying that
    // tag would still come here.
    ShowChocoArenaDungeon();
  } else if (tag == "Arena") {
    ShowArenaDungeon();
  } else if (tag == "Lab") {
    ShowDoctorsLab();
  } else if (tag == Chapters::kStoryTag || tag == Chapters::kHuntTag) {
    tag == Chapters::kStoryTag ? ShowNormalDungeon() : ShowMonsterDungeon();
    // When no open chapter holds the dungeon, the player is left at the list just shown.
    if (const MasterChapter* chapter = Chapters::OpenOneHolding(dungeonID)) {
      OpenChapter(chapter->ID);
      MainMenuController::obj->OpenDungeonPanel(dungeonID);
    }
  }
}

void DungeonMenu::OpenChapter(int chapterID) {
  dungeonList->dungeonMenu = this;
  dungeonList->Selected(chapterID);
}

// DimMap leaves mainMenuBtns active, so a page with a mode's screen over it still counts as
// showing. Otherwise the button's own click is fired, and the back key does just what a tap does.
bool DungeonMenu::CheckGoMohum() const {
  if (IsActiveSelf() && mainMenuBtns->IsActiveSelf()) {
    return false;
  }
  MainMenuController::obj->mohumBtn->onClick.Call();
  return true;
}

bool DungeonMenu::ClaimMap() const {
  // The buttons of a map that is sliding away can still be hit.
  if (blackBlockerOnMap->IsOn() || !MainMenuController::obj->dungeonMap->IsOpen()) {
    return false;
  }
  DimMap(true);
  return true;
}

void DungeonMenu::BackToDungeonTypeSelect() const {
  HideCostWarning();
  DimMap(false);
}

// Dims the map without ClaimMap's tests, so it also works when the map is dimmed already.
void DungeonMenu::TurnToDungeonListSelect() const {
  SetActive(true);
  DimMap(true);
}

// Changes only the buttons' alpha, since CheckGoMohum reads their active flag. A tap that still
// reaches a faded button is turned away by ClaimMap, because the blocker is on.
void DungeonMenu::DimMap(bool dim) const {
  dim ? blackBlockerOnMap->On() : blackBlockerOnMap->Off();
  mainMenuBtns->Get<UiElement>()->SetAlpha(dim ? 0 : 1);
}

bool DungeonMenu::IsChapterListActive() const {
  return chapterList->IsActiveSelf() || monsterDungeonList->IsActiveSelf();
}

Ref<OpenClose> DungeonMenu::oc() const {
  return Get<OpenClose>();
}

void DungeonMenu::OnEnabled() {
  blackBlocker->Off();
}

void DungeonMenu::OnDisabled() {
  HideCostWarning();
  blackBlocker->On();
}

}  // namespace orvalen
