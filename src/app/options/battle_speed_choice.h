#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Toggle;

// The player's battle speed, as three tabs: once, twice and three times as fast.
class BattleSpeedChoice : public Behaviour {
 public:
  void OnEnabled() override;
  // From 1 to the number of speeds.
  void Choose(int speed);

  // The first plays at 1x.
  std::vector<Ref<Toggle>> speeds;
};

}  // namespace orvalen
