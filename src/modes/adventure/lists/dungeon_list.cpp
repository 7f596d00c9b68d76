/*
 * Fills a scrolling grid with a bar for each dungeon of a chapter that may be shown. Selected is
 * the full way in: it builds the bars, switches the list on, tells the chapter bar on the same
 * node which chapter this is and scrolls back to the start. ShowDungeonList drops the former bars
 * before it makes new ones, so it can be called again for another chapter. A rank chapter gets its
 * own title and no bars.
 */
#include "modes/adventure/lists/dungeon_list.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "foundations/client_util.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/lists/chapter_bar.h"
#include "modes/adventure/lists/dungeon_bars.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/scene/register.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

COMPONENT(DungeonList, FIELD(grid), FIELD(scrollView), FIELD(popup),
          FIELD(dungeonBarNormalTemplate), FIELD(dungeonBarMonsterTemplate),
          HANDLER(OnChallengeModeBtn));

namespace {

// With only Order 4 cleared, Order 5 is reached and Order 6 is not. The previous row is sought in
// the whole table, not just in one chapter, and when no row has that Order the dungeon needs a
// clear record of its own.
bool IsReached(const MasterDungeon& dungeon) {
  const UserInfo& user = Hub().user;
  const MasterDungeon* previous = MasterTable::Instance().MasterDungeon.Find(
      [&dungeon](const MasterDungeon& row) { return row.Order == dungeon.Order - 1; });
  return dungeon.Order == 0 || user.GetClearRecord(dungeon.ID) >= 0 ||
         (previous && user.GetClearRecord(previous->ID) >= 0);
}

}  // namespace

void DungeonList::Selected(int chapterID) {
  ShowDungeonList(chapterID);
  SetActive(true);
  if (const Ref<ChapterBar> header = Get<ChapterBar>()) {
    header->SetChapterID(chapterID);
  }
  scrollView->ResetPosition();
}

void DungeonList::ShowDungeonList(int chapterID) {
  HideDungeonList();
  const MasterTable& tables = MasterTable::Instance();
  const MasterChapter& chapter = tables.MasterChapter[chapterID];
  const bool ranked = chapter.ChapterType == Chapters::kRankType;
  popup->title = ranked ? "LABEL_RANK_MODE" : "LABEL_DUNGEON_LIST";
  if (chapter.ChapterType == MasterChapter::kStoryType) {
    for (const int id : std::views::reverse(chapter.Dungeons)) {
      if (tables.MasterDungeon[id].Enabled && IsReached(tables.MasterDungeon[id])) {
        AddBar(dungeonBarNormalTemplate, fmt::format("DungeonBar{}", id), id);
      }
    }
  } else if (!ranked) {
    for (const int id : chapter.Dungeons) {
      if (tables.MasterDungeon[id].Enabled) {
        AddBar(dungeonBarMonsterTemplate, std::to_string(id), id);
      }
    }
  }
  grid->Reposition();
}

void DungeonList::HideDungeonList() {
  // Empties bars before the nodes are cleared, so that the list keeps no reference to a bar that
  // is gone.
  ClientUtil::ClearChildObjects(std::exchange(bars, {}));
}

void DungeonList::OnDisabled() {
  if (dungeonMenu && !dungeonMenu->IsChapterListActive()) {
    dungeonMenu->BackToDungeonTypeSelect();
  }
}

void DungeonList::AddBar(const Ref<DungeonBarNormal>& original, std::string name, int dungeonID) {
  const Ref<DungeonBarNormal> bar = Instantiate(original, grid);
  bar->node().SetName(std::move(name));
  bar->dungeonID = dungeonID;
  bar->UpdateData();
  bars.push_back(bar->node());
}

}  // namespace orvalen
