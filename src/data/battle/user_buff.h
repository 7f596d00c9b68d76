#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/card_types.h"
#include "platform/core/shared_text.h"

namespace orvalen {

struct BattleSnapShot;
struct MasterLabPotion;
struct MasterMonsterSkill;
struct PreApplySkill;
struct Skill;

// A buff or debuff on the player's side of a battle.
struct UserBuff {
  enum class BuffType {
    NONE,
    Shield,
    FireRatioShield,
    WaterRatioShield,
    EarthRatioShield,
    RatioShield,
    RecoverDisturbed,
    Silence,
    Binding,
    Weaken,
    FarSee,
    ReflectAll,
    ReflectFire,
    ReflectWater,
    ReflectEarth,
    AbsorbPoison,
    PoisonBoost,
    OdinBless,
    IncreaseAttack,
    IncreaseRecover,
    IncreaseHealth,
    BaseMultiplier,
    ExtraMultiplier,
    IncreaseMultiplier,
    Trick,
    ChangeFireTo,
    ChangeWaterTo,
    ChangeEarthTo,
    IncreaseAttackSword,
    IncreaseAttackFire,
    IncreaseAttackWater,
    IncreaseAttackEarth,
    IncreaseAttackFireRatio,
    IncreaseAttackWaterRatio,
    IncreaseAttackEarthRatio,
    ExtraHealth,
    RatioPoisoned,
    FixedPoisoned,
    Regeneration,
    DelayedPain,
    Immortal,
    CursedImmortal,
    IncreaseCriticalChance,
    Heal,
    DeathCurse
  };

  static constexpr int kForever = -1;

  // The type of exactly that name.
  static std::optional<BuffType> FindType(std::string_view name);

  UserBuff() = default;
  explicit UserBuff(const MasterLabPotion& potion);
  explicit UserBuff(const PreApplySkill& skill);
  UserBuff(const Skill& skill, const BattleSnapShot& battleStatus);
  UserBuff(const MasterMonsterSkill& row, BuffType type, int id);

  // Reads the effect text of a skill. A text that names no buff leaves the type as it is.
  void Apply(std::string_view magic, double param1, double param2, int skillLevel,
             std::string_view extra);
  const std::string& GetName() const { return name; }
  std::string icon() const;
  // How much it raises a health limit of `maxHP` when it comes into force.
  int MaxHPRaise(int maxHP) const;
  // Every field alike. The numbers come first, since they are cheaper to tell apart. Kept inline:
  // each update of the buffs on show compares the whole list.
  [[gnu::always_inline]] bool operator==(const UserBuff& other) const {
    return ID == other.ID && buffType == other.buffType && atb == other.atb &&
           lifeTime == other.lifeTime && value == other.value && maxValue == other.maxValue &&
           ownerCardID == other.ownerCardID && showIcon == other.showIcon && tier == other.tier &&
           fromEnemy == other.fromEnemy && isInstantBuff == other.isInstantBuff &&
           extraParam == other.extraParam && effectName == other.effectName && name == other.name &&
           iconNameOverride == other.iconNameOverride;
  }

  int ID = 0;
  BuffType buffType = BuffType::NONE;
  CardAttribute atb = CardAttribute::Fire;
  int lifeTime = 0;
  double value = 0;
  double maxValue = 0;
  SharedText extraParam;
  int ownerCardID = 0;
  SharedText effectName;
  SharedText name;
  bool showIcon = true;
  int tier = 0;
  SharedText iconNameOverride;
  bool fromEnemy = false;
  // Ends with the upkeep of the next action.
  bool isInstantBuff = false;
};

using BuffType = UserBuff::BuffType;

// Stands in place of a buff type on a lab potion that is several random ones in one.
inline constexpr std::string_view kMixedPotion = "MonoRandom";

}  // namespace orvalen
