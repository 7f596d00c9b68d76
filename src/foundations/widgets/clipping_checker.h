#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Widget;

// Hides things that a panel cannot clip, such as particles, unless the widget they belong to lies
// wholly inside the widget on this node.
class ClippingChecker : public Behaviour {
 public:
  // Both do nothing when an argument is missing.
  void Add(Ref<Widget> widget, Ref<Node> target);
  void Remove(const Ref<Widget>& widget, const Ref<Node>& target);

  void OnFrame() override;

 private:
  struct Pair {
    Ref<Widget> widget;
    Ref<Node> target;
  };

  std::vector<Pair> targetList;
};

}  // namespace orvalen
