/*
 * Turns gestures, wheel notches and calls to scroll into motion. Drag moves the content at once,
 * while OnLateFrame advances a spring towards goal_ or, without a goal, a fling by velocity_. Each
 * change of offset here goes through Move, which shifts the node and the clip offset by opposite
 * amounts. The ends of the content come from a cached measurement: Restricted refreshes it,
 * RestrictedAsMeasured takes it as it stands. A live ScrollSnap chooses a child instead and
 * springs to it.
 */
#include "platform/ui/layout/scroll_view.h"

#include "platform/input/input.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

REFLECT_ENUM(ScrollView::Axis, MEMBER(Vertical), MEMBER(Horizontal), MEMBER(Both));
COMPONENT(ScrollView, BASE(Panel), FIELD(axis), FIELD(contentPivot), FIELD(padding),
          FIELD(markerColor), FIELD(onDragStarted), FIELD(onDragEnded), HANDLER(ResetPosition));
COMPONENT(ScrollSnap, FIELD(springStrength), FIELD(onCenter), HANDLER(CenterOn), HANDLER(Recenter));

namespace {

// Rates of decay, per second: of a fling, of a fling beyond an end, and of a drag's earlier speed.
constexpr float kFriction = 3;
constexpr float kEndFriction = 30;
constexpr float kSpeedMemory = 25;
constexpr float kRestingSpeed = 10;
// A press on a list that runs faster than this only catches it, and clicks nothing.
constexpr float kCatchingSpeed = 200;
constexpr float kArrivalDistance = 0.25f;
// Beyond its ends the content follows the finger by this share.
constexpr float kOverscrollGrip = 0.4f;
constexpr float kWheelStep = 110;
// Wide enough to be seen at a glance on a phone, and clear of the window's edge.
constexpr float kMarkerWidth = 8;
constexpr float kMarkerInset = 4;
constexpr float kShortestMarker = 32;
// The marker may lag behind a list that changes, since measuring a long one takes a while.
constexpr double kMarkerRefreshSeconds = 0.25;

// Factors of successive frames multiply to that of their total time, so a decay takes equally long
// at any frame rate.
float Decay(float rate, float seconds) {
  return std::exp(-rate * seconds);
}

}  // namespace

ScrollView::ScrollView() {
  clip = true;
  touch = true;
}

void ScrollView::ResetPosition() {
  UpdateAnchors();
  // The innermost come first, since a table measures what is in it.
  const std::vector<Ref<ChildLayout>> layouts = GetAllInChildren<ChildLayout>();
  for (auto layout = layouts.rbegin(); layout != layouts.rend(); ++layout) {
    if ((*layout)->IsEnabled()) {
      (*layout)->Reposition();
    }
  }
  MeasureContent();
  SetOffset(content_ ? PointOf(LocalRect(), contentPivot) - PointOf(*content_, contentPivot)
                     : Vec2(0));
  // SetOffset has just set the flag. With nothing measured it is taken back, so that OnLateFrame
  // tries again.
  placed_ = content_.has_value();
}

void ScrollView::SetOffset(Vec2 offset) {
  StopMoving();
  Move(offset);
  placed_ = true;
}

void ScrollView::SpringTo(Vec2 offset, float strength) {
  velocity_ = {0, 0};
  // The axis that does not scroll keeps its present offset. Move leaves that axis alone, so
  // another value there would keep Spring from arriving.
  goal_ = glm::mix(Offset(), offset, AxisMask());
  strength_ = strength;
  placed_ = true;
}

Vec2 ScrollView::OffsetCentring(const Node& item) const {
  // It is the item's origin that is centred, not its bounds: at y -300, in a window centred on 0,
  // it gives an offset of 300.
  return glm::mix(Offset(), LocalRect().Center() - Vec2(TransformBetween(item, node())[3]),
                  AxisMask());
}

Vec2 ScrollView::Restricted(Vec2 offset) const {
  MeasureContent();
  return RestrictedAsMeasured(offset);
}

void ScrollView::ScrollTo(const NodeArg& item, bool atOnce) {
  const Vec2 offset = Restricted(OffsetCentring(*item));
  if (atOnce) {
    SetOffset(offset);
  } else {
    SpringTo(offset);
  }
}

Vec2 ScrollView::RestingOffset() const {
  // Speed that decays at rate kFriction covers velocity / kFriction in total: 600 units a second
  // carry about 200 units.
  return goal_.value_or(Offset() + velocity_ / kFriction);
}

void ScrollView::StopMoving() {
  velocity_ = {0, 0};
  goal_.reset();
}

void ScrollView::Hold() {
  if (!IsLive()) {
    return;
  }
  if (glm::length(velocity_) > kCatchingSpeed) {
    Input::CurrentPointer().canClick = false;
  }
  held_ = true;
  // Only a fling stops here. A spring keeps its goal until Drag clears it, so a mere tap does not
  // strand it halfway.
  velocity_ = {0, 0};
}

void ScrollView::Drag(Vec2 step) {
  if (!IsLive() || !held_) {
    return;
  }
  // The first step measures the content; later steps of the same drag rely on that measurement.
  if (!dragging_) {
    dragging_ = true;
    StopMoving();
    MeasureContent();
    onDragStarted.Call();
  }
  const Vec2 position = Input::CurrentPointer().position;
  // Both ends of the step are projected with the node where it is now, so the shifts from earlier
  // steps cancel out.
  Vec2 move =
      (PointerOnPlane(node(), position) - PointerOnPlane(node(), position - step)) * AxisMask();
  const Vec2 wanted = Offset() + move;
  // A snapping view rests beyond the ends of its content as a matter of course.
  const Vec2 excess = Snap() ? Vec2(0) : wanted - RestrictedAsMeasured(wanted);
  // Only the part of a move that leads further out is reduced. A move of 50 that ends 30 past the
  // end counts 20 in full and 30 at 0.4, which makes 32; a move back towards the content counts in
  // full.
  for (int i = 0; i < 2; ++i) {
    if (excess[i] * move[i] > 0) {
      const float beyond = std::copysign(std::min(std::abs(excess[i]), std::abs(move[i])), move[i]);
      move[i] -= beyond * (1 - kOverscrollGrip);
    }
  }
  draggedThisFrame_ += move;
  Move(Offset() + move);
}

void ScrollView::LetGo() {
  // Both flags are cleared before a handler runs. The speed that OnLateFrame gathered during the
  // drag stays, and becomes the fling.
  const bool wasHeld = std::exchange(held_, false);
  const bool wasDragging = std::exchange(dragging_, false);
  draggedThisFrame_ = {0, 0};
  // A list released without speed would stay beyond its end, so it is sent back from here.
  if (wasHeld && !goal_ && glm::length(velocity_) < kRestingSpeed && !Snap()) {
    SpringTo(Restricted(Offset()));
  }
  if (wasDragging && Snap()) {
    Snap()->Recenter();
  }
  if (wasDragging) {
    onDragEnded.Call();
  }
}

void ScrollView::OnLateFrame() {
  Panel::OnLateFrame();
  // A list is often filled some frames after it is shown.
  if (!placed_) {
    ResetPosition();
  }
  const float seconds = Clock::UnscaledDelta();
  // The drag's speed is a distance divided by this time, so a frame of no length is skipped.
  if (seconds <= 0) {
    return;
  }
  if (dragging_) {
    // At 60 frames a second the earlier speed keeps about 0.66 of the weight. Ten still frames
    // leave under 2 percent of it, so a finger that pauses before lifting flings nothing.
    velocity_ = glm::mix(std::exchange(draggedThisFrame_, Vec2(0)) / seconds, velocity_,
                         Decay(kSpeedMemory, seconds));
  } else if (goal_) {
    Spring(seconds);
  } else if (velocity_ != Vec2(0)) {
    Coast(seconds);
  }
}

void ScrollView::OnDisabled() {
  held_ = false;
  dragging_ = false;
  // A disabled view does not scroll, so motion under way is completed at once.
  if (goal_ || velocity_ != Vec2(0)) {
    SetOffset(goal_.value_or(RestrictedAsMeasured(Offset())));
  }
}

bool ScrollView::OnWheel(float notches) {
  if (ScrollSnap* snap = Snap()) {
    snap->Step(notches > 0 ? -1 : 1);
    return true;
  }
  const Vec2 direction = axis == Axis::Horizontal ? Vec2(1, 0) : Vec2(0, -1);
  // Notches add to the goal rather than to the present offset: two quick ones in the same
  // direction go 220 units, as far as the ends allow.
  SpringTo(Restricted(goal_.value_or(Offset()) + direction * notches * kWheelStep));
  return true;
}

void ScrollView::Draw(DrawList& list) {
  if (markerColor.a <= 0 || axis == Axis::Both || Snap()) {
    return;
  }
  if (Clock::UnscaledTime() - measuredAt_ > kMarkerRefreshSeconds) {
    MeasureContent();
  }
  const int along = axis == Axis::Horizontal ? 0 : 1;
  const Rect window = ShownRect();
  const float length = window.Size()[along];
  // The room kept before and after the content is no reason to scroll: a list that fits shows no
  // marker, even when a spacer makes it reach the window's foot.
  const float hidden = content_ ? content_->Size()[along] - length : 0;
  // With padding and spareRoom not negative, passing this check means that content_ is set and
  // hidden is above zero, which the lines below depend on.
  if (hidden - 2 * padding - spareRoom < 1) {
    return;
  }
  Vec2 size(kMarkerWidth);
  size[along] = std::max(kShortestMarker, length * length / content_->Size()[along]);
  Vec2 corner = {window.Max().x - kMarkerInset - kMarkerWidth, window.y};
  // A window of 400 over content of 1000 gets a marker of 160 with 240 to travel; 300 of the 600
  // hidden units puts it at 120.
  corner[along] =
      window.Min()[along] +
      (length - size[along]) * Clamp01((window.Min()[along] - content_->Min()[along]) / hidden);
  const Color color = markerColor.WithAlpha(markerColor.a * FinalAlpha());
  list.AddQuad({.clip = Clipping()}, node().WorldMatrix(),
               MakeQuad(RectBetween(corner, corner + size), {0, 0, 1, 1}, color));
}

ScrollSnap* ScrollView::Snap() const {
  return snap_ && snap_->IsLive() ? snap_.Get() : nullptr;
}

Vec2 ScrollView::AxisMask() const {
  return {axis != Axis::Vertical, axis != Axis::Horizontal};
}

void ScrollView::MeasureContent() const {
  // The bounds are in the node's own space, which moves with the content, so scrolling alone does
  // not outdate them.
  content_ = WidgetBounds(node(), node());
  measuredAt_ = Clock::UnscaledTime();
  if (content_) {
    content_ = RectBetween(content_->Min() - padding, content_->Max() + padding);
  }
}

Vec2 ScrollView::RestrictedAsMeasured(Vec2 offset) const {
  const Rect window = LocalRect();
  const Rect content = content_.value_or(window);
  // A window from 0 to 400 over content from -600 to 400 allows offsets from 0 to 600. Content
  // that fits makes least exceed most or equal it; std::clamp needs them in order, so the pivot
  // decides instead.
  const Vec2 least = window.Max() - content.Max();
  const Vec2 most = window.Min() - content.Min();
  const Vec2 atPivot = PointOf(window, contentPivot) - PointOf(content, contentPivot);
  for (int i = 0; i < 2; ++i) {
    if (AxisMask()[i] != 0) {
      offset[i] = least[i] < most[i] ? std::clamp(offset[i], least[i], most[i]) : atPivot[i];
    }
  }
  return offset;
}

void ScrollView::Move(Vec2 offset) {
  const Vec2 step = (offset - Offset()) * AxisMask();
  // Scrolling by 50 takes 50 from clipOffset and moves the node by 50 in its own units, or 100 in
  // its parent's at a scale of 2.
  clipOffset -= step;
  node().SetLocalPosition(node().LocalPosition() +
                          node().LocalRotation() * (Vec3(step, 0) * node().LocalScale()));
  if (const Ref<TouchArea> area = Get<TouchArea>(); area && area->IsLive()) {
    area->Refresh();
  }
}

void ScrollView::Coast(float seconds) {
  Move(Offset() + velocity_ * seconds);
  // Past an end the fling brakes ten times as hard and gives way to the spring at a higher speed.
  // Inside the ends the goal is the present offset, so the next Spring simply stops.
  const bool beyond = glm::distance(RestrictedAsMeasured(Offset()), Offset()) > kArrivalDistance;
  velocity_ *= Decay(beyond ? kEndFriction : kFriction, seconds);
  if (glm::length(velocity_) < (beyond ? kCatchingSpeed : kRestingSpeed)) {
    SpringTo(Restricted(Offset()));
  }
}

void ScrollView::Spring(float seconds) {
  const Vec2 next = glm::mix(*goal_, Offset(), Decay(strength_, seconds));
  if (glm::distance(next, *goal_) < kArrivalDistance) {
    // SetOffset takes its argument by value, so the goal survives StopMoving clearing goal_.
    SetOffset(*goal_);
  } else {
    Move(next);
  }
}

void ScrollSnap::CenterOn(Ref<Node> child) {
  if (!child) {
    return;
  }
  centered_ = child;
  // The offset is not restricted to the ends of the content, so the first and last child can reach
  // the middle too.
  View()->SpringTo(View()->OffsetCentring(*child), springStrength);
  onCenter.Call({Ref<Entity>(child)});
}

void ScrollSnap::Recenter() {
  const Ref<ScrollView> view = View();
  const std::vector<Ref<Node>> candidates = Candidates();
  if (!candidates.empty()) {
    // Comparing with the resting offset lets a fast fling pass over several children.
    CenterOn(std::ranges::min(candidates, {}, [&view](const Ref<Node>& child) {
      return glm::distance(view->OffsetCentring(*child), view->RestingOffset());
    }));
  }
}

void ScrollSnap::Step(int places) {
  const std::vector<Ref<Node>> candidates = Candidates();
  const auto current = std::ranges::find_if(
      candidates, [this](const Ref<Node>& child) { return child == centered_; });
  if (current != candidates.end()) {
    // Steps past either end choose the end child again: from the last of five, index 4, a step of
    // 1 stays at 4.
    const auto index = std::clamp<std::ptrdiff_t>(current - candidates.begin() + places, 0,
                                                  std::ssize(candidates) - 1);
    CenterOn(candidates[static_cast<size_t>(index)]);
  }
}

void ScrollSnap::OnWake() {
  // Until this runs, the view's Snap() is null and it scrolls freely.
  View()->snap_ = this;
}

void ScrollSnap::OnLateFrame() {
  if (!centered_) {
    Recenter();
  }
}

Ref<ScrollView> ScrollSnap::View() const {
  return GetInParents<ScrollView>();
}

std::vector<Ref<Node>> ScrollSnap::Candidates() const {
  std::vector<Ref<Node>> children = node().Children();
  std::erase_if(children,
                [](const Ref<Node>& child) { return !child->IsActiveSelf() || child->IsDying(); });
  return children;
}

}  // namespace orvalen
