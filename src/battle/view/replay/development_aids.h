#pragma once

#include <vector>

#include "data/battle/user_action.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

// Put beside the battle screen, it has the automatic player fight the player's battle and shows
// that.
class BattleSimulator : public Behaviour {
 public:
  void OnStart() override;
  void Replay(const std::vector<UserAction>& actions);
};

// Freezes everything that runs on game time.
class TimeStopper : public Behaviour {
 public:
  void Stop();
  void Go();
};

}  // namespace orvalen
