#include "modes/arena_raid/arena/enter_arena_popup.h"

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/black_blocker.h"
#include "app/ui/main_action.h"
#include "data/arena_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "modes/adventure/lists/chapter_bar.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(EnterArenaPopup, FIELD(priceLabel), OPTIONAL(priceDiscount), FIELD(resetTime),
          OPTIONAL(adTimer), OPTIONAL(chocoExtraDesc), OPTIONAL(adEnterButton),
          OPTIONAL(enterButton), OPTIONAL(adEnterButtonOff), OPTIONAL(unlockByUITag),
          FIELD(chapterBar), FIELD(chapterID), HANDLER(OnEnter), HANDLER(OnChocoEnter),
          HANDLER(OnEnterAd));

using ClientUtil::GetLocalStr;

namespace {

const MasterChapter* ArenaChapter(int chapterID) {
  return MasterTable::Instance().MasterChapter.Find([chapterID](const MasterChapter& row) {
    return row.ChapterType == MasterChapter::kArenaType && (chapterID == -1 || row.ID == chapterID);
  });
}

}  // namespace

void EnterArenaPopup::OnEnter() {
  Hub().EnterArena();
}

void EnterArenaPopup::OnChocoEnter() {
  Hub().EnterChocoArena();
}

void EnterArenaPopup::OnEnterAd() {
  // This stands in for the advertisement: the entry is granted as if it had been watched.
  Hub().EnterArenaAd();
}

void EnterArenaPopup::OnEnabled() {
  ShowPrice();
  if (const MasterChapter* chapter = ArenaChapter(chapterID)) {
    chapterBar->SetChapterID(chapter->ID);
    if (chapterID == ArenaRules::kEventChapterID && chocoExtraDesc) {
      chocoExtraDesc->SetText(Format(GetLocalStr("POPUP_CHOCO_ARENA_ENTER_INFO_1"),
                                     Hub().user.ChocoArenaClearCount, chapter->Dungeons.size()));
    }
  }
  ShowAdEntry();
  StartRoutine(CountDownToReset(), "ResetTimer");
  Hub().battleLoading->Foresee();
}

void EnterArenaPopup::ShowPrice() {
  const GameManager& hub = Hub();
  const float ratio = hub.GetArenaPriceRatio(hub.user.LastDeadArenaStage);
  const int price = hub.GetArenaPrice(hub.user.LastDeadArenaStage);
  if (!priceDiscount) {
    return;
  }
  const bool discounted = ratio < 1;
  priceDiscount->node().Parent()->SetActive(discounted);
  if (discounted) {
    priceLabel->SetText(Format("[00CC00]{0:N0}[-]", price));
    priceDiscount->SetText(Format(GetLocalStr("ArenaDiscount"), 1 - ratio));
  } else {
    priceLabel->SetText(ToText(price, "N0"));
  }
}

void EnterArenaPopup::ShowAdEntry() {
  const bool available = ArenaRules::AdEntryAvailable(Hub().user);
  if (adEnterButton) {
    adEnterButton->SetEnabled(available && !(unlockByUITag && unlockByUITag->IsActiveSelf()));
    adEnterButton->node().SetActive(available);
  }
  if (adEnterButtonOff) {
    adEnterButtonOff->SetActive(!available);
  }
  // One brass button, the thing to do next: the free entry while it is open, else the paid one.
  if (enterButton) {
    LookAsMain(*enterButton, !available);
  }
}

Routine EnterArenaPopup::CountDownToReset() {
  while (true) {
    const DateTime now = Util::GetServerTime();
    const TimeSpan left = now.Date() + TimeSpan::FromDays(1) - now;
    // At midnight itself the last texts stay up for a tick.
    if (left > TimeSpan()) {
      const std::string text =
          Format("{0:D2}:{1:D2}:{2:D2}", left.Hours(), left.Minutes(), left.Seconds());
      resetTime->SetText(Format(GetLocalStr("POPUP_ARENA_RESET_TIME"), text));
      // The free entry lasts until the new day: the button says so, not only the time.
      if (adTimer) {
        adTimer->SetText(Format(GetLocalStr("ARENA_FREE_LEFT"), text));
      }
      ShowAdEntry();
    }
    co_await Seconds(1);
  }
}

void EnterArenaPopup::OnDisabled() {
  const Ref<MainMenuController> menu = MainMenuController::obj;
  // The map was claimed for the arena: its cover goes, and its mode buttons come back.
  if (menu && menu->dungeonMenu) {
    menu->dungeonMenu->BackToDungeonTypeSelect();
  }
}

}  // namespace orvalen
