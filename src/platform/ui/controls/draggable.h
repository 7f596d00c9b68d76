#pragma once

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

// Moves a node with the finger while its own node is dragged.
class Draggable : public Behaviour, public PointerListener {
 public:
  // What moves, in the x-y plane of its parent. Without one, the node itself.
  Ref<Node> target;
  // Scales the move along each axis; 0 locks one.
  Vec2 axes = {1, 1};
  // Puts the target right under the finger, instead of moving it by as much as the finger moves.
  bool snapToPointer = false;

  void OnWake() override;
  void OnDrag(Vec2 delta) override;
};

}  // namespace orvalen
