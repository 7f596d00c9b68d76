#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
struct CardInfo;

// What making a card of gems asks, and what the card then grows into: the card panel shows it
// beside the button that makes a card the player has never had.
class CraftableCardPreview : public Behaviour {
 public:
  void Apply(const CardInfo& card);

  // Fire, water, earth and super gems.
  std::vector<Ref<Label>> reqGems;
  Ref<Label> atk;
  Ref<Label> hth;
  Ref<Label> rcv;
  Ref<Label> level;
};

}  // namespace orvalen
