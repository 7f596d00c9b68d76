/*
 * Places elements relative to the one above them and works out their bounds, opacity and whether a
 * point on them shows. Above() finds the nearest enclosing widget or panel and remembers it until
 * `treeVersion` changes; Frame() goes on from there to an element that can serve as a reference
 * for size and position. UpdateAnchors settles the frames from the top down before FollowFrame
 * places the element itself. SetSize then hands a changed size on to the elements on child nodes.
 */
#include "platform/ui/ui_element.h"

#include "platform/render/draw_list.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(UiElement, PROPERTY(size, GivenSize, SetSize), PROPERTY(width, GivenWidth, SetWidth),
          PROPERTY(height, GivenHeight, SetHeight), PROPERTY(alpha, Alpha, SetAlpha), FIELD(pivot),
          FIELD(anchor), FIELD(fill), FIELD(anchorShift), FIELD(touch), FIELD(oneSided));

namespace {

constexpr float kFaintestPressable = 0.001f;

// Goes up whenever an element comes, goes or moves, which outdates what all remember of the tree.
std::uint64_t treeVersion = 1;

Mat4 LocalMatrix(const Node& node) {
  // Scaling the columns of the rotation applies the scale first, then the rotation, then the
  // position.
  Mat4 matrix = glm::mat4_cast(node.LocalRotation());
  for (int axis = 0; axis < 3; ++axis) {
    matrix[axis] *= node.LocalScale()[axis];
  }
  matrix[3] = Vec4(node.LocalPosition(), 1);
  return matrix;
}

// Below the top node, a clipping panel adds its own rectangle and ends the descent, since its
// contents can't show beyond it. The top node's clip is ignored, so the full extent of its
// contents is measured. A disabled widget adds nothing, but its children still count.
void AddBounds(const Node& node, const Mat4& toSpace, bool isTop, std::optional<Rect>& bounds) {
  const auto add = [&](const Rect& area) {
    const Rect box = TransformedBounds(area, toSpace);
    bounds = bounds ? Union(*bounds, box) : box;
  };
  for (const auto& component : node.ComponentList()) {
    if (const auto* widget = dynamic_cast<const Widget*>(component.get())) {
      if (widget->IsEnabled()) {
        add(widget->ShownRect());
      }
    } else if (const auto* panel = dynamic_cast<const Panel*>(component.get());
               panel && panel->clip && !isTop) {
      add(panel->ShownRect());
      return;
    }
  }
  for (const auto& child : node.ChildList()) {
    if (child->IsActiveSelf() && !child->IsDying()) {
      AddBounds(*child, toSpace * LocalMatrix(*child), false, bounds);
    }
  }
}

}  // namespace

void UiElement::SetSize(Vec2 size) {
  // This also ends the ripple: FollowFrame calls SetSize on each child, and the descent stops
  // where a size stays the same.
  if (size == size_) {
    return;
  }
  size_ = size;
  if (IsLive()) {
    for (const auto& child : node().ChildList()) {
      if (UiElement* element = child->GetPtr<UiElement>(); element && element->IsLive()) {
        element->FollowFrame();
      }
    }
  }
}

void UiElement::SetPivotInPlace(Pivot newPivot) {
  // Moves the node by as much as the pivot moves within the rectangle, so the picture stays put.
  // On a 100 by 40 element, going from share (0.5, 0.5) to (0, 0) gives a step of (-50, -20). The
  // old pivot must be read before it is overwritten.
  const Vec2 step = (PivotShare(newPivot) - PivotShare(GetPivot())) * Size();
  pivot = newPivot;
  node().SetLocalPosition(node().LocalPosition() +
                          node().LocalRotation() * (Vec3(step, 0) * node().LocalScale()));
}

Rect UiElement::LocalRect() const {
  const Vec2 size = Size();
  const Vec2 corner = -size * PivotShare(GetPivot());
  return {corner.x, corner.y, size.x, size.y};
}

Rect UiElement::BoundsIn(const Node& space) const {
  return TransformedBounds(ShownRect(), TransformBetween(node(), space));
}

float UiElement::FinalAlpha() const {
  const UiElement* above = Above();
  return above ? alpha_ * above->FinalAlpha() : alpha_;
}

Panel* UiElement::EnclosingPanel() const {
  for (UiElement* element = Above(); element; element = element->Above()) {
    if (Panel* panel = element->AsPanel()) {
      return panel;
    }
  }
  return nullptr;
}

void UiElement::UpdateAnchors() {
  if (!IsAnchored()) {
    return;
  }
  if (UiElement* frame = Frame()) {
    // The frame has to have its final size before this element measures itself against it.
    frame->UpdateAnchors();
    FollowFrame();
  }
}

bool UiElement::ShowsPoint(Vec3 worldPoint) const {
  const Panel* panel = EnclosingPanel();
  const ClipRegion* clip = panel ? panel->Clipping() : nullptr;
  return FinalAlpha() > kFaintestPressable && (!clip || clip->Contains(worldPoint));
}

void UiElement::OnWake() {
  ++treeVersion;
  if (touch) {
    node().GetOrAdd<TouchArea>();
  }
}

void UiElement::OnEnabled() {
  UpdateAnchors();
}
void UiElement::OnLateFrame() {
  UpdateAnchors();
}
void UiElement::OnReparented() {
  ++treeVersion;
}
void UiElement::OnDestroyed() {
  ++treeVersion;
}

UiElement* UiElement::Above() const {
  if (!IsLive()) {
    return FindAbove();
  }
  // One counter serves the whole tree, so a change anywhere makes each live element search once
  // more at its next call.
  if (aboveVersion_ != treeVersion) {
    above_ = FindAbove();
    aboveVersion_ = treeVersion;
  }
  return above_.Get();
}

UiElement* UiElement::FindAbove() const {
  // A widget lies inside the panel on its own node. A panel skips this step, or it would find
  // itself.
  if (!dynamic_cast<const Panel*>(this)) {
    if (Panel* own = node().GetPtr<Panel>()) {
      return own;
    }
  }
  for (const Node* parent = node().ParentPtr(); parent; parent = parent->ParentPtr()) {
    // The widget goes before a panel on the same node, as its own Above() leads on to that panel;
    // the other way round would leave the widget's alpha out of FinalAlpha.
    if (Widget* widget = parent->GetPtr<Widget>()) {
      return widget;
    }
    if (Panel* panel = parent->GetPtr<Panel>()) {
      return panel;
    }
  }
  return nullptr;
}

UiElement* UiElement::Frame() const {
  UiElement* frame = Above();
  // An element on the same node moves along with this one, so it can't be what this one is placed
  // against. One without anchors, given size or extent has no area to offer and is passed over
  // too.
  while (frame &&
         (&frame->node() == &node() ||
          (!frame->IsAnchored() && frame->size_ == Vec2(kUnset) && frame->Size() == Vec2(0)))) {
    frame = frame->Above();
  }
  return frame;
}

// Plain nodes between the element and its frame are not taken into account, so sliding or scaling
// one of them moves everything below it, anchored or not.
void UiElement::FollowFrame() {
  const UiElement* frame = IsAnchored() ? Frame() : nullptr;
  if (!frame) {
    return;
  }
  const Rect area = frame->LocalRect();
  Vec2 size = size_;
  Vec2 shift = anchor ? PointOf(area, *anchor) : Vec2(0);
  for (int axis = 0; axis < 2; ++axis) {
    if (const std::optional<Vec2>& margins = fill.axis[axis]) {
      // With a frame from x = -100 that is 200 wide and margins of 10 and 30, the width is 160,
      // and a pivot share of 0.5 puts the shift at -100 + 10 + 80 = -10. Margins wider than the
      // frame give a size of 0.
      size[axis] = std::max(0.0f, area.Size()[axis] - margins->x - margins->y);
      shift[axis] = area.Min()[axis] + margins->x + size[axis] * PivotShare(GetPivot())[axis];
    }
  }
  // Only the difference from the last shift is applied, so an offset that the node has besides its
  // anchor survives: a shift going from 50 to 70 moves it by 20.
  if (shift != anchorShift) {
    node().SetLocalPosition(node().LocalPosition() + Vec3(shift - anchorShift, 0));
    anchorShift = shift;
  }
  SetSize(size);
}

Mat4 TransformBetween(const Node& from, const Node& to) {
  // Below `to`, the local matrices are multiplied on the way up instead, which needs no inverse
  // and so works even where `to` is scaled to 0.
  if (!from.IsWithin(to)) {
    return glm::inverse(to.WorldMatrix()) * from.WorldMatrix();
  }
  Mat4 transform(1);
  for (const Node* node = &from; node != &to; node = node->ParentPtr()) {
    transform = LocalMatrix(*node) * transform;
  }
  return transform;
}

std::optional<Rect> WidgetBounds(const Node& content, const Node& space) {
  // Stays empty when no enabled widget and no clipping panel is found, which differs from a
  // rectangle of size 0.
  std::optional<Rect> bounds;
  AddBounds(content, TransformBetween(content, space), true, bounds);
  return bounds;
}

}  // namespace orvalen
