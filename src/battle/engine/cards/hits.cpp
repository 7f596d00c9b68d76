// The arithmetic of a card's hit.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Turns a card's attack into damage on one monster, its neighbours or the whole line. SingleAttack
// and MassAttack work out the attack with the battle's multiplier and the user's Weaken buff, then
// send each hit through DamageDeal. That applies the cap, the critical, the defence and the
// element in this order, and hands the result to OnDamage. Both attacks tell DamageDeal not to
// call AfterDamage and call it themselves, so that monsters answer after the hits that belong
// together have landed.
constexpr int kElementCycle = 3;
constexpr int kStrong = 1;
constexpr int kWeak = 2;

double Weakened(double attack, const BattleUser& user) {
  const UserBuff* weaken = user.FindBuff(BuffType::Weaken);
  // The buff's value is the share taken away: an attack of 200 under 0.25 becomes 150.
  return weaken != nullptr ? attack * (1 - weaken->value) : attack;
}

CardAttribute ElementAgainst(const MonsterInfo* target, const CardInfoInBattle& card,
                             const BattleSnapShot& battle) {
  const CardAttribute own = card.GetAtb(battle);
  // The target may be null, as the centre of a mass attack can be, and the card then keeps its own
  // element.
  return target != nullptr && card.HasSkill(CardEffect::ChangeAtbSuper)
             ? GameMaster::StrongAgainst(target->GetAtb())
             : own;
}

int FixedDamageOn(const MonsterInfo& target, const CardInfoInBattle& card,
                  const BattleSnapShot& battle) {
  const int flat = card.GetFixedDamage(battle);
  double fromDefence = 0;
  for (const double share : card.GetSkillParam1(battle, CardEffect::FixedDamageByTargetDef)) {
    fromDefence += share * target.defence;
  }
  // The shares are summed before rounding: 0.25 and 0.5 of a defence of 30 make 22.5, which rounds
  // to 23 and is added to the flat part.
  return flat + RoundHalfAwayToInt(fromDefence);
}

struct Splash {
  bool present = false;
  MonsterList targets;
  double ratio = 0;
};

Splash SplashAround(const MonsterInfo& target, const CardInfoInBattle& card,
                    const GameMaster& master) {
  const auto strongest = [&](CardEffect effect) {
    return std::ranges::max(card.GetSkillParam1(master.battle(), effect));
  };
  // SplashAll is asked first and hides Splash on a card that has both. Within one effect the
  // largest ratio counts, not the sum.
  if (card.HasSkill(CardEffect::SplashAll)) {
    MonsterList others = master.FightingMonsters();
    // The target has taken the main hit already, so it must not be among those splashed.
    std::erase(others, &target);
    return {true, std::move(others), strongest(CardEffect::SplashAll)};
  }
  if (card.HasSkill(CardEffect::Splash)) {
    return {true, master.BothSideOfTargetMon(target.ID), strongest(CardEffect::Splash)};
  }
  return {};
}

// Every monster is hit before any of them answers. True when one of them is finished.
bool HitAll(GameMaster& master, const MonsterList& monsters, const CardInfoInBattle& card,
            double attack, CardAttribute element, double leech, GameMaster::HitKind kind,
            GameMessage& m) {
  for (MonsterInfo* monster : monsters) {
    m.Add(master.DamageDeal(card.ID, *monster, TruncateToInt(attack), element, leech, kind, false));
  }
  for (MonsterInfo* monster : monsters) {
    master.AfterDamage(*monster, m, &card);
  }
  return std::ranges::any_of(monsters, &MonsterInfo::treated);
}

}  // namespace

MessagePtr GameMaster::SingleAttack(MonsterInfo& target, int cardID, bool& kill) {
  const CardInfoInBattle& card = Card(cardID);
  const double attack = Weakened(card.GetAtk(battle()) * battle().currentMultiplier(), user());
  const CardAttribute element = ElementAgainst(&target, card, battle());
  const double leech = card.GetLeech(battle());
  MessagePtr m = DamageDeal(cardID, target, TruncateToInt(attack), element, leech,
                            HitKind::SingleAttack, false);

  const int fixed = FixedDamageOn(target, card, battle());
  // Fixed damage goes straight to OnDamage, past defence, element, critical and leech. A target
  // that the main hit finished does not get it.
  if (fixed > 0 && !target.treated) {
    OnDamage(target, {.cardID = cardID, .damage = fixed, .attack = fixed});
  }
  AfterDamage(target, *m, &card);

  const Splash splash = SplashAround(target, card, *this);
  m->Type = "SingleAttack";
  m->Params.Set("Splash", splash.present);
  m->Params.Set("Atb", element);
  m->Params.Set("AddFixedDamage", target.HasSkill(MonsterSkillType::Invincibility) ? 0 : fixed);
  m->Params.Set("Skills", ParamList<SkillPtr>(card.skills.begin(), card.skills.end()));

  double splashAttack = attack * splash.ratio;
  // DamageDeal rolls a critical for single attacks only, so the splash takes over the main hit's
  // result here. An attack of 100 with a splash ratio of 0.5 and a critical ratio of 2 splashes
  // for 100.
  if (m->Crit) {
    splashAttack *= card.GetCriticalRatio(battle());
    CardSkillActivate(cardID, Timing::OnCriticalHit, *m);
  }
  kill = target.treated;
  // Written with |= so that HitAll runs even when the target is finished; a short-circuiting ||
  // would then skip the splash.
  kill |= HitAll(*this, splash.targets, card, splashAttack, element, leech, HitKind::Splash, *m);
  OnMonsterEvent(target, MonsterEvent::Contact, *m);
  return m;
}

MessagePtr GameMaster::MassAttack(const MonsterInfo* centre, int cardID, bool& kill,
                                  bool useMultiplier) {
  const CardInfoInBattle& card = Card(cardID);
  MessagePtr m = NewMessage("MassAttack");
  m->CardID = cardID;
  ParamList<int> activators;
  for (const Skill* skill : card.LiveSkills({CardEffect::MassAttack})) {
    activators.push_back(skill->masterSkillID);
  }
  m->Params.Set("ActivatorSkill", std::move(activators));

  const double attack =
      Weakened(card.GetAtk(battle()) * (useMultiplier ? battle().currentMultiplier() : 1), user());
  const CardAttribute element = ElementAgainst(centre, card, battle());
  m->Params.Set("Atb", element);
  kill = HitAll(*this, FightingMonsters(), card, attack, element, 0, HitKind::MassAttack, *m);
  return m;
}

MessagePtr GameMaster::DamageDeal(int cardID, MonsterInfo& monster, int attack,
                                  CardAttribute element, double leechRatio, HitKind kind,
                                  bool callAfterDamage) {
  const CardInfoInBattle* dealer = GetBCB(cardID);
  // The cap comes first, so a critical or a strong hit can still pass it.
  monster.LimitMaxDamage(attack);
  bool crit = false;
  if (kind == HitKind::SingleAttack) {
    attack = GetAtk(Card(cardID), attack, crit);
  }
  // Defence is subtracted only for a dealer with a record and no armour piercing, so a hit whose
  // cardID finds no card ignores it.
  if (dealer != nullptr && !dealer->IsArmorPierce()) {
    attack -= monster.defence;
  }
  attack = std::max(1, attack);

  // An attack of 120 on a defence of 50 leaves 70, which makes 140 when strong and 35 when weak.
  // The floor is applied again here because halving an attack of 1 gives 0.
  int damage = std::max(1, DamageOnAtb(attack, element, monster.GetAtb()));
  if (monster.Absorbs(element)) {
    damage = -damage;
  }
  // Tested after absorption, so a monster that both absorbs and ignores the element takes 0 and is
  // not healed.
  if (monster.Ignores(element)) {
    damage = 0;
  }
  // Absorbed damage is negative and counts as 0 here, so the user does not lose health by it.
  // Damage of 35 at a ratio of 0.5 leeches 17.
  const int leech = FloorToInt(std::max(0, damage) * leechRatio);
  MessagePtr m = OnDamage(monster, {.cardID = cardID,
                                    .damage = damage,
                                    .attack = attack,
                                    .damageType = static_cast<int>(element),
                                    .leech = leech,
                                    .damagedByCard = kind != HitKind::ForceDamage});
  m->Add(HealUser(leech));
  m->Crit = crit;
  if (callAfterDamage) {
    AfterDamage(monster, *m, dealer);
  }
  return m;
}

int GameMaster::GetAtk(const CardInfoInBattle& card, double attack, bool& crit) {
  // Drawn even when the card has no critical chance, so each single attack takes one value from
  // the random sequence.
  const double roll = RandomValue();
  crit = roll < card.GetCriticalChance(battle());
  return FloorToInt(crit ? attack * card.GetCriticalRatio(battle()) : attack);
}

int GameMaster::GetRelationBetweenAtb(CardAttribute attacking, CardAttribute defending) {
  const int remainder = (static_cast<int>(attacking) - static_cast<int>(defending)) % kElementCycle;
  // The remainder of a negative number is negative in C++. Element 0 against 2 gives -2, which
  // becomes 1, the strong relation.
  return remainder < 0 ? remainder + kElementCycle : remainder;
}

CardAttribute GameMaster::StrongAgainst(CardAttribute defending) {
  // The inverse of the strong relation: against 2 it gives 0, and 0 against 2 is a remainder of 1.
  return static_cast<CardAttribute>((static_cast<int>(defending) + 1) % kElementCycle);
}

int GameMaster::DamageOnAtb(int damage, CardAttribute attacking, CardAttribute defending) {
  switch (GetRelationBetweenAtb(attacking, defending)) {
    case kStrong:
      return damage * 2;
    case kWeak:
      return damage / 2;
    default:
      return damage;
  }
}

MonsterList GameMaster::BothSideOfTargetMon(int monsterID) const {
  const MonsterList line = StageMonsters();
  const auto target = std::ranges::find(line, monsterID, &MonsterInfo::ID);
  const int place = target == line.end() ? -1 : static_cast<int>(target - line.begin());
  MonsterList neighbours;
  for (const int step : {-1, 1}) {
    // Walks outward past treated monsters to the nearest one still standing, at most one on each
    // side. With A standing, B treated and C the target, the left neighbour is A.
    for (int i = place + step; i >= 0 && i < CountOf(line); i += step) {
      if (!line[i]->treated) {
        neighbours.push_back(line[i]);
        break;
      }
    }
  }
  return neighbours;
}

}  // namespace orvalen
