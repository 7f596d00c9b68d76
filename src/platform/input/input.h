#pragma once

#include <string>

#include "platform/input/pointer.h"
#include "platform/scene/node.h"

namespace orvalen {

// Something that the player did. Positions are in screen pixels.
struct InputEvent {
  enum class Kind { Down, Move, Up, Cancel, Wheel, Back, Text, Composition, Key };

  Kind kind = Kind::Move;
  Vec2 position = {0, 0};
  float notches = 0;
  std::string text = {};
  EditKey key = EditKey::Enter;
};

// Routes the player's input to the objects of the world. One finger counts at a time.
namespace Input {

Pointer& CurrentPointer();
// A press that moves further than this, in screen pixels, is no click.
float ClickThreshold();
// A press becomes a drag once it has moved this far.
float DragThreshold();
// Forgets the pressed and dragged objects, so that they hear no more of this gesture.
void CancelGesture();

// The object that a press at this position would reach, or none.
Ref<Node> Pick(Vec2 screenPosition);

// The object pressed last. After a press on nothing it is the fall-through receiver.
Ref<Node> Selected();
void Select(Ref<Node> node);
// Gets the presses that hit nothing. None unless one is set.
Ref<Node> FallThrough();
void SetFallThrough(Ref<Node> node);

// The back key (Escape) went down in this frame.
bool BackPressed();
// The selected object takes text.
bool WantsText();

// Events wait for the start of the next frame. A press and its release never share a frame.
void Post(InputEvent event);

}  // namespace Input
}  // namespace orvalen
