#pragma once

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

// Behaviours that keep one widget in step with another.
namespace orvalen {

class Grid;
class Label;
class Panel;
class ProgressBar;
class UiElement;
class Widget;

// Gives a widget, by default its own, the colour of another. It leaves when either is gone.
class ColorFollower : public Behaviour {
 public:
  Ref<Widget> follow;
  Ref<Widget> follower;

  void OnStart() override;
  void OnFrame() override;

 private:
  virtual Color Adapt(Color color) const { return color; }
};

// The same, with the colour half way to opaque white.
class HalfColorFollower : public ColorFollower {
 private:
  Color Adapt(Color color) const override { return (Color::White() + color) * 0.5f; }
};

class DepthFollower : public Behaviour {
 public:
  Ref<Widget> widget;
  Ref<Panel> follow;

  void OnFrame() override;
};

// Copies the text of its node's label to every other label on and below the node.
class UILabelShadow : public Behaviour {
 public:
  void OnEnabled() override;

 private:
  void CopyText() const;

  Ref<Label> label;
};

// Shows the one child of its node that belongs to the step a slider stands on.
class SliderState : public Behaviour {
 public:
  Ref<ProgressBar> slider;
  // The number of steps, for a slider that has none of its own.
  int step = 0;
  float value = -1;

  void OnFrame() override;
};

// Gives a grid as many columns as fit across a widget.
class GridColumnCountAuto : public Behaviour {
 public:
  Ref<UiElement> standard;
  Ref<Grid> target;

  void OnStart() override;
};

}  // namespace orvalen
