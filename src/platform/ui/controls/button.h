#pragma once

#include <optional>
#include <string>

#include "platform/core/color.h"
#include "platform/core/event.h"
#include "platform/input/pointer.h"
#include "platform/render/sprite.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Label;
class Widget;

// Calls its handlers when its node is clicked. `SetEnabled(false)` greys it out and switches its
// collider off. Its normal sprite and colour are simply those of its face.
class Button : public Behaviour, public PointerListener {
 public:
  Handlers onClick;
  // The widget that shows the state, with everything below it. Without one, that of the node.
  Ref<Widget> face;
  // Its text, for code that wants to change it.
  Ref<Label> caption;
  SpritePtr pressedSprite;
  SpritePtr disabledSprite;
  Color pressedColor = {0.85f, 0.85f, 0.85f, 1};
  Color disabledColor = {0.6f, 0.6f, 0.6f, 1};
  // How far what stands on the face sinks while it is pressed.
  float pressDepth = 0;
  // The sound of a click, for whoever listens to Clicked. Empty is silent.
  std::string sound = "Click";

  // Raised for each click of the player on any button, before its handlers run.
  static Event<Button&>& Clicked();

  // Runs the handlers as a click would, unless the button is disabled.
  virtual void Click();
  // Brings the face and the collider in line with the state.
  void ShowState();
  // A button that is not ready looks disabled, but can still be pressed, so that it can say what
  // it lacks.
  void SetReady(bool ready);
  bool IsReady() const { return ready_; }

  void OnWake() override;
  void OnEnabled() override { ShowState(); }
  void OnDisabled() override;
  void OnPress(bool pressed) override;
  void OnClick() override;

 private:
  enum class State { Normal, Pressed, Disabled };

  bool pressed_ = false;
  bool ready_ = true;
  std::optional<std::pair<State, bool>> shown_;
};

// Makes its node a little smaller, or larger, while it is pressed.
class PressScale : public Behaviour, public PointerListener {
 public:
  float pressed = 0.94f;

  void OnWake() override;
  void OnFrame() override;
  void OnDisabled() override;
  void OnPress(bool isDown) override;

 private:
  bool down_ = false;
  float factor_ = 1;
  Vec3 restScale_ = {1, 1, 1};
};

}  // namespace orvalen
