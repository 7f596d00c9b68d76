// The two steps that every hit on a monster goes through.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Must name each type that ReactToCardHit answers; one missing here would be ignored unless
// another reacting debuff is present.
bool ReactsToHits(const MonsterDebuff& debuff) {
  return debuff.debuffType == DebuffType::ExtraFixedDamageOnDamage ||
         debuff.debuffType == DebuffType::HealUserOnDamage ||
         debuff.debuffType == DebuffType::ExDmgHealOnDamage;
}

void ReactToCardHit(GameMaster& master, MonsterInfo& monster, GameMessage& message) {
  // A copy, since a hit may change the list; only a list with a debuff that answers hits needs one.
  const bool reacts = std::ranges::any_of(monster.debuffs, ReactsToHits);
  for (const MonsterDebuff& debuff :
       reacts ? std::vector<MonsterDebuff>(monster.debuffs.begin(), monster.debuffs.end())
              : std::vector<MonsterDebuff>()) {
    // ExDmgHealOnDamage does both: a value of 5.7 deals 5 damage and then heals the user by 5. The
    // health test stops further extra hits once one has brought the monster down, but the healing
    // still goes on.
    const bool both = debuff.debuffType == DebuffType::ExDmgHealOnDamage;
    const int amount = TruncateToInt(debuff.value);
    // The extra hit has no dealer, so it sets off no further one.
    if ((both || debuff.debuffType == DebuffType::ExtraFixedDamageOnDamage) &&
        monster.CurrentHP > 0) {
      message.Add(master.DamageMonster(monster, {.damage = amount, .attack = amount}));
    }
    if (both || debuff.debuffType == DebuffType::HealUserOnDamage) {
      message.Add(master.Heal(nullptr, amount));
    }
  }
  // Raised after the debuffs have answered, so its handlers see the health that the extra hits
  // have left, even if that is below zero.
  master.OnMonsterEvent(monster, MonsterEvent::Damaged, message);
  if (message.Crit) {
    master.OnMonsterEvent(monster, MonsterEvent::CriticalDamaged, message);
  }
}

// Several shares do not add up; the largest counts. With shares of 0.1 and 0.25 and a maxHP of 80,
// the user heals 20.
void FeastOnKill(GameMaster& master, const CardInfoInBattle& dealer, GameMessage& message) {
  const std::vector<double> shares =
      dealer.GetSkillParam1(master.battle(), CardEffect::Carnivalism);
  if (!shares.empty()) {
    message.Add(
        master.Heal(&dealer, TruncateToInt(std::ranges::max(shares) * master.user().maxHP)));
  }
}

// Each buff heals separately and is truncated on its own: 15 damage at 0.5 gives 7, and two such
// buffs give 14, not 15. The two lists run in parallel, so entry i of one belongs to entry i of
// the other.
void AbsorbPoison(GameMaster& master, int damage, GameMessage& hit) {
  std::vector<int> casterIDs;
  std::vector<int> amounts;
  for (const UserBuff& buff : master.user().BuffsOf(BuffType::AbsorbPoison)) {
    casterIDs.push_back(buff.ownerCardID);
    amounts.push_back(TruncateToInt(damage * buff.value));
    hit.Add(master.HealUser(amounts.back()));
  }
  if (!amounts.empty()) {
    hit.Params.Set("AbsorbCasterIDs", std::move(casterIDs));
    hit.Params.Set("AbsorbAmount", std::move(amounts));
  }
}

}  // namespace

// Takes the health and builds the message, but settles no death; AfterDamage must follow for that.
// The cheat comes after Invincibility and so overrides it, except for fixed damage.
MessagePtr GameMaster::OnDamage(MonsterInfo& monster, Hit hit) {
  if (monster.HasSkill(MonsterSkillType::Invincibility)) {
    hit.damage = 0;
  }
  if (battle().cheatComponent && battle().cheatComponent->oneTouchKill &&
      hit.damageType != kFixedDamage) {
    hit.damage = monster.CurrentHP;
    hit.attack = monster.CurrentHP;
  }
  // Damage may be negative, which heals, so health is the ceiling: 20 of 25 with a damage of -10
  // ends at 25, not 30. There is no floor, and an overkill leaves a negative value.
  monster.CurrentHP = std::min(monster.CurrentHP - hit.damage, monster.health);
  battle().totalMonDamageInBattle += hit.damage;
  battle().rankScore += hit.damage;
  if (hit.damage > 0) {
    ReportAchievement("AtkDamage", hit.damage);
    ReportAchievement("MonsterRemainHP", monster.CurrentHP);
  }

  MessagePtr m = NewMessage("ForceDamage");
  m->CardID = hit.cardID;
  m->Param1 = hit.damage;
  m->Param2 = hit.attack;
  m->TargetMonID = monster.ID;
  m->Params.Set("DamageType", hit.damageType);
  m->Params.Set("Leech", hit.leech);
  m->Params.Set("MonsterInfo", monster);
  m->Params.Set("DamagedByCard", hit.damagedByCard);
  if (!hit.attackParticle.empty()) {
    m->Params.Set("AttackParticle", std::string(hit.attackParticle));
  }
  return m;
}

// Settles what a hit sets off, in a fixed order: answers to a card's hit, BeforeDie, Die, the
// death message, mana, and the dealer's feast. Without a dealer the first and the last are left
// out.
void GameMaster::AfterDamage(MonsterInfo& monster, GameMessage& message,
                             const CardInfoInBattle* dealer) {
  // Evaluated anew at each call, because the steps in between can change both the health and the
  // treated flag.
  const auto isDying = [&] { return !monster.treated && monster.HpBelowZero(); };
  if (!monster.treated && dealer != nullptr) {
    ReactToCardHit(*this, monster, message);
  }
  if (isDying()) {
    OnMonsterEvent(monster, MonsterEvent::BeforeDie, message);
  }
  // Asked again since BeforeDie may have restored the monster, as with a stone that grows back, or
  // a nested hit may have already settled the death.
  if (!isDying()) {
    return;
  }
  // Set before Die is raised, so that a hit dealt by its handlers cannot settle the same death
  // twice.
  monster.treated = true;
  OnMonsterEvent(monster, MonsterEvent::Die, message);
  message.Add(NewMessage("MonsterDead")).TargetMonID = monster.ID;
  AddMana(message, kNobody, monster.ID);
  if (dealer != nullptr) {
    FeastOnKill(*this, *dealer, message);
  }
}

MessagePtr GameMaster::DamageMonster(MonsterInfo& monster, const Hit& hit,
                                     const CardInfoInBattle* dealer) {
  MessagePtr m = OnDamage(monster, hit);
  AfterDamage(monster, *m, dealer);
  return m;
}

// No dealer is passed, so poison sets off neither the debuffs that answer hits nor a feast.
MessagePtr GameMaster::OnMonsterPoisonDamaged(int damage, MonsterInfo& monster) {
  std::string_view particle;
  if (user().FindBuff(BuffType::PoisonBoost) != nullptr) {
    // Boosts are summed before they multiply: 10 damage with boosts of 0.5 and 0.25 becomes 17,
    // from 17.5.
    damage = TruncateToInt(damage * (user().SumOfBuffs(BuffType::PoisonBoost) + 1));
    particle = "ParticleEffect/CatalystPoisonEff";
  }
  MessagePtr m = DamageMonster(monster, {.damage = damage,
                                         .attack = damage,
                                         .damageType = kPoisonDamage,
                                         .attackParticle = particle});
  // A user who is dead by now must not be brought back by the absorbed health.
  if (!IsUserDead()) {
    AbsorbPoison(*this, damage, *m);
  }
  return m;
}

}  // namespace orvalen
