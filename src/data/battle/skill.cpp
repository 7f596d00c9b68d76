/*
 * Builds a concrete skill, with its chain of children, from a table row or a pre-applied skill,
 * and later works out its two parameters against the current battle. The constructors fix the base
 * values for the level; GetParam then scales them on each request, so the results follow the
 * battle without being stored. It tries the mods in three groups, ratios, quantities and plain
 * factors, and the group decides whether a cap and rounding down apply. Reading the owner's attack
 * or recovery can lead back into GetParam, which two flags on the skill cut short.
 */
#include "data/battle/skill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/battle/battle_snapshot.h"
#include "platform/core/reflect.h"
#include "platform/core/scoped_value.h"
#include "platform/core/strings.h"

namespace orvalen {

// The two evaluating flags are left out, as they only describe a call in progress.
REFLECT(Skill, FIELD(masterSkillID), FIELD(affectedCardIds), FIELD(childrenCardMagics), FIELD(ID),
        FIELD(level), FIELD(OwnerCardID), FIELD(CasterCardID), FIELD(permanent),
        FIELD(whileNextAppar), FIELD(CardMagic), FIELD(MonMagic), FIELD(UserMagic),
        FIELD(DungeonMagic), FIELD(ActivateTiming), FIELD(MonTarget), FIELD(CardTarget),
        FIELD(Param1Mod), FIELD(Param2Mod), FIELD(Param1), FIELD(Param2), FIELD(Param1ModMax),
        FIELD(Param2ModMax), FIELD(NoAttack), FIELD(ReactivateInTurn), FIELD(NoHeal),
        FIELD(ReactivateOnActivated), FIELD(LeaderSkill), FIELD(ActivateOrder), FIELD(Particle),
        FIELD(ParticlePivot), FIELD(AttackParticle), FIELD(IconFullName), FIELD(Desc), FIELD(Name),
        FIELD(Motion), FIELD(MotionStartDelay), FIELD(WaitTime), FIELD(Param3),
        FIELD(ExtraComponent), FIELD(childSkill));

namespace {

// A chain of child skills ends here, so that one which leads back to itself ends at all.
constexpr int kMaxGenerations = 16;

// Levels count from 1, and one outside the list falls back to the first value, not the nearest:
// with {10, 20, 30}, level 3 gives 30, but levels 0 and 4 both give 10.
double ValueAtLevel(const std::vector<double>& values, int level) {
  if (values.empty()) {
    return 0;
  }
  return level > 0 && level <= std::ssize(values) ? values[level - 1] : values.front();
}

// Ids in the pile that the battle cannot resolve are skipped, not counted.
template <class Matches>
double CountCards(const BattleSnapShot& battle, const std::vector<int>& pile, Matches matches) {
  return static_cast<double>(std::ranges::count_if(pile, [&](int id) {
    const CardInfoInBattle* card = battle.GetBCB(id);
    return card != nullptr && matches(*card);
  }));
}

bool IsClone(const CardInfoInBattle& card) {
  return card.ClonedBy > 0;
}

// An empty result means that the mod is no ratio, and GetParam goes on to the next group.
std::optional<double> RatioOf(ParamMod mod, const BattleSnapShot& battle) {
  switch (mod) {
    case ParamMod::CONBO_POINT:
    case ParamMod::COMBO_POINT:
      return battle.currentMultiplier();
    case ParamMod::REMAINING_HP_RATIO:
    case ParamMod::REMAINING_HP_RATIO_INV: {
      const BattleUser& user = battle.User;
      // The cast keeps the fraction: 30 of 120 health gives 0.25, and 0.75 for the inverse. A
      // maximum of 0 counts as no health left, so the inverse is then 1.
      const double left = user.maxHP == 0 ? 0 : static_cast<double>(user.currentHP) / user.maxHP;
      return mod == ParamMod::REMAINING_HP_RATIO ? left : 1 - left;
    }
    default:
      return std::nullopt;
  }
}

double OwnerAttack(const Skill& skill, const BattleSnapShot& battle) {
  const CardInfoInBattle* owner = skill.getOwner(battle);
  return owner != nullptr ? owner->GetAtk(battle) : 0;
}

double OwnerRecover(const Skill& skill, const BattleSnapShot& battle) {
  const CardInfoInBattle* owner = skill.getOwner(battle);
  return owner != nullptr ? owner->GetRcv(battle) : 0;
}

// The cap bounds only current health, lost health and the shield; the other quantities ignore it.
// An empty result sends GetParam on to FactorOf.
std::optional<double> QuantityOf(ParamMod mod, const Skill& skill, const BattleSnapShot& battle,
                                 double cap) {
  const BattleUser& user = battle.User;
  switch (mod) {
    case ParamMod::CURRENT_HEALTH:
      return std::min<double>(user.currentHP, cap);
    case ParamMod::LOST_HEALTH:
      return std::min<double>(user.maxHP - user.currentHP, cap);
    case ParamMod::MAX_HEALTH:
      return user.maxHP;
    case ParamMod::INIT_HEALTH:
      return user.initHP;
    case ParamMod::CARD_ORIGIN_ATTACK:
      return OwnerAttack(skill, battle);
    case ParamMod::CARD_ATTACK:
      return OwnerAttack(skill, battle) * battle.currentMultiplier();
    case ParamMod::CARD_ORIGIN_RECOVER:
      return OwnerRecover(skill, battle);
    case ParamMod::CARD_RECOVER:
      return OwnerRecover(skill, battle) * battle.currentMultiplier();
    case ParamMod::USER_SHIELD:
      return std::min<double>(user.GetShieldValue(), cap);
    case ParamMod::TOTAL_CARD_COUNT:
      return battle.cardinfos.size();
    case ParamMod::DECK_COUNT:
      return battle.deck.size();
    case ParamMod::USED_COUNT:
      return battle.used.size();
    case ParamMod::ENEMY_COUNT:
      return battle.DungeonInfo.CountFighting();
    case ParamMod::SWAP_CHANCE_COUNT:
      return user.CurrentSwapChance;
    case ParamMod::CLONED_CARD_COUNT:
      // This counts over the cards of the whole battle, while the next two cases look up the ids
      // of a single pile.
      return std::ranges::count_if(battle.cardinfos,
                                   [](const auto& card) { return IsClone(*card); });
    case ParamMod::CLONED_CARD_COUNT_IN_DECK:
      return CountCards(battle, battle.deck, IsClone);
    case ParamMod::CLONED_CARD_COUNT_IN_USED:
      return CountCards(battle, battle.used, IsClone);
    default:
      return std::nullopt;
  }
}

// Sums the stored AtkOrigin of matching cards, without the GetAtk call that OwnerAttack makes. An
// argument that is not a number arrives as an empty optional, matches no card and gives 0.
double FieldAttackOf(const BattleSnapShot& battle, std::optional<int> masterCardID) {
  double attack = 0;
  for (const int id : battle.field) {
    const CardInfoInBattle* card = battle.GetBCB(id);
    if (card != nullptr && card->MasterCardID == masterCardID) {
      attack += card->AtkOrigin;
    }
  }
  return attack;
}

// The mods whose product is not floored.
double FactorOf(const Keyword<ParamMod>& mod, const Skill& skill, const BattleSnapShot& battle) {
  switch (mod.kind()) {
    case ParamMod::SKILL_EXTRA_VALUE: {
      const CardInfoInBattle* owner = skill.getOwner(battle);
      return owner != nullptr ? owner->SkillExtraValue : 0;
    }
    case ParamMod::AtkFromFieldCardMID_:
      return FieldAttackOf(battle, TryParseInt(mod.Argument()));
    case ParamMod::HAND_CARD_COUNT_JOB_CAT_:
      return CountCards(battle, battle.hand, [&](const CardInfoInBattle& card) {
        return EnumName(card.GetJobCategory()) == mod.Argument();
      });
    case ParamMod::HAND_CARD_COUNT_JOB_:
      return CountCards(battle, battle.hand, [&](const CardInfoInBattle& card) {
        return EnumName(card.GetJob()) == mod.Argument();
      });
    // Mods that no group handles, such as RemainLifeTime and MOD_USER_LEVEL, leave the parameter
    // as it is.
    default:
      return 1;
  }
}

}  // namespace

// Without a caster the skill gets card id 0 as both owner and caster. The count of generations
// starts at 1 here.
Skill::Skill(BattleSnapShot& battleStatus, const MasterSkill& row, const CardInfoInBattle* caster,
             int skillLevel)
    : Skill(battleStatus, row, caster != nullptr ? caster->ID : 0, skillLevel, 1) {}

// The id is taken before the body builds the child, so a parent asks the battle for its id ahead
// of its descendants. Moving the child into the initialisers before ID would change which skill
// gets which id.
Skill::Skill(BattleSnapShot& battleStatus, const MasterSkill& row, int casterID, int skillLevel,
             int generation)
    : masterSkillID(row.ID),
      ID(battleStatus.GetNextID()),
      level(skillLevel),
      OwnerCardID(casterID),
      CasterCardID(casterID),
      CardMagic(row.CardMagic),
      MonMagic(row.MonMagic),
      UserMagic(row.UserMagic),
      DungeonMagic(row.DungeonMagic),
      ActivateTiming(row.ActivateTiming),
      MonTarget(row.MonTarget),
      CardTarget(row.CardTarget),
      Param1Mod(row.Param1Mod),
      Param2Mod(row.Param2Mod),
      Param1(ValueAtLevel(row.Param1, skillLevel)),
      Param2(ValueAtLevel(row.Param2, skillLevel)),
      Param1ModMax(row.Param1ModMax),
      Param2ModMax(row.Param2ModMax),
      NoAttack(row.NoAttack),
      ReactivateInTurn(row.ReactivateInTurn),
      NoHeal(row.NoHeal),
      ReactivateOnActivated(row.ReactivateOnActivated),
      LeaderSkill(row.LeaderSkill),
      ActivateOrder(row.ActivateOrder),
      Particle(row.Particle),
      ParticlePivot(row.ParticlePivot),
      AttackParticle(row.AttackParticle),
      IconFullName(row.IconFullName),
      Desc(row.SharedDesc()),
      Name(row.SharedName()),
      Motion(row.Motion),
      MotionStartDelay(row.MotionStartDelay),
      WaitTime(row.WaitTime),
      Param3(row.Param3),
      ExtraComponent(row.ExtraComponent) {
  // A ChildSkill below 1 means none. The first skill is generation 1, so a row that names itself
  // as its child yields 16 skills in all, each with an id of its own.
  if (row.ChildSkill >= 1 && generation < kMaxGenerations) {
    // This constructor is private and make_shared cannot call it, so the child is built here and
    // passed on as a finished value. It has the caster and level of its parent.
    childSkill = std::make_shared<Skill>(
        Skill(battleStatus, SkillRow(row.ChildSkill), casterID, skillLevel, generation + 1));
  }
}

// There is no table row behind such a skill, so masterSkillID stays 0 and neither owner nor caster
// is a card. Both ModMax fields stay 0 too, which GetParam reads as no cap.
Skill::Skill(BattleSnapShot& battleStatus, const PreApplySkill& source)
    : ID(battleStatus.GetNextID()),
      level(source.level),
      OwnerCardID(kEmptySlot),
      CasterCardID(kEmptySlot),
      UserMagic(source.UserSkill ? source.Magic : ""),
      ActivateTiming(source.ActivateTiming),
      Param1Mod(source.Param1Mod),
      Param2Mod(source.Param2Mod),
      Param1(source.Param1),
      Param2(source.Param2),
      IconFullName(source.IconFullName),
      Name(source.Name) {}

const CardInfoInBattle* Skill::getCaster(const BattleSnapShot& battleStatus) const {
  return battleStatus.GetBCB(CasterCardID);
}

const CardInfoInBattle* Skill::getOwner(const BattleSnapShot& battleStatus) const {
  return battleStatus.GetBCB(OwnerCardID);
}

// Param1Mod must be passed as the member itself, not a copy: GetParam tells the two parameters
// apart by the address of the mod.
double Skill::GetParam1(const BattleSnapShot& battleStatus, bool desc) const {
  return GetParam(battleStatus, Param1, Param1Mod, Param1ModMax, desc);
}

double Skill::GetParam2(const BattleSnapShot& battleStatus, bool desc) const {
  return GetParam(battleStatus, Param2, Param2Mod, Param2ModMax, desc);
}

// Works on the given value, but picks the flag by the mod's address, so a mod other than Param1Mod
// counts as the second parameter. The flags are written although the method is const: two threads
// must not evaluate the same skill at once.
double Skill::GetParam(const BattleSnapShot& battleStatus, double param,
                       const Keyword<ParamMod>& mod, double maxCP, bool forDesc) const {
  if (mod == ParamMod::None || mod == ParamMod::Unknown) {
    return param;
  }
  const double cap = maxCP == 0 ? std::numeric_limits<double>::max() : maxCP;
  // Ratios come before the test for a description, so descriptions show them already applied. The
  // cap bounds the ratio, not the product: 20 at a quarter of health gives 5, and with a cap of
  // 0.2 gives 4.
  if (const std::optional<double> ratio = RatioOf(mod.kind(), battleStatus)) {
    return std::min(*ratio, cap) * param;
  }
  // A description gets the bare factor here; GetDesc asks again without the flag where it wants
  // the current amount.
  if (forDesc) {
    return param;
  }
  // A skill that raises its card's attack by a share of that attack would ask for itself forever.
  bool& underWay = &mod == &Param1Mod ? evaluating1_ : evaluating2_;
  // The inner request gets 0, so the outer one is worked out without this skill's own share. Each
  // parameter has its own flag, so one may still depend on the other.
  if (underWay) {
    return 0;
  }
  const ScopedValue evaluating(underWay, true);
  if (const std::optional<double> quantity = QuantityOf(mod.kind(), *this, battleStatus, cap)) {
    // Rounds towards minus infinity: 0.15 of 250 gives 37, while -0.15 of 250 gives -38.
    return std::floor(param * *quantity);
  }
  return param * FactorOf(mod, *this, battleStatus);
}

}  // namespace orvalen
