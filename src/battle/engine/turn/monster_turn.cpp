// One monster's share of a turn.

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Adds up all Poison debuffs on the monster. Each value is made whole before it is added, so two
// of 1.5 give 2 and not 3.
int PoisonOn(const MonsterInfo& monster) {
  int poison = 0;
  for (const MonsterDebuff& debuff : monster.debuffs) {
    if (debuff.debuffType == DebuffType::Poison) {
      poison += TruncateToInt(debuff.value);
    }
  }
  return poison;
}

bool CannotBeKilled(const BattleSnapShot& battle) {
  return MasterTable::IsTutorialDungeon(battle.DungeonID()) ||
         (battle.cheatComponent && battle.cheatComponent->immortal);
}

bool Reflects(BuffType type, CardAttribute element) {
  return type == BuffType::ReflectAll ||
         (type == BuffType::ReflectFire && element == CardAttribute::Fire) ||
         (type == BuffType::ReflectWater && element == CardAttribute::Water) ||
         (type == BuffType::ReflectEarth && element == CardAttribute::Earth);
}

void ReflectAttack(GameMaster& master, MonsterInfo& monster, CardAttribute element,
                   GameMessage& attack) {
  // The shares are copied out first, so that the walk over the buff list is over before DamageDeal
  // runs and can change the battle.
  std::vector<double> shares;
  for (const UserBuff& buff : master.user().userBuffList) {
    if (Reflects(buff.buffType, element)) {
      shares.push_back(buff.value);
    }
  }
  for (const double share : shares) {
    // Asked again before each share: once the monster is treated, the shares that are left deal
    // nothing.
    if (!monster.treated) {
      attack.Add(master.DamageDeal(GameMaster::EMPTY_ID, monster,
                                   TruncateToInt(monster.attack * share), monster.GetAtb(), 0,
                                   GameMaster::HitKind::ForceDamage, true));
    }
  }
}

// The attack that fury built up is spent, and debuffs that lowered it have nothing to give back.
void SpendFury(MonsterInfo& monster) {
  monster.attack = monster.originalAttack;
  if (monster.debuffs.empty()) {
    return;
  }
  for (MonsterDebuff& debuff : monster.debuffs.Edit()) {
    if (debuff.LowersAttack()) {
      // A lifetime of 1 makes the next CountDownDebuffs end the debuff, and with a value of 0 its
      // Deactivate has no amount to restore on top of the attack reset above.
      debuff.lifeTime = 1;
      debuff.value = 0;
    }
  }
}

}  // namespace

// Poison comes first, so a monster that it kills does not act. A stunned monster leaves before the
// countdown, and its wait for the next attack stands still.
void GameMaster::MonsterAction(MonsterInfo& monster, GameMessage& parent) {
  if (monster.HasDebuff(DebuffType::Poison) > 0) {
    parent.Add(OnMonsterPoisonDamaged(PoisonOn(monster), monster));
  }
  if (monster.HpBelowZero() || monster.HasDebuff(DebuffType::Stun) > 0) {
    return;
  }
  MessagePtr step;
  // The counter drops before it is tested: a monster at 2 goes to 1 and waits, and one at 1 goes
  // to 0 and acts now.
  if (--monster.currentTurnToAtk > 0) {
    step = MonsterTurnAction(monster);
  } else if (monster.IsPacifist() || monster.originalAttack < 1) {
    step = MonsterNoAttackAction(monster);
  } else {
    step = MonsterAttackAction(monster);
  }
  OnMonsterEvent(monster, MonsterEvent::TurnPassed, parent.Add(std::move(step)));
}

MessagePtr GameMaster::MonsterTurnAction(const MonsterInfo& monster) const {
  MessagePtr m = NewMessage("MonsterTurnPass");
  m->Params.Set("MonID", monster.ID);
  m->Params.Set("TTA", monster.currentTurnToAtk);
  return m;
}

// The outer message has no name and only keeps the order: what BeforeAttack causes is listed ahead
// of the idle step itself. The countdown starts over just as after a real attack.
MessagePtr GameMaster::MonsterNoAttackAction(MonsterInfo& monster) {
  MessagePtr m = NewMessage();
  OnMonsterEvent(monster, MonsterEvent::BeforeAttack, *m);
  monster.currentTurnToAtk = monster.TurnToAtk;
  GameMessage& idle = m->Add(NewMessage("MonsterNoAttack"));
  idle.Params.Set("MonID", monster.ID);
  idle.Add(MakeUserBuffPacket());
  if (!monster.treated) {
    OnMonsterEvent(monster, MonsterEvent::AfterAttack, idle);
  }
  return m;
}

MessagePtr GameMaster::MonsterAttackAction(MonsterInfo& monster) {
  MessagePtr m = NewMessage();
  OnMonsterEvent(monster, MonsterEvent::BeforeAttack, *m);
  const CardAttribute element = monster.GetAtb();
  // Ratio shields cut the attack first and plain shields take from what is left. An attack of 100
  // against a ratio shield of 0.5 gives 50, and a shield of 20 then leaves 30 for the player's
  // health.
  const int damage = DamageFromUserBuff(element, monster.attack);
  // Shields wear down even under a monster that only cuts the player's maximum health.
  monster.atkOnHealth = DamageOnShield(damage);
  const bool harmless = monster.HasSkill(MonsterSkillType::CutLifeOnly);
  user().Damage(harmless ? 0 : monster.atkOnHealth, false);
  if (IsUserDead() && CannotBeKilled(battle())) {
    // This must come before AttachHealth and the reflection below, so that the message shows 1
    // health and the player still counts as alive.
    user().currentHP = 1;
  }
  monster.currentTurnToAtk = monster.TurnToAtk;

  GameMessage& attack = m->Add(NewMessage("MonsterAttack"));
  // Param1 is the damage after ratio shields but before plain ones, and Param2 is the monster's
  // unreduced attack.
  attack.Param1 = harmless ? 0 : damage;
  attack.Param2 = harmless ? 0 : monster.attack;
  attack.Params.Set("MonID", monster.ID);
  attack.Params.Set("Atb", element);
  AttachHealth(attack);
  attack.Add(MakeUserBuffPacket());

  if (!IsUserDead()) {
    ReflectAttack(*this, monster, element, attack);
  }
  // Fury is spent only after the message and the reflection have read monster.attack, as both need
  // the raised value.
  if (monster.attack != monster.originalAttack && monster.HasSkill(MonsterSkillType::FuryRepeat)) {
    SpendFury(monster);
  }
  if (!monster.treated) {
    OnMonsterEvent(monster, MonsterEvent::AfterAttack, attack);
  }
  return m;
}

}  // namespace orvalen
