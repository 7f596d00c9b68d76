#pragma once

#include <deque>
#include <vector>

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class ScrollView;
class Widget;

// Turns drags along one axis into swipes. It shares the drags with the scroll views inside its
// area, and drops one when a popup opens or closes in the middle of it.
class SwipeChecker : public Behaviour, public PointerListener {
 public:
  // A release is a swipe beyond this speed, in units a second, or beyond this whole move.
  static constexpr float TRIGGER_SPEED = 10;
  static constexpr float TRIGGER_DIST = 200;

  bool isVertical = false;
  // Towards the left or down, and towards the right or up.
  Handlers onLeft;
  Handlers onRight;
  // Gets each step along the axis, in units.
  Handlers onDrag;
  // The drag ended without a swipe, or went to a scroll view.
  Handlers onDragEnd;
  std::vector<Ref<ScrollView>> scrollViews;
  // The seconds of a drag that its speed is taken from.
  float CHECK_TIME = 0.2f;

  // For the checker's own collider, and for forwarders on other colliders.
  void OnPress();
  void OnDrag();
  void OnDragEnd() override;

  void OnWake() override;
  void OnEnabled() override { waitDragEnd = nullptr; }
  void OnPress(bool pressed) override;
  void OnDrag(Vec2 /*delta*/) override { OnDrag(); }

 private:
  struct Step {
    double time = 0;
    float delta = 0;
  };

  int Axis() const { return isVertical ? 1 : 0; }
  float ToUnits(Vec2 pixels) const;
  bool KeepsGesture();
  bool YieldsToScrollView();
  void Record(float delta);

  Ref<ScrollView> waitDragEnd;
  std::deque<Step> recentDelta;
  float totalRecentDelta = 0;
  float recentSpeed = 0;
};

// Measures the screen in canvas units for all swipe checkers, and then hides itself.
class SwipeCheckerHelper : public Behaviour {
 public:
  Ref<Widget> fullScreenWidget;

  void OnFrame() override;
};

}  // namespace orvalen
