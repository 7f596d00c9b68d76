/*
 * Builds player-side buffs from lab potions, player skills and monster skill rows, and answers
 * what a buff shows and how much health it adds. Both skill constructors pass their effect text to
 * Apply, which picks the type and sets lifetime and strength; the potion and monster constructors
 * fill those fields directly. Apply falls back on FindType for words that are themselves type
 * names. Whatever a source leaves out keeps its default from the header, so an unrecognised skill
 * text yields a buff of type NONE.
 */
#include "data/battle/user_buff.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "data/battle/battle_snapshot.h"
#include "data/tables/mode_rows.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {

// FindType compares effect texts with these names, so renaming a member also changes which skill
// texts Apply recognises.
REFLECT_ENUM(BuffType, MEMBER(NONE), MEMBER(Shield), MEMBER(FireRatioShield),
             MEMBER(WaterRatioShield), MEMBER(EarthRatioShield), MEMBER(RatioShield),
             MEMBER(RecoverDisturbed), MEMBER(Silence), MEMBER(Binding), MEMBER(Weaken),
             MEMBER(FarSee), MEMBER(ReflectAll), MEMBER(ReflectFire), MEMBER(ReflectWater),
             MEMBER(ReflectEarth), MEMBER(AbsorbPoison), MEMBER(PoisonBoost), MEMBER(OdinBless),
             MEMBER(IncreaseAttack), MEMBER(IncreaseRecover), MEMBER(IncreaseHealth),
             MEMBER(BaseMultiplier), MEMBER(ExtraMultiplier), MEMBER(IncreaseMultiplier),
             MEMBER(Trick), MEMBER(ChangeFireTo), MEMBER(ChangeWaterTo), MEMBER(ChangeEarthTo),
             MEMBER(IncreaseAttackSword), MEMBER(IncreaseAttackFire), MEMBER(IncreaseAttackWater),
             MEMBER(IncreaseAttackEarth), MEMBER(IncreaseAttackFireRatio),
             MEMBER(IncreaseAttackWaterRatio), MEMBER(IncreaseAttackEarthRatio),
             MEMBER(ExtraHealth), MEMBER(RatioPoisoned), MEMBER(FixedPoisoned),
             MEMBER(Regeneration), MEMBER(DelayedPain), MEMBER(Immortal), MEMBER(CursedImmortal),
             MEMBER(IncreaseCriticalChance), MEMBER(Heal), MEMBER(DeathCurse));

// The icon is computed because no field holds it: icon() works it out from iconNameOverride and
// buffType on each call.
REFLECT(UserBuff, COMPUTED(icon), FIELD(ID), FIELD(buffType), FIELD(atb), FIELD(lifeTime),
        FIELD(value), FIELD(maxValue), FIELD(extraParam), FIELD(ownerCardID), FIELD(effectName),
        FIELD(name), FIELD(showIcon), FIELD(tier), FIELD(iconNameOverride), FIELD(fromEnemy),
        FIELD(isInstantBuff));

namespace {

struct BuffIcon {
  BuffType type;
  std::string_view icon;
};

// Several types share a picture, so an icon does not identify its type. Types without a row, such
// as Trick or Heal, have no icon unless the buff carries an override.
constexpr BuffIcon kIcons[] = {
    {BuffType::Shield, "SkillIcon/active_priest_02"},
    {BuffType::FireRatioShield, "SkillIcon/MasterSkillIcon50"},
    {BuffType::WaterRatioShield, "SkillIcon/MasterSkillIcon48"},
    {BuffType::EarthRatioShield, "SkillIcon/MasterSkillIcon49"},
    {BuffType::RatioShield, "SkillIcon/active_priest_01"},
    {BuffType::RecoverDisturbed, "SkillIcon/buff_monster_04"},
    {BuffType::Silence, "SkillIcon/silenceIcon"},
    {BuffType::Binding, "SkillIcon/buff_monster_21"},
    {BuffType::Weaken, "SkillIcon/buff_monster_12"},
    {BuffType::FarSee, "SkillIcon/MasterSkillIcon64"},
    {BuffType::ReflectAll, "SkillIcon/active_warrior_03"},
    {BuffType::ReflectFire, "SkillIcon/MasterSkillIcon85"},
    {BuffType::ReflectWater, "SkillIcon/MasterSkillIcon86"},
    {BuffType::ReflectEarth, "SkillIcon/MasterSkillIcon87"},
    {BuffType::AbsorbPoison, "SkillIcon/MasterSkillIcon53"},
    {BuffType::PoisonBoost, "SkillIcon/MasterSkillIcon51"},
    {BuffType::OdinBless, "SkillIcon/MasterSkillIcon54"},
    {BuffType::IncreaseAttack, "SkillIcon/MasterSkillIcon59"},
    {BuffType::IncreaseRecover, "SkillIcon/MasterSkillIcon61"},
    {BuffType::IncreaseHealth, "SkillIcon/MasterSkillIcon60"},
    {BuffType::ExtraHealth, "SkillIcon/MasterSkillIcon60"},
    {BuffType::BaseMultiplier, "SkillIcon/MasterSkillIcon62"},
    {BuffType::ExtraMultiplier, "SkillIcon/MasterSkillIcon62"},
    {BuffType::ChangeFireTo, "SkillIcon/MasterSkillIcon65"},
    {BuffType::ChangeWaterTo, "SkillIcon/MasterSkillIcon65"},
    {BuffType::ChangeEarthTo, "SkillIcon/MasterSkillIcon65"},
    {BuffType::RatioPoisoned, "SkillIcon/buff_monster_23"},
    {BuffType::FixedPoisoned, "SkillIcon/buff_monster_23"},
    {BuffType::IncreaseCriticalChance, "SkillIcon/MasterSkillIcon25"},
};

// These two may carry the name of a combination behind them, as in "ExtraMultiplierFlush".
constexpr std::string_view kExtraMultiplier = "ExtraMultiplier";
constexpr std::string_view kBaseMultiplier = "BaseMultiplier";

}  // namespace

std::optional<BuffType> UserBuff::FindType(std::string_view name) {
  // A buff is named every few actions: the names are hashed once, the first member of a name kept.
  static const std::unordered_map<std::string_view, BuffType> byName = [] {
    std::unordered_map<std::string_view, BuffType> names;
    for (const EnumTable::Member& member : EnumTableOf<BuffType>().members()) {
      names.emplace(member.name, static_cast<BuffType>(member.number));
    }
    return names;
  }();
  // Only the whole name matches: "ExtraMultiplier" is found, while "ExtraMultiplierFlush" is not
  // and is left to the prefix tests in Apply.
  const auto found = byName.find(name);
  if (found == byName.end()) {
    return std::nullopt;
  }
  return found->second;
}

// Bypasses Apply, so the value is taken unrounded and maxValue stays 0.
UserBuff::UserBuff(const MasterLabPotion& potion)
    : buffType(ParseEnum<BuffType>(potion.BuffType)),
      lifeTime(potion.Turn),
      value(potion.BuffValue),
      effectName(potion.BuffIconEffect) {
  // The element starts as Fire, so ChangeFireTo needs no branch; types unrelated to an element
  // keep Fire too.
  if (buffType == BuffType::ChangeEarthTo) {
    atb = CardAttribute::Earth;
  } else if (buffType == BuffType::ChangeWaterTo) {
    atb = CardAttribute::Water;
  }
}

UserBuff::UserBuff(const PreApplySkill& skill)
    : ID(-1), name(skill.GetName()), showIcon(skill.ShowIcon), tier(skill.Tier) {
  // Runs after the member initialisers and fills type, lifetime and value, which they leave at
  // their defaults.
  Apply(skill.Magic, skill.GetParam1(), skill.GetParam2(), skill.level, skill.ExtraParam);
  // An ID of -1 means that no master skill caused this buff, so there is no row to read and the
  // icon follows from the type.
  if (skill.CausedMasterSkillID != -1) {
    iconNameOverride = SkillRow(skill.CausedMasterSkillID).IconFullName;
  }
}

UserBuff::UserBuff(const Skill& skill, const BattleSnapShot& battleStatus)
    : ownerCardID(skill.CasterCardID),
      name(skill.Name),
      iconNameOverride(skill.IconFullName),
      isInstantBuff(skill.ActivateTiming == Timing::Wait ||
                    skill.ActivateTiming == Timing::WaitAfterCombi) {
  // Without a caster in the snapshot the element stays at its default, Fire.
  if (const CardInfoInBattle* caster = skill.getCaster(battleStatus)) {
    atb = caster->GetAtb(battleStatus);
  }
  const double param1 = skill.GetParam1(battleStatus);
  const double param2 = skill.GetParam2(battleStatus);
  Apply(skill.UserMagic, param1, param2, skill.level, "");
}

// The caller chooses type and ID; the row supplies only numbers. Param1 is the lifetime with its
// fraction dropped, and Param2 is both the current and the full value.
UserBuff::UserBuff(const MasterMonsterSkill& row, BuffType type, int id)
    : ID(id),
      buffType(type),
      lifeTime(TruncateToInt(row.Param1)),
      value(row.Param2),
      maxValue(row.Param2),
      fromEnemy(true) {}

// The tests run from special words to general ones. Words that are no type name ("DivineShield")
// or need their own handling ("OdinBless") come first, then exact type names, then the two
// prefixes. Exact names must precede the prefixes, since a bare "ExtraMultiplier" also passes the
// prefix test and would lose `extra`. When nothing matches, the lifetime has still been
// overwritten.
void UserBuff::Apply(std::string_view magic, double param1, double param2, int skillLevel,
                     std::string_view extra) {
  // Sets the current and the full value together, so the buff starts undiminished.
  const auto become = [this](BuffType type, double strength) {
    buffType = type;
    value = strength;
    maxValue = strength;
  };
  // The rest of the text after the prefix becomes extraParam: "ExtraMultiplierFlush" less 15
  // letters leaves "Flush". The value passes through float, so 1.1 is stored as about 1.10000002;
  // maxValue is not touched.
  const auto becomeMultiplier = [&](BuffType type, std::string_view prefix) {
    buffType = type;
    value = static_cast<float>(param2);
    extraParam = magic.substr(prefix.size());
  };

  // Comes before the branches because InstantShield replaces it.
  lifeTime = TruncateToInt(param1);
  if (magic == "Shield") {
    // Shields hold whole points: 120.7 becomes 120.
    become(BuffType::Shield, std::floor(param2));
  } else if (magic == "RecoverDisturb") {
    become(BuffType::RecoverDisturbed, param2);
  } else if (magic == "DivineShield" || magic == "RatioShield") {
    become(BuffType::RatioShield, param2);
  } else if (magic == "InstantShield") {
    // Here param1 is part of the strength and not a duration: 100 and 50.5 give a shield of 150
    // that has no turn limit.
    become(BuffType::Shield, std::floor(param1 + param2));
    lifeTime = kForever;
  } else if (magic == "FarSee") {
    // FarSee is also a type name; testing it here keeps it from the FindType branch, which would
    // set maxValue and extraParam as well.
    buffType = BuffType::FarSee;
    value = param2;
  } else if (magic == "OdinBless") {
    // The strength is the skill's level; param2 is ignored.
    become(BuffType::OdinBless, skillLevel);
  } else if (magic == "SpecialCombination") {
    buffType = BuffType::ExtraMultiplier;
    value = param2;
    extraParam = "None";
  } else if (const std::optional<BuffType> named = FindType(magic)) {
    // The only branch that keeps `extra`.
    become(*named, param2);
    extraParam = extra;
  } else if (magic.starts_with(kExtraMultiplier)) {
    becomeMultiplier(BuffType::ExtraMultiplier, kExtraMultiplier);
  } else if (magic.starts_with(kBaseMultiplier)) {
    becomeMultiplier(BuffType::BaseMultiplier, kBaseMultiplier);
  }
}

// IncreaseHealth holds a share of the limit, so 0.25 of 1000 gives 250. ExtraHealth holds points
// and ignores `maxHP`: 300.9 gives 300. Other types raise nothing.
int UserBuff::MaxHPRaise(int maxHP) const {
  switch (buffType) {
    case BuffType::IncreaseHealth:
      return FloorToInt(maxHP * value);
    case BuffType::ExtraHealth:
      return TruncateToInt(value);
    default:
      return 0;
  }
}

// An override wins over the table; a type with neither gives an empty string.
std::string UserBuff::icon() const {
  if (!iconNameOverride.empty()) {
    return iconNameOverride;
  }
  for (const BuffIcon& entry : kIcons) {
    if (entry.type == buffType) {
      return std::string(entry.icon);
    }
  }
  return "";
}

}  // namespace orvalen
