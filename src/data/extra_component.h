#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvalen {

// A typed extra rule of a stage or a dungeon, such as "Gas" or "TurnLimitCounter".
struct ExtraComponent {
  ExtraComponent() = default;
  explicit ExtraComponent(std::string type) : Type(std::move(type)) {}

  std::vector<int> Params;
  std::string Type;
  double Param1 = 0;
  double Param2 = 0;
};

}  // namespace orvalen
