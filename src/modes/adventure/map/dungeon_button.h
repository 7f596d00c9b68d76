#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Image;
class Label;

// The button of one mode, which says what the player still lacks while it is locked.
class DungeonButton : public Behaviour {
 public:
  void SetDungeonButton();

  void OnWake() override;

  std::string UITag;
  Ref<Button> button;
  Ref<Node> lockGroup;
  Ref<Node> unlockGroup;
  Ref<Label> lockLevel;
  Ref<Node> particle;
  Ref<Image> mainImage;
  // Its width while it is locked, and once it is not.
  int minWidth = 0;
  int maxWidth = 0;
};

}  // namespace orvalen
