#pragma once

#include <string>

#include "app/ui/noti_popup_view.h"

namespace orvalen {

class GachaCardArea;

// A popup that reveals cards in reveal areas (GachaCardArea): it shakes its stage when the areas
// ask, names the tier of a card that has been turned over, and opens a revealed card when it is
// tapped. The popup of a card won outside the gacha is one, and the gacha's reveal another.
class CardRevealView : public NotiPopupView {
 public:
  // The tier label shows `text` and plays its tweens again.
  virtual void SetCardTierLabel(const std::string& text);
  virtual void OpenSelectedCard(GachaCardArea& area) = 0;

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  // What a shake moves: the stage, with the cards and their effects, that the popup looks at.
  Ref<Node> camera;
  // The seconds of shaking left, and how far it throws the stage.
  float shakeTime = 0;
  float shakeAmount = 10;
  // A reveal area sets the time here, and puts it into `shakeTime` when the shake starts.
  float shakeInput = 0;
  Vec3 initCameraPos = {0, 0, 0};
};

}  // namespace orvalen
