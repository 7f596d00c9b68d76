/*
 * Trades a deck card's live face for its region of the shared atlas texture. Starting hides the
 * captured picture and launches a routine that points it at the card's slot, waits until the
 * bakery reports that slot captured, and only then switches faces. Without a bakery or a card the
 * live face simply stays.
 */
#include "cards/table/menu_card_viewer_captured.h"

#include "cards/table/card_texture_bakery.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(MenuCardViewerCaptured, BASE(MenuCardViewer), OPTIONAL(frontSide_Captured),
          OPTIONAL(tweenFrontSide_Captured));

void MenuCardViewerCaptured::OnStart() {
  MenuCardViewer::OnStart();
  if (frontSide_Captured) {
    frontSide_Captured->SetActive(false);
    StartRoutine(AwaitCapture());
  }
}

Routine MenuCardViewerCaptured::AwaitCapture() {
  const Ref<CardTextureBakery> bakery = CardTextureBakery::obj;
  if (!bakery || !ci) {
    co_return;
  }
  const int slot = ci->cardIndex;
  const Vec2 offset = CardTextureBakery::GetOffset(slot);
  bakery->RegistCallBack(slot, this, [this] { OnChangeCapturedImage(); });
  frontSide_Captured->texture = bakery->cardTexture;
  frontSide_Captured->uv = {offset.x, offset.y, CardTextureBakery::SCALE_X,
                            CardTextureBakery::SCALE_Y};
  co_await Until([bakery, slot] { return bakery && bakery->CheckCaptured(slot); });
  frontSide_Captured->SetActive(true);
  // Both faces are active for one frame, so the card never goes without a face during the switch.
  co_await NextFrame();
  frontSide->SetActive(false);
}

void MenuCardViewerCaptured::OnChangeCapturedImage() {
  if (tweenFrontSide_Captured && IsActive()) {
    tweenFrontSide_Captured->Restart();
  }
}

}  // namespace orvalen
