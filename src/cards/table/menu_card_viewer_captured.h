#pragma once

#include "cards/views/menu_card_viewer.h"

namespace orvalen {

class Tweener;

// A card of the deck that trades its live face for its picture in the atlas, once there is one.
class MenuCardViewerCaptured : public MenuCardViewer {
 public:
  void OnChangeCapturedImage();

  void OnStart() override;

  Ref<Picture> frontSide_Captured;
  // A pop that marks a new picture.
  Ref<Tweener> tweenFrontSide_Captured;

 private:
  Routine AwaitCapture();
};

}  // namespace orvalen
