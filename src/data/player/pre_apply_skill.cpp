/*
 * Turns card skills and rune abilities into one common form of effect. A card skill has its
 * parameters worked out from its level, while a rune ability brings fixed values that may be
 * scaled by the player's level. Single runes and rune combinations share the private constructor
 * and differ in the name they pass and in what they add afterwards. None of the constructors fills
 * targetCards.
 */
#include "data/player/pre_apply_skill.h"

#include <utility>

#include "data/player/user_info.h"
#include "data/tables/skill_rows.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(PreApplySkill, FIELD(CausedMasterSkillID), FIELD(IconFullName), FIELD(Name), FIELD(level),
        FIELD(Magic), FIELD(ExtraParam), FIELD(Param1), FIELD(Param2), FIELD(Param1Mod),
        FIELD(Param2Mod), FIELD(ActivateTiming), FIELD(ActivateEff), FIELD(targetCards),
        FIELD(UserSkill), FIELD(Tier), FIELD(ShowIcon), FIELD(FromRune), FIELD(RuneAbilityTarget));

// Name stays empty here, whereas rune effects have a name but keep CausedMasterSkillID at -1.
PreApplySkill::PreApplySkill(const MasterSkill& skill, int skillLevel)
    : CausedMasterSkillID(skill.ID),
      IconFullName(skill.IconFullName),
      level(skillLevel),
      Magic(skill.CardMagic.text()),
      Param1(skill.GetParam1(skillLevel)),
      Param2(skill.GetParam2(skillLevel)),
      UserSkill(skill.UserMagic != UserEffect::None) {}

PreApplySkill::PreApplySkill(const RuneAbility& ability, const UserInfo& user, std::string name)
    : Name(std::move(name)),
      Magic(ability.Magic),
      Param1(ability.Param1),
      Param2(ability.Param2),
      Param1Mod(ability.Param1Mod),
      Param2Mod(ability.Param2Mod),
      ActivateTiming(ability.ActivateTiming),
      UserSkill(ability.Target == "User"),
      ShowIcon(ability.ShowIcon),
      FromRune(true),
      RuneAbilityTarget(ability.Target) {
  // At level 30 a per-level value of 5 becomes 150. Param1Mod stays set after that, so code that
  // reads it must not multiply again.
  if (Param1Mod == RuneAbility::kPerUserLevel) {
    Param1 *= user.Level;
  }
  if (Param2Mod == RuneAbility::kPerUserLevel) {
    Param2 *= user.Level;
  }
}

PreApplySkill::PreApplySkill(const RuneAbility& ability, const UserInfo& user,
                             const MasterRune& rune)
    : PreApplySkill(ability, user, rune.Name) {}

PreApplySkill::PreApplySkill(const RuneAbility& ability, const UserInfo& user,
                             const MasterRuneCombination& combination)
    : PreApplySkill(ability, user, combination.Name) {
  // The shared constructor has filled the rest by now; these three are what a combination has
  // beyond a single rune.
  ActivateEff = combination.RuneBoardActParticle;
  ExtraParam = ability.ExtraParam;
  Tier = combination.Tier;
}

}  // namespace orvalen
