#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/tables/master_data.h"

namespace orvalen {

struct UserInfo;

// One effect of a rune or of a rune set.
struct RuneAbility {
  // A value with this mod is multiplied by the player's level.
  static constexpr std::string_view kPerUserLevel = "MOD_USER_LEVEL";

  // With a player, values that grow with the level are shown as they stand for that player.
  std::string GetDesc(const UserInfo* user = nullptr) const;

  std::string Target;  // Comma-separated card filters, or "User".
  std::string Magic;
  std::string ActivateTiming;
  double Param1 = 0;
  double Param2 = 0;
  std::string Param1Mod;
  std::string Param2Mod;
  std::string ExtraParam;
  bool ShowIcon = true;
};

// A rune as designed; RuneInfo is a rune as owned.
struct MasterRune : MasterData {
  using RuneAbility = orvalen::RuneAbility;

  // In the colour of its tier.
  std::string GetName() const override;
  std::string GetDesc() const override;
  std::string GetTierString() const;
  std::string GetTooltip() const;

  int SellPrice = 0;
  int Tier = 0;
  int ReqLv = 0;
  int Type = 0;
  std::vector<RuneAbility> Ability;
  std::string Color;
};

// The bonus of three runes that belong together, by design or by type.
struct MasterRuneCombination : MasterData {
  std::string GetDesc() const override { return GetDesc(nullptr); }
  std::string GetDesc(const UserInfo* user) const;

  std::vector<RuneAbility> Ability;
  std::vector<int> Combination;
  std::vector<int> TypeCombination;
  std::string RuneBoardParticle;
  std::string RuneBoardActParticle;
  bool Additional = false;  // The single runes' own abilities apply as well.
  int Tier = 0;
};

}  // namespace orvalen
