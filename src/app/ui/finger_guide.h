#pragma once

#include <string_view>

#include "platform/scene/behaviour.h"

namespace orvalen {

class ClipPlayer;

// The tutorial's finger, which shows where to tap or drag. Its clips drive `progress`.
class FingerGuide : public Behaviour {
 public:
  void Init();
  // Without a clip's name it plays "Drag".
  void StartDragGuide(const NodeArg& goal, const Vec3& addPos, std::string_view animName);

  void OnFrame() override;

  Ref<Node> root;
  // Its parent is where the drag starts.
  Ref<Node> finger;
  Ref<Node> target;
  Vec3 targetPosAdd = {0, 0, 0};
  float progress = 0;
  bool animating = false;
  Ref<ClipPlayer> anim;
};

}  // namespace orvalen
