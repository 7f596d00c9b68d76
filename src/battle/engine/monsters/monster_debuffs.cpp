// What a card skill does to monsters.

#include <algorithm>
#include <cmath>

#include "battle/engine/game_master.h"
#include "foundations/core/util.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The list is taken by value, so the filter works on a copy of the pointers and the monsters
// themselves are untouched. Carrying works the same way.
MonsterList OfElement(MonsterList monsters, CardAttribute element) {
  std::erase_if(monsters, [&](const MonsterInfo* monster) { return monster->GetAtb() != element; });
  return monsters;
}

MonsterList Carrying(MonsterList monsters, DebuffType type) {
  std::erase_if(monsters, [&](const MonsterInfo* monster) { return !monster->Carries(type); });
  return monsters;
}

// Draws without putting back, so no monster comes up twice. With fewer fighters than wanted, all
// are drawn and no further random pick is spent. The number of picks matters, as they come from
// the battle's own generator.
MonsterList DrawMonsters(GameMaster& master, int count) {
  MonsterList candidates = master.FightingMonsters();
  MonsterList drawn;
  while (CountOf(drawn) < count && !candidates.empty()) {
    drawn.push_back(master.RandomPick(candidates, "monster"));
    std::erase(candidates, drawn.back());
  }
  return drawn;
}

// Turns the skill's rule into a list, which may be empty. The rules that go through
// GetTargetMonsters depend on the caster's attack and lastTarget, while those that start from
// StageMonsters do not.
MonsterList ChooseTargets(GameMaster& master, const Skill& skill, const CardInfoInBattle& caster) {
  using enum MonsterTargetRule;
  switch (skill.MonTarget.kind()) {
    case All:
      return master.StageMonsters();
    case SameElement:
      return OfElement(master.StageMonsters(), caster.GetAtb(master.battle()));
    case Fire:
      return OfElement(master.StageMonsters(), CardAttribute::Fire);
    case Water:
      return OfElement(master.StageMonsters(), CardAttribute::Water);
    case Earth:
      return OfElement(master.StageMonsters(), CardAttribute::Earth);
    case TargetLeftRight:
      return master.BothSideOfTargetMon(master.lastTarget);
    case UserSelectedTarget:
      // Without a chosen monster this falls back on the targets of the attack.
      if (MonsterInfo* chosen = master.ChosenTarget()) {
        return {chosen};
      }
      return master.GetTargetMonsters(skill);
    case Target:
      return master.GetTargetMonsters(skill);
    case PoisonedTarget:
      return Carrying(master.GetTargetMonsters(skill), DebuffType::Poison);
    case Poisoned:
      return Carrying(master.StageMonsters(), DebuffType::Poison);
    case StunnedTarget:
      return Carrying(master.GetTargetMonsters(skill), DebuffType::Stun);
    case Stunned:
      return Carrying(master.StageMonsters(), DebuffType::Stun);
    case Random:
      return DrawMonsters(master, 1);
    case RandomTwo:
      return DrawMonsters(master, 2);
    case None:
    case Unknown:
      break;
  }
  return {};
}

// Adds up the poison still running and deals it as one hit. A poison of 4 with 3 turns left gives
// 12 under RemainLifeTime, or 8 when the multiplier is a Param2 of 2. The sum is truncated once,
// at the end, so fractions of several poisons can add up.
bool BurstPoison(GameMaster& master, MonsterInfo& monster, const Skill& skill, GameMessage& m) {
  if (monster.HasDebuff(DebuffType::Poison) == 0) {
    return false;
  }
  double total = 0;
  for (MonsterDebuff& debuff : monster.debuffs.Edit()) {
    if (debuff.debuffType != DebuffType::Poison || debuff.lifeTime <= 0) {
      continue;
    }
    total += debuff.value * (skill.Param2Mod == ParamMod::RemainLifeTime
                                 ? debuff.lifeTime
                                 : skill.GetParam2(master.battle()));
    if (skill.MonMagic == MonsterEffect::PoisonBurstCure) {
      // The cured poison is ended but stays in the list, as erasing it here would upset the loop.
      debuff.lifeTime = 0;
    }
  }
  // Dealt after the loop, because the hit may change the list of debuffs.
  m.Add(master.OnMonsterPoisonDamaged(TruncateToInt(total), monster));
  return true;
}

bool DealFixedDamage(GameMaster& master, MonsterInfo& monster, const Skill& skill, double amount,
                     GameMessage& m) {
  // Zero is tested before truncation, so 0.4 still makes a hit of 0 that counts as an effect.
  if (amount == 0) {
    return false;
  }
  const int damage = TruncateToInt(amount);
  m.Add(master.DamageMonster(
      monster, {.damage = damage, .attack = damage, .attackParticle = skill.AttackParticle},
      skill.getOwner(master.battle())));
  return true;
}

// The order is limit, defence, element, then absorbing and ignoring. A power of 50 against a
// defence of 12 attacks with 38, which the elements then raise or lower.
bool DealElementalDamage(GameMaster& master, MonsterInfo& monster, const Skill& skill,
                         GameMessage& m) {
  const CardInfoInBattle* caster = skill.getCaster(master.battle());
  int power = TruncateToInt(skill.GetParam1(master.battle()));
  if (power == 0 || caster == nullptr) {
    return false;
  }
  monster.LimitMaxDamage(power);
  // Defence cannot bring an attack below 1, and the element step below keeps the same minimum.
  const int attack = std::max(1, power - monster.defence);

  CardAttribute element = caster->GetAtb(master.battle());
  const CardAttribute strongest = GameMaster::StrongAgainst(monster.GetAtb());
  // The change applies to this hit alone, since just the local element is replaced. Its message is
  // added before the damage, so it comes first for whoever plays the messages.
  if (caster->HasSkill(CardEffect::ChangeAtbSuper) && element != strongest) {
    element = strongest;
    GameMessage& changed = m.Add(master.NewMessage("ChangeCardAtb"));
    changed.CardID = caster->ID;
    changed.Params.Set("Atb", element);
  }

  int damage = std::max(1, GameMaster::DamageOnAtb(attack, element, monster.GetAtb()));
  // An absorbed hit heals the monster by its own attack, as negative damage. Ignoring is tested
  // last, so a monster that does both takes 0.
  if (monster.Absorbs(element)) {
    damage = -monster.attack;
  }
  if (monster.Ignores(element)) {
    damage = 0;
  }
  const GameMaster::Hit hit{.cardID = caster->ID,
                            .damage = damage,
                            .attack = attack,
                            .damageType = static_cast<int>(element),
                            .attackParticle = skill.AttackParticle};
  m.Add(master.DamageMonster(monster, hit, skill.getOwner(master.battle())));
  return true;
}

bool Resists(GameMaster& master, const MonsterInfo& monster, DebuffType type, double chance) {
  if (type == DebuffType::Stun) {
    return monster.HasSkill(MonsterSkillType::StunImmune) ||
           chance - monster.DisturbStunRatio < master.RandomValue();
  }
  return type == DebuffType::Poison && monster.HasSkill(MonsterSkillType::PoisonImmune);
}

// Lowers a stat, and notes in the debuff how much there is to give back.
void LowerStat(MonsterInfo& monster, MonsterDebuff& debuff, double strength) {
  // A debuff that does not lower attack is taken to lower defence, so the caller must have made
  // sure that it is one of the two.
  int& stat = debuff.LowersAttack() ? monster.attack : monster.defence;
  const bool fixed = debuff.debuffType == DebuffType::AtkDecreaseFixed ||
                     debuff.debuffType == DebuffType::DefDecreaseFixed;
  const int wanted = fixed ? TruncateToInt(strength) : FloorToInt(stat * strength);
  // A fixed amount stops at what is there: 8 from a stat of 5 takes 5 and records 5, so giving it
  // back cannot raise the stat above its old value. A share is rounded down, so 0.3 of 15 takes 4.
  const int taken = fixed ? std::min(stat, wanted) : wanted;
  stat -= taken;
  debuff.value = taken;
  monster.ShiftDebuffValue(debuff, wanted);
}

double DebuffValue(DebuffType type, double strength) {
  switch (type) {
    // For a stun the strength was the chance and is spent by now, so nothing is kept.
    case DebuffType::Stun:
    case DebuffType::Untaunt:
      return 0;
    case DebuffType::ChangeAtb:
    case DebuffType::NONE:
      return strength;
    // Whole numbers are kept for the rest: a strength of 2.9 is stored as 2.
    default:
      return std::floor(strength);
  }
}

// Reports the totals over all debuffs on the monster, not just the new one, so it has to run after
// that one is in the list.
void ReportLoweredStats(const GameMaster& master, const MonsterInfo& monster) {
  double attack = 0;
  double defence = 0;
  for (const MonsterDebuff& debuff : monster.debuffs) {
    attack += debuff.LowersAttack() ? debuff.value : 0;
    defence += debuff.LowersDefence() ? debuff.value : 0;
  }
  master.ReportAchievement("DecAtk", TruncateTo<int64_t>(attack));
  master.ReportAchievement("DecDef", TruncateTo<int64_t>(defence));
}

// Returns false just for an Untaunt on a monster that does not taunt. A resisted debuff returns
// true and so counts as an effect, though it adds no message.
bool LayDebuff(GameMaster& master, MonsterInfo& monster, const Skill& skill, GameMessage& m) {
  // The effects from NONE onwards must stand in the same order as the DebuffType values: an effect
  // three places after NONE becomes the type with value 3. Inserting into one enum alone would
  // shift what the skills do.
  const auto type = static_cast<DebuffType>(static_cast<int>(skill.MonMagic.kind()) -
                                            static_cast<int>(MonsterEffect::NONE));
  // A debuff that does not take hold has still used up its id.
  MonsterDebuff debuff{.debuffType = type, .ID = master.battle().GetNextID()};
  debuff.lifeTime = TruncateToInt(skill.GetParam1(master.battle()));
  if (type == DebuffType::Untaunt && !monster.IsTaunt()) {
    return false;
  }
  const double strength = skill.GetParam2(master.battle());
  if (Resists(master, monster, type, strength)) {
    return true;
  }
  if (debuff.LowersAttack() || debuff.LowersDefence()) {
    LowerStat(monster, debuff, strength);
  } else {
    debuff.value = DebuffValue(type, strength);
  }
  // The list stores a copy, so the value must be final by now. The messages below come later
  // because they carry the monster with the debuff on it.
  monster.debuffs.push_back(debuff);

  GameMessage& shown = m.Add(master.NewMessage("MonsterDebuffed"));
  shown.Params.Set("MonID", monster.ID);
  shown.Params.Set("Debuff", debuff);
  shown.Params.Set("MonsterInfo", monster);
  if (skill.ActivateTiming != Timing::OnHit) {
    shown.Params.Set("UpdateNow", true);
  }
  if (!Util::IsNullOrEmptyOrNone(skill.AttackParticle)) {
    shown.Params.Set("AttackParticle", skill.AttackParticle);
  }
  ReportLoweredStats(master, monster);
  return true;
}

}  // namespace

bool GameMaster::ApplyMonDebuff(const SkillPtr& skill, GameMessage& m) {
  if (skill->MonMagic == MonsterEffect::None) {
    return false;
  }
  CardInfoInBattle* caster = GetBCB(skill->CasterCardID);
  // A missing caster gives an empty list and returns below, which is what makes the later use of
  // caster valid.
  const MonsterList targets =
      caster != nullptr ? ChooseTargets(*this, *skill, *caster) : MonsterList();
  if (targets.empty()) {
    return false;
  }
  bool tookEffect = false;
  for (MonsterInfo* monster : targets) {
    // The |= does not short-circuit, so the remaining targets are still reached after the first
    // success.
    tookEffect |= OnSkill(*monster, *skill, m);
  }
  // The skill is recorded once it had targets, even if none of them was affected.
  caster->skills.push_back(skill);
  return tookEffect;
}

// A mass attacker reaches the monster it aims at twice. Battles were played that way, so it stays.
MonsterList GameMaster::GetTargetMonsters(const Skill& skill) const {
  const CardInfoInBattle* caster = skill.getCaster(battle());
  // A caster with no attack reaches nobody, so skills aimed through this list do nothing for it.
  if (caster == nullptr || caster->GetAtk(battle()) == 0) {
    return {};
  }
  MonsterList reached = caster->GetAttackType() == CardInfoInBattle::AttackType::Mass
                            ? StageMonsters()
                            : MonsterList();
  // With three monsters and the second one aimed at, a mass attacker gets four entries. If
  // lastTarget is no longer found, nothing is added.
  if (MonsterInfo* aimedAt = FindMonster(lastTarget)) {
    reached.push_back(aimedAt);
  }
  return reached;
}

bool GameMaster::OnSkill(MonsterInfo& monster, const Skill& skill, GameMessage& m) {
  // The targets were listed before the first was hit, so one may have died since, for example a
  // monster that is listed twice.
  if (monster.treated) {
    return false;
  }
  switch (skill.MonMagic.kind()) {
    case MonsterEffect::None:
    case MonsterEffect::Unknown:
      return false;
    case MonsterEffect::PoisonBurst:
    case MonsterEffect::PoisonBurstCure:
      return BurstPoison(*this, monster, skill, m);
    case MonsterEffect::FixedDamageByDef:
      return DealFixedDamage(*this, monster, skill, skill.GetParam1(battle()) * monster.defence, m);
    case MonsterEffect::FixedDamage:
      // Truncated before the call, so a parameter of 0.4 is already zero there and has no effect.
      return DealFixedDamage(*this, monster, skill, TruncateToInt(skill.GetParam1(battle())), m);
    case MonsterEffect::Damage:
      return DealElementalDamage(*this, monster, skill, m);
    // Whatever has no case above is laid as a debuff, so a new effect without a matching
    // DebuffType needs its own case.
    default:
      return LayDebuff(*this, monster, skill, m);
  }
}

}  // namespace orvalen
