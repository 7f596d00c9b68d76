#pragma once

#include <string>

#include "platform/scene/ref.h"

namespace orvalen {

class Node;

// What the shared widgets need from the running game. The hub implements it; the base class is a
// game without popups or a battle.
class WidgetHost {
 public:
  static constexpr int kDefaultPerformanceSetting = 2;

  virtual ~WidgetHost() = default;

  static WidgetHost& Current();
  // The host serves until `owner` is destroyed.
  static void Install(WidgetHost& host, Ref<Entity> owner);

  // At the top of the screen, where the game's news comes in.
  virtual void ShowToast(const std::string& /*text*/, float /*showTime*/) {}
  virtual Ref<Node> TopPopup() const { return nullptr; }
  // In the deck of the live battle.
  virtual int CardsLeftInDeck() const { return 0; }
  virtual int StoredPerformanceSetting() const { return kDefaultPerformanceSetting; }
};

}  // namespace orvalen
