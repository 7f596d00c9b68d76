/*
 * Shows or locks parts of the menu by the player's progress. Both gates work out their state from
 * the hub's user when they are enabled. UnlockByQuest also listens for user data until it is
 * destroyed, and holds its reveal back while the town panel is open.
 */
#include "app/ui/unlock_gates.h"

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/slide_panel.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/ui_element.h"

namespace orvalen {
namespace {

bool IsTownOpen() {
  const Ref<MainMenuController> menu = MainMenuController::obj;
  return menu && menu->kingdomPanel && menu->kingdomPanel->IsOpen();
}

}  // namespace

REFLECT_ENUM(EQuestState, MEMBER(Upcoming), MEMBER(Open), MEMBER(Accepted), MEMBER(Cleared),
             MEMBER(Finished));

COMPONENT(UnlockByQuest, FIELD(questID), FIELD(state), FIELD(targetWidget), FIELD(tweens));
COMPONENT(UnlockByUITag, FIELD(UITag), FIELD(lockObj), FIELD(button));

void UnlockByQuest::OnWake() {
  ListenUntilDestroyed(RadioStation::OnUserDataUpdated, &UnlockByQuest::Refresh);
}

// The widget's alpha doubles as the memory of the last result: only a step up from 0 plays the
// tweens, so repeated updates do not replay them. An update that arrives while inactive sets the
// alpha without a reveal.
void UnlockByQuest::Refresh() {
  const bool wasHidden = targetWidget->Alpha() == 0;
  // States compare by their order, so one beyond the required state counts too.
  const bool reached = Hub().GetQuestState(questID) >= state;
  targetWidget->SetAlpha(reached ? 1 : 0);
  if (wasHidden && reached && !tweens.empty() && IsActive()) {
    StartRoutine(Reveal());
  }
}

Routine UnlockByQuest::Reveal() {
  co_await While(IsTownOpen);
  for (const Ref<Tweener>& tween : tweens) {
    tween->PlayForward();
  }
}

void UnlockByUITag::Refresh() {
  const UserInfo& user = Hub().user;
  const OpenCondition* row = MasterTable::Instance().OpenCondition.Find(
      [this](const OpenCondition& condition) { return condition.UITag == UITag; });
  // A tag without a row is not locked. With ReqLevel 10, level 9 locks it, and level 10 does so
  // only while the chapter check fails.
  const bool locked = row && (user.Level < row->ReqLevel || !user.CheckChapterClear(row));
  lockObj->SetActive(locked);
  if (locked) {
    button->SetEnabled(false);
  }
}

}  // namespace orvalen
