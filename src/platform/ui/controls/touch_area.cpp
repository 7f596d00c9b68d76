/*
 * Fits a collider to the node's widget or panel on enabling and again every late frame, and turns
 * presses that start there into scrolling. A press picks a scroll view and holds it, drags go to
 * the held view, and a release, a new press or disabling lets it go. PointerOnPlane stands apart
 * and maps a screen position onto a node's plane.
 */
#include "platform/ui/controls/touch_area.h"

#include "platform/input/collider.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(TouchArea, OPTIONAL(scrollView), FIELD(scrolls), FIELD(minSize), FIELD(ownsCollider));

Ref<TouchArea> TouchArea::ForControl(Node& node) {
  Ref<TouchArea> area = node.Get<TouchArea>();
  if (!area) {
    area = node.Add<TouchArea>();
    area->minSize = kFingerSize;
  }
  return area;
}

void TouchArea::Refresh() {
  const UiElement* element = node().GetPtr<Widget>();
  element = element ? element : node().GetPtr<Panel>();
  if (!collider_) {
    // A collider found here keeps its own size unless ownsCollider is set.
    collider_ = Get<BoxCollider>();
  }
  if (!collider_ && element) {
    collider_ = node().Add<BoxCollider>();
    ownsCollider = true;
  }
  if (collider_ && element && ownsCollider) {
    const Rect area = element->ShownRect();
    collider_->center = Vec3(area.Center(), 0);
    // With a minSize of 72, a 40 by 100 widget gets a 72 by 100 collider around the same centre.
    collider_->size = Vec3(glm::max(area.Size(), Vec2(minSize)), 0);
  }
  // A disabled button gets no frames of its own to show that it is disabled.
  if (Button* button = node().GetPtr<Button>()) {
    button->ShowState();
  }
}

void TouchArea::OnEnabled() {
  Refresh();
}

void TouchArea::OnDisabled() {
  LetGo();
}

void TouchArea::OnPress(bool pressed) {
  LetGo();
  if (pressed && scrolls) {
    held_ = scrollView ? scrollView : GetInParents<ScrollView>();
  }
  if (held_) {
    held_->Hold();
  }
}

void TouchArea::OnDrag(Vec2 delta) {
  if (held_) {
    held_->Drag(delta);
  }
}

void TouchArea::LetGo() {
  // Emptied before the call, so a second LetGo finds nothing to release.
  if (const Ref<ScrollView> held = std::exchange(held_, nullptr)) {
    held->LetGo();
  }
}

Vec2 PointerOnPlane(const Node& node, Vec2 screenPosition) {
  const Ref<Camera>& pressedThrough = Input::CurrentPointer().camera;
  const Ref<Camera> camera = pressedThrough ? pressedThrough : Camera::Seeing(node.Layer());
  return node.ToLocal(
      camera->ScreenToWorld(screenPosition, node.Position(), node.Rotation() * Vec3(0, 0, 1)));
}

}  // namespace orvalen
