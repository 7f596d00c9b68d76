#include "app/ui/popup_manager.h"

#include <ranges>

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/ui/back_btn.h"
#include "app/ui/popup_controller.h"
#include "battle/view/game_view.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/scene/register.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(PopupManager, HANDLER(Pop), HANDLER(PopAll));

void PopupManager::Push(const Ref<PopupController>& pop) {
  std::erase(popups, pop);
  if (!popups.empty() && pop->hideBehind) {
    pop->hideBehindTarget = Top();
    Top()->Hide();
  }
  popups.push_back(pop);
  pop->Open();
}

void PopupManager::Remove(const PopupController& pop) {
  const bool wasOnStack = std::erase(popups, pop) > 0;
  // A popup that is closed by its own button must not leave its title on the screen.
  if (wasOnStack && !pop.title.empty() && backBtn && !backBtn->IsHide()) {
    backBtn->Hide();
  }
}

void PopupManager::Pop() {
  const Ref<PopupController> top = Top();
  if (!top) {
    GoBackWithoutPopup();
    return;
  }
  if (!top->title.empty() && backBtn) {
    backBtn->Hide();
  }
  const Ref<EventScenePanel> story = EventSceneController::Instance()->eventScenePanel;
  if (story && story->IsActive() && !story->CanOverlay(top->node()) && story->CheckClose()) {
    return;
  }
  top->Close();
}

void PopupManager::GoBackWithoutPopup() {
  const Ref<EventScenePanel> story = EventSceneController::Instance()->eventScenePanel;
  if (story && story->IsActive() && story->CheckClose()) {
    return;
  }
  if (MainMenuController::obj && MainMenuController::obj->dungeonMenu->CheckGoMohum()) {
    return;
  }
  if (const Ref<BattleLoading> loading = Hub().battleLoading; loading->IsActive()) {
    if (loading->closeBtn->IsActive()) {
      loading->Close();
    }
    return;
  }
  if (GameView::gv) {
    GameView::gv->showExitFunc();
    return;
  }
  Hub().ShowYesNoPopUpBox(ClientUtil::GetLocalStr("QUIT_CONFIRM"), ClientUtil::AppQuit);
}

void PopupManager::PopAll() {
  const std::vector<Ref<PopupController>> open = popups;
  for (const Ref<PopupController>& pop : std::views::reverse(open)) {
    if (pop) {
      pop->Close();
    }
  }
  if (backBtn) {
    backBtn->Hide();
  }
}

std::string PopupManager::GetTitle() const {
  return popups.empty() ? "" : Top()->title;
}

void PopupManager::ShowBackBtn() {
  if (backBtn) {
    backBtn->Show();
  }
}

}  // namespace orvalen
