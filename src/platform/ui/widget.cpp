/*
 * Turns a widget's place in the element tree into a ready canvas. Draw climbs from the widget to
 * the top, collecting overlay shades, alphas, shifts and one-sidedness, and hands the result to
 * the subclass's Paint unless the widget is invisible or clipped away. The colour and overlay
 * setters only store values, which the next Draw picks up.
 */
#include "platform/ui/widget.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/ui/panel.h"

namespace orvalen {

// Alpha is named again so that it wins over the alpha of `color` when a file gives both.
COMPONENT(Widget, BASE(UiElement), PROPERTY(color, GetColor, SetColor),
          PROPERTY(alpha, Alpha, SetAlpha), FIELD(depth), FIELD(material));

namespace {

// Outlines and the tails of letters reach a little beyond a widget's rectangle.
constexpr float kOverhang = 16;

// Both boxes are compared in the clip's own space. With a clip that starts at x = 0, a box ending
// at -10 is still painted, since -10 + 16 is not below 0, while one ending at -20 is skipped.
bool IsClippedAway(const Rect& area, const Mat4& localToWorld, const ClipRegion& clip) {
  const Rect box = TransformedBounds(area, clip.worldToLocal * localToWorld);
  return glm::any(glm::lessThan(box.Max() + kOverhang, clip.area.Min())) ||
         glm::any(glm::greaterThan(box.Min() - kOverhang, clip.area.Max()));
}

}  // namespace

std::optional<Vec2> Widget::PixelsShown() const {
  const Ref<Camera> screen = Camera::Seeing(node().Layer());
  if (!screen) {
    return std::nullopt;
  }
  // Along two sides, so that a turned one measures the same.
  const Rect rect = LocalRect();
  const Vec2 corner = screen->WorldToScreen(node().ToWorld({rect.Min(), 0}));
  const Vec2 across = screen->WorldToScreen(node().ToWorld({rect.x + rect.width, rect.y, 0}));
  const Vec2 up = screen->WorldToScreen(node().ToWorld({rect.x, rect.y + rect.height, 0}));
  return Vec2(glm::distance(across, corner), glm::distance(up, corner));
}

void Widget::SetColor(Color color) {
  tint_ = color.WithAlpha(1);
  SetAlpha(color.a);
}

void Widget::SetOverlay(Color shade, Vec2 contentShift) {
  shade_ = shade;
  contentShift_ = contentShift;
}

DrawOrder Widget::Order() const {
  const UiElement* above = Above();
  DrawOrder order = above ? above->Order() : DrawOrder{};
  order.depth += depth;
  return order;
}

void Widget::Draw(DrawList& list) {
  Color shade = shade_.WithAlpha(shade_.a * Alpha());
  Vec2 shift = {0, 0};
  Brush brush{.material = material, .oneSided = oneSided};
  // The climb starts above the widget, so its own contentShift_ moves only its descendants, while
  // its own shade_ colours the widget as well.
  for (const UiElement* element = Above(); element; element = element->Above()) {
    shade = shade * element->shade_;
    shade.a *= element->Alpha();
    shift += element->contentShift_;
    brush.oneSided = brush.oneSided || element->oneSided;
  }
  if (shade.a <= 0) {
    return;
  }
  const Panel* panel = EnclosingPanel();
  brush.clip = panel ? panel->Clipping() : nullptr;
  // glm::translate multiplies on the right, so the shift counts in this node's own axes and units.
  Canvas canvas{list, brush, glm::translate(node().WorldMatrix(), Vec3(shift, 0)), LocalRect(),
                shade};
  if (!brush.clip || !IsClippedAway(canvas.area, canvas.localToWorld, *brush.clip)) {
    Paint(canvas);
  }
}

}  // namespace orvalen
