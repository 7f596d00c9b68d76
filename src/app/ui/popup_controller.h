#pragma once

#include <string>

#include "app/ui/open_close.h"

namespace orvalen {

// A panel that is on the popup stack while it is enabled, so that the back key closes it.
class PopupController : public OpenClose {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  // The text key that the back button shows while this is on top. Without one it stays hidden.
  std::string title;
  bool hideBehind = true;
  bool autoManage = true;
  Ref<PopupController> hideBehindTarget;
};

// A popup that is a whole additive scene, and unloads it when closed.
class ScenePopupController : public PopupController {
 public:
  void OnStart() override;
  void OnEnabled() override;
};

}  // namespace orvalen
