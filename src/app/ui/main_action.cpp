/*
 * Swaps a button's face, pressed sprite and caption style together.
 */
#include "app/ui/main_action.h"

#include <string>

#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

void LookAsMain(Button& button, bool main) {
  const std::string kind = main ? "primary" : "secondary";
  const Ref<Image> face = button.Get<Image>();
  // The face's sprite name tells which look the button has now, so a repeated call changes
  // nothing.
  if (!face || face->SpriteName() == "button_" + kind) {
    return;
  }
  face->SetSprite("button_" + kind);
  button.pressedSprite = Sprite::Find("button_" + kind + "_pressed");
  if (const Ref<Label> caption = button.caption ? button.caption : button.GetInChildren<Label>()) {
    // The size is put back after SetStyle, so that one from the style does not stick.
    const float size = caption->fontSize;
    caption->SetStyle(main ? "buttonPrimary" : "button");
    caption->fontSize = size;
  }
}

}  // namespace orvalen
