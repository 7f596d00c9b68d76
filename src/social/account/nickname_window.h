#pragma once

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class PopupController;
class TextInput;

// Asks for the player's name, to which the server adds a tag. It cannot be closed while the player
// has none.
class NicknameWindow : public Behaviour {
 public:
  void OnChange() const;
  void OnSummit();
  void CheckClose() const;

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<TextInput> nameInput;
  Ref<Button> okBtn;
  // Disable it to insist on a name.
  Ref<Button> cancelBtn;
  Ref<PopupController> pc;

 private:
  void OnNicknameSetted(bool ok, const Dict& reply);
  Routine CheckClose_();

  bool NickNameSetted = false;
};

}  // namespace orvalen
