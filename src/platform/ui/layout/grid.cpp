/*
 * Places the children of a node in lines, either in cells of one size or in rows and columns that
 * fit their contents. Reposition gathers the children with Items and hands them to the Arrange of
 * Grid or TableLayout, which asks CellOf for the column and row of each. OnLateFrame does this
 * when due_ is set, and LayoutItem passes a request on to its parent's layout. Rows count
 * downwards, so their offsets are subtracted from y.
 */
#include "platform/ui/layout/grid.h"

#include "platform/scene/register.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

REFLECT_ENUM(Flow, MEMBER(Across), MEMBER(Down));
COMPONENT(ChildLayout, FIELD(flow), FIELD(maxPerLine), FIELD(pivot), FIELD(sortByName),
          FIELD(hideInactive), HANDLER(Reposition));
COMPONENT(Grid, BASE(ChildLayout), FIELD(cell));
COMPONENT(TableLayout, BASE(ChildLayout), FIELD(gap), FIELD(cellPivot));
COMPONENT(LayoutItem);

namespace {

// The top left corner of an arrangement of that size whose pivot lies on the origin.
Vec2 TopLeft(Vec2 size, Pivot pivot) {
  // A size of 100 by 60 with the pivot Center gives (-50, 30).
  return size * (Vec2(0, 1) - PivotShare(pivot));
}

}  // namespace

std::vector<Ref<Node>> ChildLayout::Items() const {
  std::vector<Ref<Node>> items = node().Children();
  std::erase_if(items, [this](const Ref<Node>& child) {
    return child->IsDying() || (hideInactive && !child->IsActiveSelf());
  });
  if (sortByName) {
    std::ranges::stable_sort(
        items, {}, [](const Ref<Node>& child) -> const std::string& { return child->Name(); });
  }
  return items;
}

void ChildLayout::Reposition() {
  // Cleared first, so that a due_ set again while arranging is not lost.
  due_ = false;
  Arrange(Items());
}

void ChildLayout::OnLateFrame() {
  if (due_) {
    Reposition();
  }
}

void LayoutItem::AskLayout() const {
  if (const Ref<Node> parent = node().Parent()) {
    if (const Ref<ChildLayout> layout = parent->Get<ChildLayout>()) {
      layout->RepositionLater();
    }
  }
}

glm::ivec2 ChildLayout::CellOf(size_t index) const {
  const int position = static_cast<int>(index);
  const int along = maxPerLine > 0 ? position % maxPerLine : position;
  const int line = maxPerLine > 0 ? position / maxPerLine : 0;
  return flow == Flow::Across ? glm::ivec2(along, line) : glm::ivec2(line, along);
}

void Grid::Arrange(const std::vector<Ref<Node>>& items) {
  glm::ivec2 last(0);
  for (size_t i = 0; i < items.size(); ++i) {
    last = glm::max(last, CellOf(i));
  }
  // The size runs between the origins of the outer items: three columns 50 apart count as 100.
  const Vec2 first = TopLeft(Vec2(last) * cell, pivot);
  for (size_t i = 0; i < items.size(); ++i) {
    const Vec2 offset = Vec2(CellOf(i)) * cell;
    items[i]->SetLocalPosition(first.x + offset.x, first.y - offset.y);
  }
}

void TableLayout::Arrange(const std::vector<Ref<Node>>& items) {
  std::vector<Rect> boxes;
  std::vector<float> extents[2];
  for (size_t i = 0; i < items.size(); ++i) {
    const Vec3 position = items[i]->LocalPosition();
    const Rect box = WidgetBounds(*items[i], node()).value_or(Rect{position.x, position.y, 0, 0});
    boxes.push_back(box);
    for (int axis = 0; axis < 2; ++axis) {
      const auto line = static_cast<size_t>(CellOf(i)[axis]);
      extents[axis].resize(std::max(extents[axis].size(), line + 1));
      extents[axis][line] = std::max(extents[axis][line], box.Size()[axis]);
    }
  }

  std::vector<float> starts[2];
  Vec2 total(0);
  for (int axis = 0; axis < 2; ++axis) {
    for (const float extent : extents[axis]) {
      starts[axis].push_back(total[axis]);
      total[axis] += extent + gap[axis];
    }
  }

  // Each line added a gap after it, so the last one comes off: widths 30 and 50 with a gap of 10
  // total 100, and 90 remains.
  const Vec2 corner = TopLeft(total - gap, pivot);
  for (size_t i = 0; i < items.size(); ++i) {
    const glm::uvec2 at = CellOf(i);
    const Vec2 size = {extents[0][at.x], extents[1][at.y]};
    const Rect cell = {corner.x + starts[0][at.x], corner.y - starts[1][at.y] - size.y, size.x,
                       size.y};
    // Moves by the distance between the two pivot points, so an item whose origin lies elsewhere
    // in its box still lines up.
    const Vec2 step = PointOf(cell, cellPivot) - PointOf(boxes[i], cellPivot);
    items[i]->SetLocalPosition(items[i]->LocalPosition() + Vec3(step, 0));
  }
}

}  // namespace orvalen
