/*
 * Shows the chapters under one tag as a column of bars. ShowList stores the tag and calls Build,
 * which clears the old bars and makes one for each chapter that ChaptersFor returns. ChaptersFor
 * does both the filtering and the ordering, and needs no list object. Switching the list off sends
 * the dungeon menu back to its choice of types.
 */
#include "modes/adventure/lists/chapter_list.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "data/open_checks.h"
#include "foundations/client_util.h"
#include "foundations/core/server_time.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/lists/chapter_bar.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/scene/register.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

COMPONENT(ChapterList, FIELD(grid), FIELD(scrollView), FIELD(popupController),
          FIELD(chapterBarTemplate), HANDLER(Build), HANDLER(OnChapterSelected));

namespace {

constexpr int kDaysInWeek = 7;

// A repeat period of -1 marks a condition that does not repeat. Ids missing from the table are
// passed over.
bool ComesRoundAgain(const MasterChapter& chapter) {
  const Table<OpenCondition>& conditions = MasterTable::Instance().OpenCondition;
  return std::ranges::any_of(chapter.OverrideOpenCondition, [&conditions](int id) {
    return conditions.Has(id) && conditions[id].RepeatPeriodDay != -1;
  });
}

// On day 5 a mine of type 2 gives (2 - 5 + 7) % 7 = 4, and today's mine gives 0. Without the added
// 7 the result could be negative and sort ahead of today's.
int DaysUntilOpen(const MasterChapter* mine) {
  return (mine->ChapterType - Util::GetServerTime().DayOfWeek() + kDaysInWeek) % kDaysInWeek;
}

// A hunt that a live event has opened comes first, and the rest by their times.
auto HuntOrder(const MasterChapter* hunt) {
  const bool byEvent = std::ranges::any_of(Hub().GetCurrEvent(), [hunt](const EnchantEvent& event) {
    return event.Action == "OpenDungeon" && event.Param2 == hunt->ID;
  });
  const OpenWindow window = ClientUtil::GetRealOpenCloseTime(*hunt);
  // False sorts before true, hence the negation. The ID at the end settles ties, so a plain sort
  // is enough.
  return std::tuple(!byEvent, window.open, window.close, hunt->ID);
}

}  // namespace

// The back button names the list itself, and the heading the way that it is on.
void ChapterList::ShowList(std::string tag) {
  if (tag == Chapters::kHuntTag) {
    popupController->title = "LABEL_HUNT_LIST";
  } else if (tag == Chapters::kStoryTag) {
    popupController->title = "LABEL_CHAPTER_LIST";
  }
  // The tag is moved after the comparisons and before Build, which reads it from UITag.
  UITag = std::move(tag);
  SetActive(true);
  Build();
}

void ChapterList::Build() {
  HideChapterList();
  CreateChapterList();
}

void ChapterList::HideChapterList() {
  ClientUtil::ClearChildObjects(std::exchange(bars, {}));
  grid->Reposition();
}

void ChapterList::CreateChapterList() {
  for (const MasterChapter* chapter : ChaptersFor(UITag)) {
    const Ref<ChapterBar> bar = Instantiate(chapterBarTemplate, grid);
    bar->node().SetName(
        UITag == Chapters::kStoryTag ? fmt::format("ChapterBar{}", chapter->ChapterNumber) : "1");
    bar->mom = dungeonMenu;
    bar->SetChapterID(chapter->ID);
    bars.push_back(bar->node());
  }
  scrollView->ResetPosition();
}

void ChapterList::OnChapterSelected(int /*chapterID*/) {
  grid->RepositionLater();
}

std::vector<const MasterChapter*> ChapterList::ChaptersFor(std::string_view tag) {
  const int last = Hub().user.GetLastChapterID();
  std::vector<const MasterChapter*> chapters;
  // Later rows come first. A story chapter has to be reached, and a closed chapter stays if it
  // will open again.
  for (const MasterChapter& chapter :
       std::views::reverse(MasterTable::Instance().MasterChapter.rows())) {
    const bool reached = tag != Chapters::kStoryTag || chapter.ID <= last;
    if (chapter.UITag == tag && chapter.Enabled && reached &&
        (ClientUtil::CheckOpen(chapter) || ComesRoundAgain(chapter))) {
      chapters.push_back(&chapter);
    }
  }
  if (tag == Chapters::kMineTag) {
    // The stable sort keeps that reversed order among mines of the same day.
    std::ranges::stable_sort(chapters, {}, DaysUntilOpen);
  } else if (tag == Chapters::kHuntTag) {
    std::ranges::sort(chapters, {}, HuntOrder);
  }
  return chapters;
}

void ChapterList::OnWake() {
  dungeonMenu = GetInParents<DungeonMenu>();
}

void ChapterList::OnDisabled() {
  dungeonMenu->BackToDungeonTypeSelect();
}

}  // namespace orvalen
