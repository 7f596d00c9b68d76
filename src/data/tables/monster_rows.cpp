/*
 * Registers the fields and enum names of the monster and monster-skill rows, and turns those rows
 * into sound paths and display text. A skill stores its type and event as text; OnLoaded parses
 * both into cached enums, and the getters parse the text afresh while those caches are empty.
 * GetName appends a short value chosen by skill type, and GetDesc fills a localized format from
 * Param1 and Param2, whose meaning also depends on the type. GetDesc looks up other rows in
 * MasterTable, so those tables must be filled before it is called.
 */
#include "data/tables/monster_rows.h"

#include "data/battle/monster_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"

namespace orvalen {

REFLECT(MasterMonster, BASE(MasterData), FIELD(Element), FIELD(Tip), FIELD(HPPerLevel),
        FIELD(APPerLevel), FIELD(DFPerLevel), FIELD(Defence), FIELD(Turn), FIELD(Skill),
        FIELD(RandomInitialTTA), FIELD(ScaleOnGameView), FIELD(CharacterID), FIELD(Tier),
        FIELD(SoundType), FIELD(BarSize), FIELD(Base));

REFLECT(MasterUserMonster, BASE(MasterMonster), FIELD(BaseHP), FIELD(BaseAP));

// skillType_ and condition_ are left out because OnLoaded derives them from Type and Condition.
REFLECT(MasterMonsterSkill, BASE(MasterData), FIELD(Type), FIELD(Condition), FIELD(Particle),
        FIELD(Particle2), FIELD(Param1), FIELD(Param1Max), FIELD(Param1Min), FIELD(Param2),
        FIELD(Param2Max), FIELD(Param2Min), FIELD(ActivateChance), FIELD(ExtraConditionParam),
        FIELD(Delay), FIELD(Target), FIELD(ExtraCondition), FIELD(Icon), FIELD(Color),
        FIELD(StringParam), FIELD(Motion), FIELD(ArrayParam), FIELD(DisableAtStun),
        FIELD(ShowToast), FIELD(ShowOnScoutInfo), FIELD(ActiveOnlyOnce), FIELD(DescLocalization));

REFLECT_ENUM(MasterMonsterSkill::TargetType, MEMBER(None), MEMBER(Me), MEMBER(All));

REFLECT_ENUM(MasterMonsterSkill::MonsterEvent, MEMBER(None), MEMBER(Always), MEMBER(Damaged),
             MEMBER(CriticalDamaged), MEMBER(TurnPassed), MEMBER(AllTurnPassed),
             MEMBER(BeforeAttack), MEMBER(AfterAttack), MEMBER(Contact), MEMBER(Appear),
             MEMBER(UserCardSwap), MEMBER(BeforeDie), MEMBER(Die), MEMBER(UserCardShuffle),
             MEMBER(AfterUserSweep), MEMBER(Suicide));

// Same members in the same order as the enum in the header; a new value goes at the end of both
// lists.
REFLECT_ENUM(MasterMonsterSkill::SkillType, MEMBER(None), MEMBER(Taunt), MEMBER(Fury),
             MEMBER(Haste), MEMBER(Recover), MEMBER(StatUpDefense), MEMBER(HasteCur),
             MEMBER(CutLife), MEMBER(CutLifeOnly), MEMBER(PoisonImmune), MEMBER(Thorn),
             MEMBER(Reflect), MEMBER(DisturbRecover), MEMBER(DisturbStun), MEMBER(HealOthers),
             MEMBER(FuryRepeat), MEMBER(UserSilence), MEMBER(Binding), MEMBER(Weaken), MEMBER(Move),
             MEMBER(Attack), MEMBER(DispelAllCardMagic), MEMBER(Reshuffle), MEMBER(ReshuffleAll),
             MEMBER(ResetUserHP), MEMBER(KillClones), MEMBER(AbsorbSameElement),
             MEMBER(IgnoreSameElement), MEMBER(IgnoreElement), MEMBER(LimitMaxDamage),
             MEMBER(StunImmune), MEMBER(Summon), MEMBER(SummonCall), MEMBER(SummonCopy),
             MEMBER(MaxHP), MEMBER(StatUpAttack), MEMBER(StatUpHealth), MEMBER(CycleAtb),
             MEMBER(IncreaseDef), MEMBER(Regen), MEMBER(SummonForMine), MEMBER(StatUpForMine),
             MEMBER(Polymorph), MEMBER(AddExtraComponent), MEMBER(AddExtraComponentToStage),
             MEMBER(Retreat), MEMBER(RatioPoison), MEMBER(FixedPoison), MEMBER(DiscardField),
             MEMBER(DiscardHand), MEMBER(DiscardAll), MEMBER(Kill), MEMBER(UserBuff), MEMBER(Die),
             MEMBER(DamageToUser), MEMBER(DamageTogether), MEMBER(Invincibility),
             MEMBER(FuryOthers), MEMBER(IncreaseDefOthers), MEMBER(SelfDamage));

namespace {

constexpr std::string_view kDamageSound = "Sound/Monster/SE_MONS_{0}_DMG_{1}";
// Both suffix patterns start with a space, so the result can be joined straight to a name.
constexpr std::string_view kAmountSuffix = " (0)";
constexpr std::string_view kShareSuffix = " (#0.##%)";
constexpr int kFieldSlots = 3;

// Slots count from 1 over the field and on through the hand; 0 and -1 are a random one of each.
std::string BoundSlotSuffix(double slot) {
  // Slot 2 gives field 2, slot 5 gives hand 2 (5 - 3), 0 gives field "?" and -1 gives hand "?".
  // Zero has to count as field here, since only negative slots and those above 3 mean the hand.
  const bool onField = slot >= 0 && slot <= kFieldSlots;
  const std::string place = ClientUtil::GetLocalStr(onField ? "LABEL_FIELD" : "LABEL_HAND");
  const std::string number = slot <= 0 ? "?" : ToText(onField ? slot : slot - kFieldSlots);
  return " (" + place + number + ")";
}

// Which parameter holds the value to show differs by type. Thorn and LimitMaxDamage depend on the
// monster and give an empty string when it is null; so does a type with no case here, which leaves
// the name plain.
std::string ValueSuffix(const MasterMonsterSkill& skill, const MonsterInfo* monster) {
  using enum MasterMonsterSkill::SkillType;
  switch (skill.getSkillType()) {
    case Thorn:
      // With Param1 0.5, Param2 10 and an attack of 25 the sum is 22.5, cut to 22.
      return monster ? ToText(TruncateToInt(skill.Param2 + skill.Param1 * monster->attack),
                              kAmountSuffix)
                     : "";
    case DisturbRecover:
    case DisturbStun:
      return ToText(skill.Param2, kShareSuffix);
    case HealOthers:
      return ToText(skill.Param1, kShareSuffix);
    case Binding:
      return BoundSlotSuffix(skill.Param2);
    case LimitMaxDamage:
      return monster ? ToText(monster->GetLimitMaxDamage(), kAmountSuffix) : "";
    default:
      return "";
  }
}

}  // namespace

std::string MasterMonster::DamageSound() const {
  return PickSoundPath(kDamageSound, SoundType, 1, 2);
}

// Shares the damage pattern but passes 3 for both numbers, where DamageSound passes 1 and 2.
std::string MasterMonster::DieSound() const {
  return PickSoundPath(kDamageSound, SoundType, 3, 3);
}

std::string MasterMonster::AttackSound() const {
  return PickSoundPath(kMonsterAttackSound, SoundType, 1, 2);
}

std::string MasterMonster::WaitSound() const {
  return PickSoundPath(kMonsterIdleSound, SoundType, 1, 2);
}

// Unknown text becomes None instead of throwing, so such a row still loads and takes the default
// branch in ValueSuffix and GetDesc.
MasterMonsterSkill::SkillType MasterMonsterSkill::ParseSkillType() const {
  return TryParseEnum<SkillType>(Type).value_or(SkillType::None);
}

MasterMonsterSkill::MonsterEvent MasterMonsterSkill::ParseCondition() const {
  return TryParseEnum<MonsterEvent>(Condition).value_or(MonsterEvent::None);
}

// Once this has run, a change to Type or Condition does not reach the getters until it runs again.
void MasterMonsterSkill::OnLoaded() {
  skillType_ = ParseSkillType();
  condition_ = ParseCondition();
}

MasterMonsterSkill::TargetType MasterMonsterSkill::getSkillTarget() const {
  return ParseEnum<TargetType>(Target);
}

std::string MasterMonsterSkill::GetName(const MonsterInfo* monster) const {
  const std::string name = GetName();
  // A nameless skill stays empty, so that a bare suffix is never shown.
  return name.empty() ? name : name + ValueSuffix(*this, monster);
}

std::string MasterMonsterSkill::GetDesc() const {
  if (Util::IsNullOrEmptyOrNone(DescLocalization)) {
    return "";
  }
  const std::string format = ClientUtil::GetLocalSkillStr(DescLocalization);
  const MasterTable& tables = MasterTable::Instance();
  // Only the summon and polymorph cases use this as a row ID; the others format Param1 itself.
  const int rowID = TruncateToInt(Param1);
  switch (getSkillType()) {
    case SkillType::Summon:
    case SkillType::SummonCall:
    case SkillType::SummonCopy:
      // -1 names no particular monster: the text is returned unfilled and no row is looked up.
      return rowID == -1 ? format : Format(format, tables.MasterMonster[rowID].GetName(), Param2);
    case SkillType::Polymorph:
      // Here Param1 is the ID of a card, not of a monster.
      return Format(format, tables.MasterCard[rowID].GetName(), Param2);
    case SkillType::Binding:
      // Param2 selects a whole localized phrase, so 2 looks up MON_SKILL_BIND_TARGET2. It is the
      // same slot number that BoundSlotSuffix reads.
      return Format(format, Param1,
                    ClientUtil::GetLocalStr("MON_SKILL_BIND_TARGET" + ToText(Param2)));
    default:
      // A zero is passed as an empty string so that the text shows no 0. Param1 is tested first:
      // with 5 and 0 the second place is blank, but when both are zero only the first is, and
      // Param2 is still passed as 0.
      if (Param1 == 0) {
        return Format(format, "", Param2);
      }
      return Param2 == 0 ? Format(format, Param1, "") : Format(format, Param1, Param2);
  }
}

}  // namespace orvalen
