#include "app/ui/popup_manager.h"

#include <ranges>

#include "app/hub/game_manager.h"
#include "app/ui/back_btn.h"
#include "app/ui/popup_controller.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "platform/scene/register.h"
#include "platform/ui/back_key_stack.h"

namespace orvalen {

COMPONENT(PopupManager, HANDLER(Pop), HANDLER(PopAll));

void PopupManager::Push(const Ref<PopupController>& pop) {
  std::erase(popups, pop);
  if (!popups.empty() && pop->hideBehind) {
    pop->hideBehindTarget = Top();
    Top()->Hide();
  }
  popups.push_back(pop);
  BackKeyStack::Join(*pop, BackKeyStack::kPopup, [pop] {
    pop->Close();
    return true;
  });
  pop->Open();
}

void PopupManager::Remove(const PopupController& pop) {
  const bool wasOnStack = std::erase(popups, pop) > 0;
  BackKeyStack::Leave(pop);
  // A popup that is closed by its own button must not leave its title on the screen.
  if (wasOnStack && !pop.title.empty() && backBtn && !backBtn->IsHide()) {
    backBtn->Hide();
  }
}

void PopupManager::Pop() {
  const Ref<PopupController> top = Top();
  if (top && !top->title.empty() && backBtn) {
    backBtn->Hide();
  }
  // The screens, the popups and a story over them take the key from the top down.
  if (!BackKeyStack::Back()) {
    Hub().ShowYesNoPopUpBox(ClientUtil::GetLocalStr("QUIT_CONFIRM"), ClientUtil::AppQuit);
  }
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
