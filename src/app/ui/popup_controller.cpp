/*
 * Ties a panel's life to the PopupManager: enabling pushes it, and disabling removes it and brings
 * back the popup it had hidden. The scene variant also unloads its scene once a close is done.
 */
#include "app/ui/popup_controller.h"

#include "app/ui/popup_manager.h"
#include "foundations/sound/sound_manager.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"

namespace orvalen {

COMPONENT(PopupController, BASE(OpenClose), FIELD(title), FIELD(hideBehind), FIELD(autoManage));
COMPONENT(ScenePopupController, BASE(PopupController));

void PopupController::OnEnabled() {
  OpenClose::OnEnabled();
  // It may have been closed while another popup hid it.
  if (node().Layer() == kHiddenLayer) {
    DefaultShow();
  }
  // The push comes before the back button is shown, because the button takes its title from the
  // top popup.
  if (autoManage) {
    PopupManager::Instance()->Push(this);
  }
  if (!title.empty()) {
    PopupManager::Instance()->ShowBackBtn();
  }
}

void PopupController::OnDisabled() {
  OpenClose::OnDisabled();
  if (World::Current().IsQuitting()) {
    return;
  }
  const Ref<PopupManager> manager = PopupManager::Instance();
  if (autoManage) {
    manager->Remove(*this);
  }
  // The reference is emptied as it is read, so the popup below is brought back only once.
  if (const Ref<PopupController> below = std::exchange(hideBehindTarget, nullptr)) {
    below->Show();
    if (!below->title.empty()) {
      manager->ShowBackBtn();
    }
  }
}

void PopupController::OnDestroyed() {
  if (!World::Current().IsQuitting()) {
    // OnDisabled may have removed it already, so Remove can be called twice for one popup.
    PopupManager::Instance()->Remove(*this);
  }
}

void ScenePopupController::OnStart() {
  PlaySound(openSound);
}

void ScenePopupController::OnEnabled() {
  PopupController::OnEnabled();
  ListenWhileEnabled(onDidClose, [this] {
    StopListening(onDidClose);
    UnloadScene(this);
  });
}

}  // namespace orvalen
