/*
 * Works out a panel's clipping and draw order by asking the elements above it and then applying
 * its own settings. UiRoot ties the size and scale to the screen.
 */
#include "platform/ui/panel.h"

#include "platform/render/screen.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(Panel, BASE(UiElement), FIELD(sortingLayer), FIELD(sortingOrder), FIELD(depth),
          FIELD(clip), FIELD(clipOffset));
COMPONENT(UiRoot, BASE(Panel));

const ClipRegion* Panel::Clipping() const {
  const Panel* above = EnclosingPanel();
  const ClipRegion* outer = above ? above->Clipping() : nullptr;
  if (!clip) {
    return outer;
  }
  // The inverse is recomputed only when the node's matrix has changed; the area and outer region
  // are refreshed on each call. The result points into this panel, so a later call updates it in
  // place.
  if (regionPlace_ != node().WorldMatrix()) {
    regionPlace_ = node().WorldMatrix();
    region_.worldToLocal = glm::inverse(regionPlace_);
  }
  region_.area = ShownRect();
  region_.outer = outer;
  return &region_;
}

Rect Panel::ShownRect() const {
  const Rect area = LocalRect();
  return {area.x + clipOffset.x, area.y + clipOffset.y, area.width, area.height};
}

DrawOrder Panel::Order() const {
  const UiElement* above = Above();
  DrawOrder order = above ? above->Order() : DrawOrder{};
  if (sortingLayer != SortingLayer()) {
    order.sortingLayer = sortingLayer;
  }
  if (sortingOrder != 0) {
    order.sortingOrder = sortingOrder;
  }
  if (depth != 0) {
    order.groupDepth = depth;
  }
  // A panel with nothing above it, or with a setting of its own, starts a new group, where depth
  // counts from 0 again.
  if (!above || sortingLayer != SortingLayer() || sortingOrder != 0 || depth != 0) {
    order.group = &node();
    order.depth = 0;
  }
  return order;
}

bool Panel::ShowsPoint(Vec3 worldPoint) const {
  return UiElement::ShowsPoint(worldPoint) && (!clip || Clipping()->Contains(worldPoint));
}

Vec2 UiRoot::ScreenSize() {
  return Screen::Size() / Screen::PixelsPerUnit();
}

void UiRoot::OnWake() {
  Panel::OnWake();
  node().SetLocalScale(2 / Screen::kCanvas.y);
}

}  // namespace orvalen
