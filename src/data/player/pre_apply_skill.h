#pragma once

#include <string>

#include "data/player/card_info.h"
#include "data/tables/rune_rows.h"

namespace orvalen {

// An effect that is settled before the battle: a "BeforeBattleStart" card skill or a rune ability.
// It changes `targetCards` at once or, as a `UserSkill`, acts on the player during the battle.
struct PreApplySkill {
  PreApplySkill() = default;
  PreApplySkill(const MasterSkill& skill, int skillLevel);
  PreApplySkill(const RuneAbility& ability, const UserInfo& user, const MasterRune& rune);
  PreApplySkill(const RuneAbility& ability, const UserInfo& user,
                const MasterRuneCombination& combination);

  const std::string& GetName() const { return Name; }
  double GetParam1() const { return Param1; }
  double GetParam2() const { return Param2; }

  int CausedMasterSkillID = -1;
  std::string IconFullName;
  std::string Name;
  int level = 0;
  std::string Magic;
  std::string ExtraParam;
  double Param1 = 0;
  double Param2 = 0;
  std::string Param1Mod;
  std::string Param2Mod;
  std::string ActivateTiming;  // Empty for an effect that is applied once, at set-up.
  std::string ActivateEff;
  OwnedCards targetCards;
  bool UserSkill = false;
  int Tier = 0;
  bool ShowIcon = false;
  bool FromRune = false;
  std::string RuneAbilityTarget;

 private:
  PreApplySkill(const RuneAbility& ability, const UserInfo& user, std::string name);
};

}  // namespace orvalen
