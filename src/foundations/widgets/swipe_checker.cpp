/*
 * Follows a pointer drag from press to release and turns it into handler calls in canvas units.
 * The press stores the checker and the popup on top in `common`, which the checkers share, and
 * both OnDrag and OnDragEnd compare themselves with that record first. Steps feed a short history
 * from which the release reads a speed, and a scroll view that is being dragged may take the
 * gesture over on the way.
 */
#include "foundations/widgets/swipe_checker.h"

#include "foundations/widgets/widget_host.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(SwipeChecker, FIELD(isVertical), FIELD(onLeft), FIELD(onRight), FIELD(onDrag),
          FIELD(onDragEnd), FIELD(scrollViews), FIELD(CHECK_TIME));
COMPONENT(SwipeCheckerHelper, FIELD(fullScreenWidget));

namespace {

struct Common {
  Ref<SwipeChecker> last;
  // The top popup at the last press, by id, so that one that has been destroyed since is a change.
  int lastPc = 0;
  Vec2 screenSize = {0, 0};
};

WorldLocal<Common> common;

int TopPopupId() {
  const Ref<Node> popup = WidgetHost::Current().TopPopup();
  return popup ? popup->InstanceId() : -1;
}

}  // namespace

void SwipeChecker::OnPress() {
  common->last = this;
  common->lastPc = TopPopupId();
}

void SwipeChecker::OnDrag() {
  if (!KeepsGesture() || YieldsToScrollView()) {
    return;
  }
  const float step = ToUnits(Input::CurrentPointer().delta);
  onDrag.Call({step});
  Record(step);
}

void SwipeChecker::OnDragEnd() {
  // A scroll view that took the drag has already caused onDragEnd, so the release only forgets
  // that view here.
  if (!KeepsGesture() || std::exchange(waitDragEnd, nullptr)) {
    return;
  }
  // A step of zero at the release ages the history: after a rest longer than CHECK_TIME nothing
  // else is left in it, and the speed is 0.
  Record(0);
  const Vec2 whole = Input::CurrentPointer().totalDelta;
  const float distance = ToUnits(whole);
  if (std::abs(whole[Axis()]) > Input::ClickThreshold() && std::abs(recentSpeed) > TRIGGER_SPEED) {
    (recentSpeed > 0 ? onRight : onLeft).Call();
  } else if (std::abs(distance) > TRIGGER_DIST) {
    (distance > 0 ? onRight : onLeft).Call();
  } else {
    onDragEnd.Call();
  }
}

void SwipeChecker::OnWake() {
  node().GetOrAdd<TouchArea>();
}

void SwipeChecker::OnPress(bool pressed) {
  if (pressed) {
    OnPress();
  }
}

float SwipeChecker::ToUnits(Vec2 pixels) const {
  const Vec2 units = common->screenSize == Vec2(0) ? UiRoot::ScreenSize() : common->screenSize;
  return (pixels / Screen::Size() * units)[Axis()];
}

bool SwipeChecker::KeepsGesture() {
  if (common->last != this || common->lastPc != TopPopupId()) {
    Input::CancelGesture();
    onDragEnd.Call();
    return false;
  }
  return IsEnabled();
}

bool SwipeChecker::YieldsToScrollView() {
  if (waitDragEnd && waitDragEnd->IsDragging()) {
    return true;
  }
  waitDragEnd = nullptr;
  const auto dragged = std::ranges::find_if(
      scrollViews, [](const Ref<ScrollView>& view) { return view && view->IsDragging(); });
  if (dragged == scrollViews.end()) {
    return false;
  }
  const Vec2 whole = glm::abs(Input::CurrentPointer().totalDelta);
  // The axis that reaches the click threshold wins, and when both have, the swipe does. Until then
  // the steps still count for the checker.
  if (whole[Axis()] >= Input::ClickThreshold()) {
    (*dragged)->StopMoving();
    (*dragged)->LetGo();
  } else if (whole[1 - Axis()] >= Input::ClickThreshold()) {
    waitDragEnd = *dragged;
    onDragEnd.Call();
    return true;
  }
  return false;
}

void SwipeChecker::Record(float delta) {
  const double now = Clock::Time();
  while (!recentDelta.empty() && recentDelta.front().time <= now - CHECK_TIME) {
    totalRecentDelta -= recentDelta.front().delta;
    recentDelta.pop_front();
  }
  recentDelta.push_back({now, delta});
  totalRecentDelta += delta;
  // Steps of 6 units at 0, 0.05 and 0.1 seconds give 18 / 0.1 = 180 units a second; a lone step
  // has no span and gives 0.
  const double span = now - recentDelta.front().time;
  recentSpeed = span > 0 ? static_cast<float>(totalRecentDelta / span) : 0;
}

void SwipeCheckerHelper::OnFrame() {
  common->screenSize = fullScreenWidget->Size();
  SetActive(false);
}

}  // namespace orvalen
