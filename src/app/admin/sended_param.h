#pragma once

#include <vector>

#include "data/battle/battle_snapshot.h"
#include "data/battle/user_action.h"
#include "platform/core/cloned.h"

namespace orvalen {

// What a client sent with a battle result that the server refused.
struct SendedParam {
  Cloned<BattleSnapShot> originStatus;
  std::vector<UserAction> userActions;
};

}  // namespace orvalen
