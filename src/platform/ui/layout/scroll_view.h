#pragma once

#include <optional>

#include "platform/input/pointer.h"
#include "platform/scene/handler.h"
#include "platform/ui/panel.h"

namespace orvalen {

class ScrollSnap;

// A clipping panel whose children can be dragged, flung and wheeled. It scrolls by moving its own
// node one way and its clip offset the other, so its window stays where it is. Disabled, it still
// clips but does not scroll.
class ScrollView : public Panel, public PointerListener {
 public:
  enum class Axis { Vertical, Horizontal, Both };

  static constexpr float kSpringStrength = 12;

  Axis axis = Axis::Vertical;
  // The end of the content that ResetPosition shows, and where content that fits comes to rest.
  Pivot contentPivot = Pivot::TopLeft;
  // Room kept before and after the content.
  float padding = 0;
  // Of the bar along the edge that shows where in the content the window is.
  Color markerColor = {1, 1, 1, 0.4f};
  // Content that reaches no further than this past the window, as a spacer that lets a short
  // list's last rows be scrolled clear of the window's foot, is no reason to show the bar.
  float spareRoom = 0;
  Handlers onDragStarted;
  Handlers onDragEnded;

  ScrollView();

  // Lays out the grids and tables inside, and jumps to `contentPivot`.
  void ResetPosition();
  // How far the content has been moved; scrolling down a list makes y grow.
  Vec2 Offset() const { return -clipOffset; }
  // Jumps, along the view's axis only, without regard for the ends of the content.
  void SetOffset(Vec2 offset);
  // Glides there. A higher strength is quicker.
  void SpringTo(Vec2 offset, float strength = kSpringStrength);
  // The offset that puts a node in the middle of the window.
  Vec2 OffsetCentring(const Node& item) const;
  // The nearest offset that shows nothing beyond the ends of the content.
  Vec2 Restricted(Vec2 offset) const;
  // Brings a node as near to the middle as the ends of the content allow.
  void ScrollTo(const NodeArg& item, bool atOnce = false);

  bool IsDragging() const { return dragging_; }
  bool IsSpringing() const { return goal_.has_value(); }
  // What is left of a fling, in units a second.
  Vec2 Momentum() const { return dragging_ ? Vec2(0) : velocity_; }
  // Where a fling would come to rest if the content had no ends.
  Vec2 RestingOffset() const;
  void StopMoving();

  // A gesture, passed on by a TouchArea. The step is in screen pixels.
  void Hold();
  void Drag(Vec2 step);
  void LetGo();

  void OnLateFrame() override;
  void OnDisabled() override;
  bool OnWheel(float notches) override;
  void Draw(DrawList& list) override;

 private:
  friend class ScrollSnap;

  ScrollSnap* Snap() const;
  Vec2 AxisMask() const;
  void MeasureContent() const;
  Vec2 RestrictedAsMeasured(Vec2 offset) const;
  void Move(Vec2 offset);
  void Coast(float seconds);
  void Spring(float seconds);

  Ref<ScrollSnap> snap_;
  mutable std::optional<Rect> content_;
  mutable double measuredAt_ = 0;
  bool placed_ = false;
  bool held_ = false;
  bool dragging_ = false;
  Vec2 velocity_ = {0, 0};
  Vec2 draggedThisFrame_ = {0, 0};
  std::optional<Vec2> goal_;
  float strength_ = kSpringStrength;
};

// Brings one of its node's children to rest in the middle of the scroll view around it, after
// every drag and when asked to.
class ScrollSnap : public Behaviour {
 public:
  float springStrength = 10;
  // Gets the child, when it is chosen.
  Handlers onCenter;

  Ref<Node> Centered() const { return centered_; }
  void CenterOn(Ref<Node> child);
  // Chooses the child nearest to where the view is heading.
  void Recenter();
  // Chooses a later child, or an earlier one.
  void Step(int places);

  void OnWake() override;
  void OnLateFrame() override;

 private:
  Ref<ScrollView> View() const;
  std::vector<Ref<Node>> Candidates() const;

  Ref<Node> centered_;
};

}  // namespace orvalen
