/*
 * Turns skill rows into what the game shows: parameter values picked by level, descriptions filled
 * with them, and titles of card combinations. GetDesc reads both parameters through the clamping
 * getter, collects their cap texts, and puts everything into the localized text. A table calls
 * OnLoaded on a row before storing it, and that is where the shared texts and the parsed
 * combination type are cached. Their accessors fall back to the raw fields for a row that has not
 * been loaded.
 */
#include "data/tables/skill_rows.h"

#include <algorithm>

#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"

namespace orvalen {

// The private shared texts are left out on purpose of this list's use: they are derived from Name
// and Desc in OnLoaded, not read as fields.
REFLECT(MasterSkill, BASE(MasterData), FIELD(MonMagic), FIELD(MonTarget), FIELD(CardMagic),
        FIELD(CardTarget), FIELD(UserMagic), FIELD(DungeonMagic), FIELD(ExtraComponent),
        FIELD(Param3), FIELD(Param1ModMax), FIELD(Param2ModMax), FIELD(WaitTime),
        FIELD(MotionStartDelay), FIELD(NoAttack), FIELD(ReactivateInTurn), FIELD(NoHeal),
        FIELD(ReactivateOnActivated), FIELD(MaxLv), FIELD(ActivateTiming), FIELD(ActivateCondition),
        FIELD(ActivateConditionParams), FIELD(SubSkillIDs), FIELD(Param1), FIELD(Param2),
        FIELD(ChildSkill), FIELD(LeaderSkill), FIELD(ActivateOrder), FIELD(Particle),
        FIELD(ParticlePivot), FIELD(AttackParticle), FIELD(Param1Mod), FIELD(Param2Mod),
        FIELD(IconFullName), FIELD(Motion));

REFLECT(MasterUserSkill, BASE(MasterData), FIELD(Upgradable), FIELD(textureName), FIELD(Type),
        FIELD(ReqGoldToNextLevel), FIELD(ReqUserLevelToNextLevel), FIELD(Level), FIELD(Value),
        FIELD(NextValue), FIELD(Cost));

REFLECT(EnchantSkillInfo, BASE(MasterUserSkill));

REFLECT(ElixirBottleInfo, BASE(MasterUserSkill));

REFLECT(ElixirRechargeTime, BASE(MasterUserSkill));

REFLECT(SuperSwap, BASE(MasterUserSkill));

REFLECT(HandSlotInfo, BASE(MasterUserSkill));

REFLECT(MasterCardCombination, BASE(MasterUserSkill));

namespace {

std::string ModText(const Keyword<ParamMod>& mod) {
  return mod == ParamMod::None ? "" : ClientUtil::GetLocalStr(mod.text());
}

}  // namespace

void SkillCapTexts::Add(double value, double cap) {
  // With a value of 5 and a cap of 10 both texts get 50. Texts are appended, so a skill with two
  // capped parameters shows both, the first parameter's first.
  if (cap != 0 && cap != 999) {
    points += Format(ClientUtil::GetLocalStr("MAX_COMBO_POINT"), value * cap);
    percents += Format(ClientUtil::GetLocalStr("MAX_COMBO_PERCENT"), value * cap);
  }
}

double MasterSkill::GetParam(int skillLevel, const std::vector<double>& values) const {
  // The upper clamp comes first, so a MaxLv of 0 still ends at index 0. With MaxLv 5, level 8
  // reads index 4; if the list holds three values, the result is 0.
  const int index = std::max(std::min(skillLevel, MaxLv), 1) - 1;
  return index < std::ssize(values) ? values[index] : 0;
}

bool MasterSkill::Showing() const {
  return !Util::IsNullOrEmptyOrNone(Particle) || !Util::IsNullOrEmptyOrNone(Motion);
}

std::string MasterSkill::GetDesc(int skillLevel, std::string_view /*inBattleExtra*/) const {
  if (Util::IsNullOrEmptyOrNone(Desc)) {
    return "";
  }
  const double first = GetParam1(skillLevel);
  const double second = GetParam2(skillLevel);
  SkillCapTexts caps;
  caps.Add(first, Param1ModMax);
  caps.Add(second, Param2ModMax);
  // The order of the arguments is the contract with the localized texts: an argument inserted
  // before the caps would shift them.
  return Format(ClientUtil::GetLocalSkillStr(Desc), first, second, ModText(Param1Mod),
                ModText(Param2Mod), "", caps.points, caps.percents);
}

int HandSlotInfo::Count() const {
  return TruncateToInt(Value);
}

CombinationType MasterCardCombination::type() const {
  // A row whose Type was not recognized on loading is parsed again here, and this second parse is
  // the one that throws.
  return type_ ? *type_ : ParseEnum<CombinationType>(Type);
}

void MasterSkill::OnLoaded() {
  // Every skill made of the row copies these, and most copies go within the action.
  sharedName_ = SharedText::Lasting(Name);
  // These are copies, so a later change to Name or Desc does not reach SharedName or SharedDesc
  // until the row is loaded again.
  sharedDesc_ = SharedText::Lasting(Desc);
  for (SharedText* text : {&Particle, &ParticlePivot, &AttackParticle, &IconFullName, &Motion}) {
    *text = SharedText::Lasting(*text);
  }
}

SharedText MasterCardCombination::Title() const {
  return title_.empty() ? SharedText("Combination" + EnumName(type())) : title_;
}

void MasterCardCombination::OnLoaded() {
  // The non-throwing parse lets a table load with an unknown Type; the error comes at the first
  // call of type() or Title(). The type has to be set before the title, which is built from it.
  type_ = TryParseEnum<CombinationType>(Type);
  title_ = type_ ? SharedText::Lasting("Combination" + EnumName(*type_)) : SharedText();
}

}  // namespace orvalen
