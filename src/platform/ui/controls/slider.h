#pragma once

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Image;
class Widget;

// Shows a value from 0 to 1 as the filled share of an image, and the place of a thumb along it.
class ProgressBar : public Behaviour {
 public:
  Ref<Image> foreground;
  Ref<Widget> background;
  Ref<Node> thumb;
  // With two or more, the value snaps to that many even places.
  int steps = 0;
  // Gets the new value.
  Handlers onChange;

  float GetValue() const;
  void SetValue(float value);
  // Does not call `onChange`, as when a screen first shows a stored setting.
  void SetValueQuietly(float value);
  void InitValue(float value) { value_ = value; }
  // Brings the image and the thumb up to date now.
  void Refresh() const;

  void OnEnabled() override { Refresh(); }
  void OnLateFrame() override { Refresh(); }

 protected:
  // The value that belongs to a point in the foreground's space.
  float ValueAt(Vec2 point) const;

 private:
  float value_ = 0;
};

// A progress bar that the player sets by pressing and dragging.
class Slider : public ProgressBar, public PointerListener {
 public:
  Handlers onRelease;

  void OnWake() override;
  void OnPress(bool pressed) override;
  void OnDrag(Vec2 /*delta*/) override { FollowPointer(); }

 private:
  void FollowPointer();
};

}  // namespace orvalen
