// A card's effective attack, recovery and element: the values that can depend on other cards.

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/battle/battle_snapshot.h"
#include "data/battle/card_info_in_battle.h"
#include "data/battle/lists.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The ids of the skills that an evaluation has counted already, on this card or on another.
// An evaluation that counts more skills counts them on a copy of its own, and hands it on.
using Counted = std::vector<int>;
using Evaluate = double (*)(const CardInfoInBattle&, const BattleSnapShot&, const Counted&);
const Counted kNoneCounted;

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

// Which types of buff the player holds, for the tests that most cards and buffs fail. They are kept
// beside the list, which the copies of the player share, until it changes.
class BuffTypes {
 public:
  explicit BuffTypes(const BattleUser& user) : bits_(user.userBuffList.Memo()) {
    if (bits_ == 0) {
      for (const UserBuff& buff : user.userBuffList) {
        bits_ |= Bit(buff.buffType);
      }
      user.userBuffList.KeepMemo(bits_);
    }
  }
  bool Has(BuffType type) const { return (bits_ & Bit(type)) != 0; }
  // Whether one of the types from `first` to `last` may be there.
  bool HasAnyOf(BuffType first, BuffType last) const {
    const int from = static_cast<int>(first);
    const int to = static_cast<int>(last);
    return (bits_ & ((~uint64_t{0} >> (63 - to)) & (~uint64_t{0} << from))) != 0;
  }

 private:
  static uint64_t Bit(BuffType type) { return uint64_t{1} << (static_cast<int>(type) & 63); }
  uint64_t bits_ = 0;
};
static_assert(static_cast<int>(BuffType::DeathCurse) < 64);

// Which effects a list of skills has, so that a pass that looks for one the list lacks is spared.
class Effects {
 public:
  template <class Skills>
  explicit Effects(const Skills& skills) {
    for (const auto& skill : skills) {
      const int kind = static_cast<int>(skill->CardMagic.kind());
      bits_[kind >> 6 & 1] |= uint64_t{1} << (kind & 63);
    }
  }
  bool Has(CardEffect effect) const {
    const int kind = static_cast<int>(effect);
    return (bits_[kind >> 6 & 1] >> (kind & 63) & 1) != 0;
  }

 private:
  std::array<uint64_t, 2> bits_{};
};
static_assert(static_cast<int>(CardEffect::MaxCost) < 128);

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

double Attack(const CardInfoInBattle& card, const BattleSnapShot& battle, const Counted& counted);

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

// Each pass below runs only where the list has what it looks for; one that found nothing would add
// nothing, or would add a zero, which is still added.
double Attack(const CardInfoInBattle& card, const BattleSnapShot& battle, const Counted& counted) {
  const BattleUser& user = battle.User;
  const BuffTypes held(user);
  const bool onField = Contains(battle.field, card.ID);
  const std::optional<ElementBuffs> element = onField ? BuffsOf(card.attribute) : std::nullopt;

  double attack = card.AtkCurrent;
  if (onField && card.GetJobCategory() == JobCategory::Sword) {
    attack += held.Has(BuffType::IncreaseAttackSword)
                  ? user.SumOfBuffs(BuffType::IncreaseAttackSword)
                  : 0.0;
  }
  if (element) {
    attack += held.Has(element->flat) ? SumOfBuffsByOthers(user, element->flat, card.ID) : 0.0;
  }
  const auto buffed = [&](double value) {
    if (held.Has(BuffType::IncreaseAttack)) {
      value = Compound(value, user, BuffType::IncreaseAttack);
    }
    if (element) {
      value += value * (held.Has(element->ratio) ? user.SumOfBuffs(element->ratio) : 0.0);
    }
    return value;
  };
  // Most cards carry no skill: the two sums of their skills add zeros, and nothing else of theirs
  // counts.
  if (card.skills.empty()) {
    return buffed(attack + (0.0 + 0.0));
  }

  const SortedSkills sorted(card, battle);
  const SkillList& skills = *sorted;
  const Effects effects(skills);
  const auto sumOf = [&](CardEffect effect) {
    return effects.Has(effect) ? SumOfParam2(skills, effect, battle, counted) : 0.0;
  };
  const double lasting = sumOf(CardEffect::IncreaseAtkPersist);
  attack += lasting + sumOf(CardEffect::IncreaseAtkWhileNextAppear);
  if (effects.Has(CardEffect::ChangeAtkRatioPersist)) {
    for (const auto& skill : skills) {
      if (skill->CardMagic == CardEffect::ChangeAtkRatioPersist && !Contains(counted, skill->ID)) {
        attack *= skill->GetParam2(battle);
      }
    }
  }
  attack = buffed(attack);

  if (!effects.Has(CardEffect::SpiritBomb) && !effects.Has(CardEffect::AtkCompetive)) {
    return attack;
  }
  Counted counting = counted;
  for (const auto& skill : skills) {
    if (Contains(counting, skill->ID)) {
      continue;
    }
    if (skill->CardMagic == CardEffect::SpiritBomb) {
      attack = GatherSpirit(card, attack, *skill, battle, counting);
    } else if (skill->CardMagic == CardEffect::AtkCompetive) {
      counting.push_back(skill->ID);
      attack = Compete(card, attack, CardEffect::AtkCompetive, Attack, battle, counting);
    }
  }
  return attack;
}

double Recover(const CardInfoInBattle& card, const BattleSnapShot& battle, const Counted& counted) {
  const auto buffed = [&](double value) {
    return BuffTypes(battle.User).Has(BuffType::IncreaseRecover)
               ? Compound(value, battle.User, BuffType::IncreaseRecover)
               : value;
  };
  // As for the attack, the sums of no skills add zeros.
  if (card.skills.empty()) {
    return buffed(card.RcvCurrent + (0.0 + 0.0));
  }
  const StandingSkills standing(card);
  const SkillList& skills = *standing;
  const Effects effects(skills);
  const auto sumOf = [&](CardEffect effect) {
    return effects.Has(effect) ? SumOfParam2(skills, effect, battle, counted) : 0.0;
  };
  const double lasting = sumOf(CardEffect::IncreaseRcvPersist);
  double recover = card.RcvCurrent + (lasting + sumOf(CardEffect::IncreaseRcvWhileNextAppear));
  if (effects.Has(CardEffect::RcvCompetive)) {
    Counted counting = counted;
    for (const auto& skill : skills) {
      if (skill->CardMagic == CardEffect::RcvCompetive && !Contains(counting, skill->ID)) {
        counting.push_back(skill->ID);
        recover = Compete(card, recover, CardEffect::RcvCompetive, Recover, battle, counting);
      }
    }
  }
  return buffed(recover);
}

CardAttribute ToElement(double number) {
  return static_cast<CardAttribute>(TruncateToInt(number));
}

// `askers` are the cards that wait for this answer. Two cards that each take the other's element
// would otherwise ask one another forever.
[[gnu::noinline]] CardAttribute Element(const CardInfoInBattle& card, const BattleSnapShot& battle,
                                        std::vector<int> askers) {
  CardAttribute element = card.attribute;
  for (const UserBuff& buff : battle.User.userBuffList) {
    const bool changer =
        buff.buffType >= BuffType::ChangeFireTo && buff.buffType <= BuffType::ChangeEarthTo;
    if (changer && buff.atb == element) {
      element = ToElement(buff.value);
    }
  }
  // Most cards carry no skill that changes an element, and a look at each kind settles that.
  static_assert(static_cast<int>(CardEffect::ChangeAtbToMine) ==
                    static_cast<int>(CardEffect::ChangeAtb) + 1 &&
                static_cast<int>(CardEffect::ChangeAtbPersist) ==
                    static_cast<int>(CardEffect::ChangeAtb) + 2 &&
                static_cast<int>(CardEffect::ChangeAtbToMinePersist) ==
                    static_cast<int>(CardEffect::ChangeAtb) + 3);
  const bool changes = std::ranges::any_of(card.skills, [](const auto& skill) {
    return static_cast<unsigned>(static_cast<int>(skill->CardMagic.kind()) -
                                 static_cast<int>(CardEffect::ChangeAtb)) < 4;
  });
  if (!changes) {
    return element;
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
  return Attack(*this, battleStatus, kNoneCounted);
}

double CardInfoInBattle::GetRcv(const BattleSnapShot& battleStatus) const {
  return Recover(*this, battleStatus, kNoneCounted);
}

CardAttribute CardInfoInBattle::GetAtb(const BattleSnapShot& battleStatus) const {
  // Most players hold no buff that changes an element, and most cards no such skill: a look at each
  // settles that without a call, which would make this save registers.
  const bool changedByBuff =
      BuffTypes(battleStatus.User).HasAnyOf(BuffType::ChangeFireTo, BuffType::ChangeEarthTo);
  const bool changedBySkill = std::ranges::any_of(skills, [](const auto& skill) {
    return static_cast<unsigned>(static_cast<int>(skill->CardMagic.kind()) -
                                 static_cast<int>(CardEffect::ChangeAtb)) < 4;
  });
  if (!changedByBuff && !changedBySkill) {
    return attribute;
  }
  return Element(*this, battleStatus, {});
}

}  // namespace orvalen
