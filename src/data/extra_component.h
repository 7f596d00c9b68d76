#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalen {

// A typed extra rule of a stage or a dungeon, such as "Gas" or "TurnLimitCounter".
struct ExtraComponent {
  ExtraComponent() = default;
  explicit ExtraComponent(std::string type) : Type(std::move(type)) {}
  // Every skill carries one, mostly empty, and a skill is copied for each target that it reaches.
  ExtraComponent(const ExtraComponent& other) : Param1(other.Param1), Param2(other.Param2) {
    if (!other.Params.empty()) {
      Params = other.Params;
    }
    if (!other.Type.empty()) {
      Type = other.Type;
    }
  }
  ExtraComponent(ExtraComponent&&) noexcept = default;
  ExtraComponent& operator=(const ExtraComponent&) = default;
  ExtraComponent& operator=(ExtraComponent&&) noexcept = default;

  // Whether it is of a type: the lengths settle most answers without comparing the letters.
  bool Is(std::string_view type) const noexcept { return std::string_view(Type) == type; }

  std::vector<int> Params;
  std::string Type;
  double Param1 = 0;
  double Param2 = 0;
};

}  // namespace orvalen
