#pragma once

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/ui/geometry.h"

namespace orvalen {

// Which way one child follows another, until its line is full.
enum class Flow { Across, Down };

// Places its node's children: when it starts, and again whenever it is asked to.
class ChildLayout : public Behaviour {
 public:
  Flow flow = Flow::Across;
  int maxPerLine = 0;  // 0: one line.
  // The point of the arrangement that lies on the node.
  Pivot pivot = Pivot::Top;
  bool sortByName = false;
  // Inactive children leave no gap.
  bool hideInactive = true;

  // The children in the order they are placed, without those that are being destroyed.
  std::vector<Ref<Node>> Items() const;
  void Reposition();
  // At the end of this frame's updates, or of the next frame in which the node is active.
  void RepositionLater() { due_ = true; }

  void OnStart() override { Reposition(); }
  void OnLateFrame() override;

 protected:
  // The column and the row of an item.
  glm::ivec2 CellOf(size_t index) const;
  virtual void Arrange(const std::vector<Ref<Node>>& items) = 0;

 private:
  bool due_ = false;
};

// On a child of a layout that shows and hides itself: the layout closes its place up, or opens it
// again, at the end of that frame.
class LayoutItem : public Behaviour {
 public:
  void OnEnabled() override { AskLayout(); }
  void OnDisabled() override { AskLayout(); }

 private:
  void AskLayout() const;
};

// Cells of one size. The pivot goes by the children's positions, not by the cells' edges: with
// TopLeft the first child stands on the grid's own node.
class Grid : public ChildLayout {
 public:
  Vec2 cell = {100, 100};

 private:
  void Arrange(const std::vector<Ref<Node>>& items) override;
};

// Columns and rows that are as large as the widgets in them. The pivot goes by the outer edges.
class TableLayout : public ChildLayout {
 public:
  Vec2 gap = {0, 0};
  // Where a child stands in a cell that is larger than it.
  Pivot cellPivot = Pivot::Center;

 private:
  void Arrange(const std::vector<Ref<Node>>& items) override;
};

}  // namespace orvalen
