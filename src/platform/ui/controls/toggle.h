#pragma once

#include <vector>

#include "platform/ui/controls/button.h"

namespace orvalen {

// A button that is on or off: a check box, a switch or a tab.
class Toggle : public Button {
 public:
  // Exactly one of the radio toggles with the same parent is on: clicking one turns the others off.
  bool radio = false;
  // Active only in that state.
  std::vector<Ref<Node>> whenOn;
  std::vector<Ref<Node>> whenOff;
  // Like `whenOn`, but left free by the templates: what a tab shows.
  Ref<Node> page;
  // Gets the new state.
  Handlers onChange;

  bool IsOn() const { return on_; }
  void SetOn(bool on);
  // Does not call `onChange`, as when a screen first shows a stored setting.
  void SetOnQuietly(bool on);
  void InitOn(bool on) { on_ = on; }

  void Click() override;
  void OnWake() override;

 private:
  void Change(bool on, bool notify);
  void ShowSide() const;

  bool on_ = false;
};

}  // namespace orvalen
