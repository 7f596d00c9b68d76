/*
 * Lets a test act as the host that widgets ask for toasts, popups, the deck count and settings,
 * through fields it can set or read.
 */
#pragma once

#include "foundations/widgets/widget_host.h"
#include "platform/ui/ui_test.h"

namespace orvalen {

// A screen whose host is the test itself.
class WidgetsTest : public UiTest, public WidgetHost {
 protected:
  // Both bases are complete before this body runs, so the test can install itself here.
  WidgetsTest() { WidgetHost::Install(*this, Node::Create("Host")); }

  void ShowToast(const std::string& text, float /*showTime*/) override { toasts.push_back(text); }
  Ref<Node> TopPopup() const override { return topPopup; }
  int CardsLeftInDeck() const override { return 17; }
  int StoredPerformanceSetting() const override { return performanceSetting; }

  std::vector<std::string> toasts;
  Ref<Node> topPopup;
  int performanceSetting = kDefaultPerformanceSetting;
};

}  // namespace orvalen
