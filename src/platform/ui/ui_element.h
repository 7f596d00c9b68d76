#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/color.h"
#include "platform/render/drawable.h"
#include "platform/scene/node.h"
#include "platform/ui/geometry.h"

namespace orvalen {

class Panel;

// What panels and widgets share: a rectangle in their node's x-y plane, its place within the
// rectangle above it, and an alpha that everything below inherits.
class UiElement : public Drawable {
 public:
  // A width or height that was never given. A picture or a text then takes its own.
  static constexpr float kUnset = -1;

  // The point of the rectangle that lies on the node. Without one it is the anchor, or the centre.
  std::optional<Pivot> pivot;
  // The point of the frame (the nearest element above that has a size) which the node's authored
  // position counts from. The node moves along when the frame is resized.
  std::optional<Pivot> anchor;
  // Stretches over the frame.
  Margins fill;
  // How far `anchor` and `fill` have moved the node so far. Copies need it.
  Vec2 anchorShift = {0, 0};
  // Takes presses, which then reach the node's behaviours and nothing behind it.
  bool touch = false;
  // This and everything below is hidden when seen from behind, like the face of a card.
  bool oneSided = false;

  Vec2 Size() const { return Measure(); }
  float Width() const { return Size().x; }
  float Height() const { return Size().y; }
  void SetSize(Vec2 size);
  void SetWidth(float width) { SetSize({width, size_.y}); }
  void SetHeight(float height) { SetSize({size_.x, height}); }
  // The size as it was set, which may be kUnset either way.
  Vec2 GivenSize() const { return size_; }
  float GivenWidth() const { return size_.x; }
  float GivenHeight() const { return size_.y; }

  Pivot GetPivot() const { return pivot.value_or(anchor.value_or(Pivot::Center)); }
  // Changes the pivot and moves the node, so that the rectangle stays where it is.
  void SetPivotInPlace(Pivot newPivot);
  // The rectangle in the node's own space.
  Rect LocalRect() const;
  // The part of the node's space that the element takes up on the screen.
  virtual Rect ShownRect() const { return LocalRect(); }
  // The upright box around the shown rectangle in another node's space.
  Rect BoundsIn(const Node& space) const;

  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  // With the alpha of every element above.
  float FinalAlpha() const;
  // The nearest panel that this element is drawn in, or null.
  Panel* EnclosingPanel() const;

  // Follows the frame now, instead of at the end of the frame's updates.
  void UpdateAnchors();

  bool ShowsPoint(Vec3 worldPoint) const override;
  void OnWake() override;
  void OnEnabled() override;
  void OnLateFrame() override;
  void OnReparented() override;
  void OnDestroyed() override;

 protected:
  virtual Vec2 Measure() const { return glm::max(size_, Vec2(0)); }
  // The nearest element above. A widget lies below a panel on its own node.
  UiElement* Above() const;

 private:
  friend class Widget;

  virtual Panel* AsPanel() { return nullptr; }
  bool IsAnchored() const { return anchor || fill.axis[0] || fill.axis[1]; }
  UiElement* FindAbove() const;
  UiElement* Frame() const;
  void FollowFrame();

  Vec2 size_ = {kUnset, kUnset};
  float alpha_ = 1;
  // What a button does to its face while it is pressed or disabled: see Widget::SetOverlay.
  Color shade_;
  Vec2 contentShift_ = {0, 0};
  mutable Ref<UiElement> above_;
  mutable std::uint64_t aboveVersion_ = 0;
};

// From one node's space to another's. Towards an ancestor it keeps out of world space, so that a
// window that is scaled to nothing still has a layout.
Mat4 TransformBetween(const Node& from, const Node& to);

// The box, in `space`, around the enabled widgets on and below `content`, or none when there are
// none. A clipping panel below `content` counts as its window.
std::optional<Rect> WidgetBounds(const Node& content, const Node& space);

}  // namespace orvalen
