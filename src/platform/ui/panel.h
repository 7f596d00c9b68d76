#pragma once

#include "platform/render/draw_list.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

// A group of widgets that fades, clips and sorts as one. It draws nothing itself. Each of the three
// order fields that is left at its default is that of the panel above; with all three left, the
// widgets are simply drawn among those of that panel.
class Panel : public UiElement {
 public:
  SortingLayer sortingLayer;
  int sortingOrder = 0;
  int depth = 0;
  // Shows only what lies within the panel's rectangle, moved by `clipOffset`.
  bool clip = false;
  Vec2 clipOffset = {0, 0};

  // What clips the widgets in this panel, or null.
  const ClipRegion* Clipping() const;

  Rect ShownRect() const override;
  DrawOrder Order() const override;
  void Draw(DrawList& /*list*/) override {}
  bool ShowsPoint(Vec3 worldPoint) const override;

 private:
  Panel* AsPanel() override { return this; }

  mutable ClipRegion region_;
  mutable Mat4 regionPlace_ = Mat4(1);
};

// The top panel of a user interface. It is as large as the screen, and scales its node so that one
// unit below it is one canvas unit and the canvas is two world units high.
class UiRoot : public Panel {
 public:
  // The size of the screen in canvas units: the canvas, or more of it one way.
  static Vec2 ScreenSize();

  void OnWake() override;

 protected:
  Vec2 Measure() const override { return ScreenSize(); }
};

}  // namespace orvalen
