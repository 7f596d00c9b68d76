// A card's effective attack, recovery and element: the values that can depend on other cards.

#include <algorithm>

#include "data/battle/battle_snapshot.h"
#include "data/battle/card_info_in_battle.h"
#include "data/battle/lists.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The ids of the skills that an evaluation has counted already, on this card or on another.
using Counted = std::vector<int>;
using Evaluate = double (*)(const CardInfoInBattle&, const BattleSnapShot&, Counted);

struct ElementBuffs {
  BuffType flat;
  BuffType ratio;
};

std::optional<ElementBuffs> BuffsOf(CardAttribute element) {
  switch (element) {
    case CardAttribute::Fire:
      return {{BuffType::IncreaseAttackFire, BuffType::IncreaseAttackFireRatio}};
    case CardAttribute::Water:
      return {{BuffType::IncreaseAttackWater, BuffType::IncreaseAttackWaterRatio}};
    case CardAttribute::Earth:
      return {{BuffType::IncreaseAttackEarth, BuffType::IncreaseAttackEarthRatio}};
    default:
      return std::nullopt;
  }
}

double SumOfBuffsByOthers(const BattleUser& user, BuffType type, int cardID) {
  double sum = 0;
  for (const UserBuff& buff : user.userBuffList) {
    if (buff.buffType == type && buff.ownerCardID != cardID) {
      sum += buff.value;
    }
  }
  return sum;
}

double Compound(double value, const BattleUser& user, BuffType type) {
  for (const UserBuff& buff : user.userBuffList) {
    if (buff.buffType == type) {
      value += value * buff.value;
    }
  }
  return value;
}

using SkillList = ClonedList<Skill>::Pointers;

bool InOrder(const SkillList& skills) {
  return std::ranges::is_sorted(skills, {}, &Skill::ActivateOrder);
}

// The card's skills in their order of activation. While the rules run, the card keeps the new
// order; anyone else leaves the card as it is. A list in order is read where it stands: asking
// for it again on the way, as a skill's parameter may, then finds it in order and leaves it alone.
class SortedSkills {
 public:
  SortedSkills(const CardInfoInBattle& card, const BattleSnapShot& battle) : list_(&card.skills) {
    if (!InOrder(card.skills)) {
      own_ = card.skills;
      std::ranges::stable_sort(own_, {}, &Skill::ActivateOrder);
      if (battle.rulesRunning) {
        card.skills = own_;
      } else {
        list_ = &own_;
      }
    }
  }
  const SkillList& operator*() const { return *list_; }

 private:
  const SkillList* list_;
  SkillList own_;
};

// The card's skills as they stand, without a copy where that is safe: a list out of order may be
// sorted by an evaluation on the way.
class StandingSkills {
 public:
  explicit StandingSkills(const CardInfoInBattle& card) : list_(&card.skills) {
    if (!InOrder(card.skills)) {
      own_ = card.skills;
      list_ = &own_;
    }
  }
  const SkillList& operator*() const { return *list_; }

 private:
  const SkillList* list_;
  SkillList own_;
};

double SumOfParam2(const SkillList& skills, CardEffect effect, const BattleSnapShot& battle,
                   const Counted& counted) {
  double sum = 0;
  for (const auto& skill : skills) {
    if (skill->CardMagic == effect && !Contains(counted, skill->ID)) {
      sum += skill->GetParam2(battle);
    }
  }
  return sum;
}

// Raises a value to the best among the other field cards.
double Compete(const CardInfoInBattle& card, double value, CardEffect effect, Evaluate evaluate,
               const BattleSnapShot& battle, const Counted& counted) {
  double best = 0;
  for (const int id : battle.field) {
    const CardInfoInBattle* rival = battle.GetBCB(id);
    if (rival == nullptr || id == card.ID) {
      continue;
    }
    const bool askedUs = std::ranges::any_of(rival->skills, [&](const auto& skill) {
      return skill->CardMagic == effect && Contains(counted, skill->ID);
    });
    best = askedUs ? value : std::max(best, evaluate(*rival, battle, counted));
  }
  return std::max(best, value);
}

double Attack(const CardInfoInBattle& card, const BattleSnapShot& battle, Counted counted);

double GatherSpirit(const CardInfoInBattle& card, double attack, const Skill& bomb,
                    const BattleSnapShot& battle, Counted& counted) {
  if (bomb.CasterCardID != card.ID) {
    return 0;
  }
  for (const int id : bomb.affectedCardIds) {
    if (id == card.ID) {
      continue;
    }
    counted.push_back(bomb.ID);
    counted.insert(counted.end(), bomb.childrenCardMagics.begin(), bomb.childrenCardMagics.end());
    if (const CardInfoInBattle* lender = battle.GetBCB(id)) {
      const double lent = Attack(*lender, battle, counted);
      attack += lent * bomb.GetParam1(battle);
    }
  }
  return attack;
}

double Attack(const CardInfoInBattle& card, const BattleSnapShot& battle, Counted counted) {
  const BattleUser& user = battle.User;
  const bool onField = Contains(battle.field, card.ID);
  const std::optional<ElementBuffs> element = onField ? BuffsOf(card.attribute) : std::nullopt;

  double attack = card.AtkCurrent;
  if (onField && card.GetJobCategory() == JobCategory::Sword) {
    attack += user.SumOfBuffs(BuffType::IncreaseAttackSword);
  }
  if (element) {
    attack += SumOfBuffsByOthers(user, element->flat, card.ID);
  }

  const SortedSkills sorted(card, battle);
  const SkillList& skills = *sorted;
  const double lasting = SumOfParam2(skills, CardEffect::IncreaseAtkPersist, battle, counted);
  attack += lasting + SumOfParam2(skills, CardEffect::IncreaseAtkWhileNextAppear, battle, counted);
  for (const auto& skill : skills) {
    if (skill->CardMagic == CardEffect::ChangeAtkRatioPersist && !Contains(counted, skill->ID)) {
      attack *= skill->GetParam2(battle);
    }
  }
  attack = Compound(attack, user, BuffType::IncreaseAttack);
  if (element) {
    attack += attack * user.SumOfBuffs(element->ratio);
  }

  for (const auto& skill : skills) {
    if (Contains(counted, skill->ID)) {
      continue;
    }
    if (skill->CardMagic == CardEffect::SpiritBomb) {
      attack = GatherSpirit(card, attack, *skill, battle, counted);
    } else if (skill->CardMagic == CardEffect::AtkCompetive) {
      counted.push_back(skill->ID);
      attack = Compete(card, attack, CardEffect::AtkCompetive, Attack, battle, counted);
    }
  }
  return attack;
}

double Recover(const CardInfoInBattle& card, const BattleSnapShot& battle, Counted counted) {
  const StandingSkills standing(card);
  const SkillList& skills = *standing;
  const double lasting = SumOfParam2(skills, CardEffect::IncreaseRcvPersist, battle, counted);
  double recover =
      card.RcvCurrent +
      (lasting + SumOfParam2(skills, CardEffect::IncreaseRcvWhileNextAppear, battle, counted));
  for (const auto& skill : skills) {
    if (skill->CardMagic == CardEffect::RcvCompetive && !Contains(counted, skill->ID)) {
      counted.push_back(skill->ID);
      recover = Compete(card, recover, CardEffect::RcvCompetive, Recover, battle, counted);
    }
  }
  return Compound(recover, battle.User, BuffType::IncreaseRecover);
}

CardAttribute ToElement(double number) {
  return static_cast<CardAttribute>(TruncateToInt(number));
}

// `askers` are the cards that wait for this answer. Two cards that each take the other's element
// would otherwise ask one another forever.
CardAttribute Element(const CardInfoInBattle& card, const BattleSnapShot& battle,
                      std::vector<int> askers) {
  CardAttribute element = card.attribute;
  for (const UserBuff& buff : battle.User.userBuffList) {
    const bool changer =
        buff.buffType >= BuffType::ChangeFireTo && buff.buffType <= BuffType::ChangeEarthTo;
    if (changer && buff.atb == element) {
      element = ToElement(buff.value);
    }
  }
  for (const Skill* skill :
       card.LiveSkills({CardEffect::ChangeAtb, CardEffect::ChangeAtbPersist,
                        CardEffect::ChangeAtbToMine, CardEffect::ChangeAtbToMinePersist})) {
    if (skill->CardMagic == CardEffect::ChangeAtb ||
        skill->CardMagic == CardEffect::ChangeAtbPersist) {
      element = ToElement(skill->GetParam1(battle));
      continue;
    }
    askers.push_back(card.ID);
    const CardInfoInBattle* caster = skill->getCaster(battle);
    if (caster != nullptr && !Contains(askers, caster->ID)) {
      element = Element(*caster, battle, askers);
    }
  }
  return element;
}

}  // namespace

double CardInfoInBattle::GetAtk(const BattleSnapShot& battleStatus) const {
  return Attack(*this, battleStatus, {});
}

double CardInfoInBattle::GetRcv(const BattleSnapShot& battleStatus) const {
  return Recover(*this, battleStatus, {});
}

CardAttribute CardInfoInBattle::GetAtb(const BattleSnapShot& battleStatus) const {
  return Element(*this, battleStatus, {});
}

}  // namespace orvalen
