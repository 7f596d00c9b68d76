#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/scene/ref.h"

namespace orvalen {

class Camera;
class Node;

// The finger, or the mouse. Positions and moves are in screen pixels, with y up.
struct Pointer {
  Vec2 position = {0, 0};
  Vec2 delta = {0, 0};       // The last step.
  Vec2 totalDelta = {0, 0};  // The whole move since the press.
  bool isDown = false;
  bool wentDown = false;  // In this frame.
  bool wentUp = false;    // In this frame.
  bool isDragging = false;
  bool canClick = false;  // A handler clears this to keep the release from being a click.

  Ref<Node> pressed;            // Gets the release.
  Ref<Node> dragged;            // Gets the drag; a handler may pass the drag on by changing this.
  Ref<Node> over;               // What lies under the pointer now.
  Ref<Camera> camera;           // The camera that `pressed` was seen through.
  Vec3 pressPoint = {0, 0, 0};  // Where `pressed` was hit, in the world.
};

// A behaviour derives from this as well to hear of the pointer on its object's collider. Disabled
// behaviours hear nothing. A gesture comes as: OnPress(true), then perhaps OnDragStart, OnDrag...
// and OnDragEnd, then OnPress(false), then OnClick here or OnDrop on what lies underneath.
class PointerListener {
 public:
  virtual void OnPress(bool /*pressed*/) {}
  virtual void OnClick() {}
  virtual void OnDragStart() {}
  virtual void OnDrag(Vec2 /*delta*/) {}
  virtual void OnDragEnd() {}
  virtual void OnDrop(Node& /*dragged*/) {}
  // The mouse wheel, in notches; up is positive. It goes to the object under the pointer and then
  // to its ancestors, until a listener returns true.
  virtual bool OnWheel(float /*notches*/) { return false; }
  // The object became, or stopped being, the selected one: the one pressed last.
  virtual void OnSelected(bool /*selected*/) {}

 protected:
  ~PointerListener() = default;
};

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter, Paste };

// A behaviour on the selected object derives from this to take typed text. The system's keyboard
// and input method are on exactly while the selected object has an enabled one.
class TextListener {
 public:
  virtual void OnText(std::string_view text) = 0;
  // What the input method is still composing. Empty when it has finished.
  virtual void OnComposition(std::string_view /*text*/) {}
  virtual void OnEditKey(EditKey key) = 0;

 protected:
  ~TextListener() = default;
};

}  // namespace orvalen
