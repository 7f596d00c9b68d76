#pragma once

#include <optional>

#include "platform/render/draw_list.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

// A coloured rectangle of the user interface. By itself it shows nothing, and serves as a frame, a
// placeholder, a touch area or a way to fade its children.
class Widget : public UiElement {
 public:
  // Higher is in front within the panel. It adds to the depths of the widgets above, and equal
  // depths are drawn in the order of the tree.
  int depth = 0;
  Material material = Material::Tint;

  // The colour's alpha is the widget's alpha, which its children inherit.
  Color GetColor() const { return tint_.WithAlpha(Alpha()); }
  void SetColor(Color color);
  // Multiplies the colours of this widget and all below, and moves those below, without touching
  // what they store.
  void SetOverlay(Color shade, Vec2 contentShift);

  DrawOrder Order() const override;
  void Draw(DrawList& list) final;

  // The size of its rectangle on the screen, in pixels, as the camera that sees its layer shows it
  // now; none without such a camera.
  std::optional<Vec2> PixelsShown() const;

 protected:
  // What is settled before a widget paints.
  struct Canvas {
    DrawList& list;
    Brush brush;
    Mat4 localToWorld;
    Rect area;
    Color shade;  // The final alpha and every overlay, but not the widget's own tint.
  };

  virtual void Paint(Canvas& /*canvas*/) {}
  Color Tint() const { return tint_; }

 private:
  Color tint_;
};

}  // namespace orvalen
