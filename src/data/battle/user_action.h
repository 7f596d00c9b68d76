#pragma once

#include <string>
#include <string_view>

namespace orvalen {

// One decision of the player. docs/battle.md lists the names and what their numbers mean.
struct UserAction {
  UserAction() = default;
  explicit UserAction(std::string_view action, float param1 = 0)
      : turn(-1), Action(action), Param1(param1) {}
  UserAction(std::string_view action, int param1, int param2)
      : turn(-1),
        Action(action),
        Param1(static_cast<float>(param1)),
        Param2(static_cast<float>(param2)) {}

  bool operator==(const UserAction&) const = default;

  int ID = 0;
  // The battle's turn right after the action ran; -1 until it is recorded.
  int turn = 0;
  std::string Action;
  float Param1 = 0;
  float Param2 = 0;
  bool ExtraBool = false;
};

}  // namespace orvalen
