#pragma once

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

// The screen that a mode's result scene lays over the battle. The battle view finds it by this
// type.
class BattleResultScreen : public Behaviour {
 public:
  // The server has accepted the result. Its rewards are in GameView::rewardData by now.
  virtual Routine ShowResult(Dict reply) = 0;
  // The server does not count the player as a double member after all.
  virtual void OnMembershipRefused() {}
};

}  // namespace orvalen
