#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Label;
class Tweener;

// Turns the back key into a call while it is enabled.
class BackKeyBinding : public Component {
 public:
  void OnFrame() override;

  Handlers onBack;
};

// The game's one back button. It shows the title of the top popup, and its key is dead while
// anything holds a lock on it.
class BackBtn : public Behaviour {
 public:
  void KeyBindOff();
  void KeyBindOn();
  bool UpdateTitle(std::string_view key);
  void SetAnchorYNow(float y);
  // Moves the button up or down to stand level with `place`, and gives back the height it had.
  float MoveLevelWith(const Node& place);
  // Does nothing unless the top popup has a title.
  void Show();
  void Hide();
  void AfterHide();
  // Keeps the button out of sight, whatever asks for it meanwhile, until it is let back.
  void HoldAway(bool away);
  void Off();
  bool IsHide() const { return isHided; }

  void OnWake() override;
  void OnEnabled() override;

  Ref<Label> title;
  Ref<Label> back;
  Ref<BackKeyBinding> keyBind;
  std::vector<Ref<Tweener>> tweeners;
  bool isHided = false;
  float anchorLocalPosY = 0;
  int keybindCnt = 0;

 private:
  bool heldAway_ = false;

  void UpdateKeyBind();
};

}  // namespace orvalen
