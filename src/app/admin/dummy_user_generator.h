#pragma once

#include "data/player/user_info.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

// Makes whole players without a server, for tests and tools.
class DummyUserGenerator {
 public:
  static UserInfo GetNewbie();
  // A deck of that tier's 27 cards. A master skill that has no row as low as `level` stays at 0.
  static UserInfo CreateUser(int level, int tier, int grade, int cardlevel, int cardPlus);
};

// Shows in the debug log that its node is being updated.
class Dummy : public Behaviour {
 public:
  void OnFrame() override;
};

}  // namespace orvalen
