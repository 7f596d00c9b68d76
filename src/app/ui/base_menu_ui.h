#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class OpenClose;
class SwipeChecker;
class Tweener;

// A full-screen menu that animates in and out with the tweeners on `mainObj`. It is laid out
// active, and hides itself as it wakes.
class BaseMenuUI : public Behaviour {
 public:
  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  virtual void OnOpen();
  virtual Routine CheckClose();
  virtual void OnClose() {}

  Ref<OpenClose> openClose;
  Ref<Node> mainObj;
  std::vector<Ref<Tweener>> tweens;
};

// A menu whose pages turn on a spinner, also when a swipe starts on one of its cards. Its hint to
// turn the pages, `dragGuide`, gives way while a popup stands over the menu.
class SpinMenuUI : public BaseMenuUI {
 public:
  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;
  void OnOpen() override;
  void OnClose() override;

  std::vector<Ref<Node>> childrenToOff;
  Ref<SwipeChecker> swipeChecker;
  Ref<Node> spinner;
  bool messagePass = true;
  Ref<Node> exceptMessagePassRoot;
  Ref<Node> dragGuide;
};

}  // namespace orvalen
