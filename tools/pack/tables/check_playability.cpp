/*
 * Finds rows that a battle could not carry out properly: keys that the battle rules do not know,
 * skills and monster skills that set themselves off again, and a few values out of range.
 * CheckPlayability hands the rows of the skill, monster, potion and rune tables to the helpers,
 * which report through the shared TableCheck and return no result. A player skill goes from
 * CheckSkill along its ChildSkill chain to CheckEffect, which needs both the skill that gives the
 * timing and the row that acts.
 */
#include <algorithm>
#include <set>

#include "data/battle/key_check.h"
#include "pack/tables/table_check.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

using MonsterEvent = MasterMonsterSkill::MonsterEvent;
using SkillType = MasterMonsterSkill::SkillType;

void CheckKeys(TableCheck& check, const auto& row) {
  for (const std::string& key : FindUnknownKeys(row)) {
    check.Fail("the battle rules do not know " + key);
  }
}

// Compares places in the Timing enum, so the go-to-trash timings must stay together between these
// two ends. A value inserted among them counts as well.
bool FiresOnGoingToTrash(const MasterSkill& skill) {
  const Timing timing = skill.ActivateTiming.kind();
  return timing >= Timing::BeforeGoTrash && timing <= Timing::AfterGoTrash;
}

bool FiresOnItsOwnAttack(const MasterSkill& skill) {
  const Timing timing = skill.ActivateTiming.kind();
  return timing >= Timing::BeforeCardAttack && timing <= Timing::AfterHit;
}

bool IsInstant(const MasterSkill& skill) {
  return skill.ActivateTiming == Timing::Wait || skill.ActivateTiming == Timing::WaitAfterCombi;
}

// Whether `effect`, fired as part of `skill`, fires that skill again before it has ended.
bool TriggersItself(const MasterSkill& skill, const MasterSkill& effect,
                    const MasterTable& tables) {
  // The timing comes from `skill`, the head of the chain, and the magic from `effect`, which may
  // be a child without a timing of its own.
  const Keyword<CardEffect>& magic = effect.CardMagic;
  if (FiresOnGoingToTrash(skill)) {
    // A new card that does not go into the deck is played at once, with its skills.
    if (magic == CardEffect::Clone) {
      return true;
    }
    if (magic.Contains("CreateCard") && !magic.Contains("ToDeck")) {
      // Param3 is the ID of the created card. The loop closes only if that card carries this same
      // skill; -1 means that it does not.
      return tables.MasterCard[TruncateToInt(effect.Param3)].GetSkillUnlockGrade(skill.ID) != -1;
    }
    return effect.UserMagic == UserEffect::FieldsToTrash &&
           skill.ActivateCondition != SkillCondition::CardDiscarded;
  }
  // On an attack timing it takes all three to go round: the skill may fire again within the turn,
  // the effect adds attacks, and the effect is marked ReactivateOnActivated.
  return FiresOnItsOwnAttack(skill) && skill.ReactivateInTurn &&
         (magic == CardEffect::MultiAttack || magic.Contains("IncreaseAtkCnt")) &&
         effect.ReactivateOnActivated;
}

// Runs for each row of the chain. The first is the skill itself, so `skill` and `effect` are then
// the same row.
void CheckEffect(TableCheck& check, const MasterSkill& skill, const MasterSkill& effect) {
  check.Require(!TriggersItself(skill, effect, check.tables), "it triggers itself");
  check.Require(effect.CardMagic != CardEffect::NextCardFromUsed ||
                    skill.ActivateTiming == Timing::AfterGoTrash,
                "NextCardFromUsed loses a card at any timing but AfterGoTrash");
  check.Require(effect.CardMagic != CardEffect::Discard || !FiresOnGoingToTrash(skill),
                "Discard at a go-to-trash timing never ends");
  const bool raisesHealth =
      effect.UserMagic == "IncreaseHealth" || effect.UserMagic == "ExtraHealth";
  // One level is enough to fail: in {2, 1, 0.5} the last value truncates to 0.
  const bool hasNoLifetime =
      std::ranges::any_of(effect.Param1, [](double turns) { return TruncateToInt(turns) == 0; });
  check.Require(!(raisesHealth && hasNoLifetime && IsInstant(effect)),
                "an instant health buff of lifetime 0 is taken off twice");
}

void CheckSkill(TableCheck& check, const MasterSkill& skill) {
  CheckKeys(check, skill);
  check.Require(!skill.CardMagic.empty() && !skill.MonMagic.empty() && !skill.UserMagic.empty() &&
                    !skill.DungeonMagic.empty(),
                "an effect that is not used must say None");
  // A row without a timing fires only as the child of another, and is checked there.
  if (skill.ActivateTiming == Timing::None) {
    return;
  }
  // Holds the IDs already visited, so that a ring ends the loop. With 5 -> 8 -> 5 the second
  // insert of 5 fails, and the skill is reported once.
  std::set<int> chain;
  for (int id = skill.ID; id > 0; id = check.tables.MasterSkill[id].ChildSkill) {
    if (!chain.insert(id).second) {
      check.Fail("it triggers itself through ChildSkill");
      return;
    }
    CheckEffect(check, skill, check.tables.MasterSkill[id]);
  }
}

// Whether carrying out the skill raises the event that fired it.
bool RaisesItsOwnEvent(const MasterMonsterSkill& skill) {
  // Each case below pairs a skill type with the events it brings about, so a new type falls to the
  // default and is taken as harmless until it gets a case.
  const MonsterEvent event = skill.getConditionType();
  const bool onAttack = event == MonsterEvent::BeforeAttack || event == MonsterEvent::AfterAttack;
  switch (skill.getSkillType()) {
    case SkillType::Attack:
      return onAttack;
    case SkillType::Move:
      return onAttack || event == MonsterEvent::TurnPassed;
    case SkillType::Die:
      return event == MonsterEvent::Suicide;
    case SkillType::SelfDamage:
    case SkillType::DamageTogether:
      return event == MonsterEvent::BeforeDie;
    case SkillType::DiscardField:
    case SkillType::DiscardHand:
    case SkillType::DiscardAll:
      return event == MonsterEvent::UserCardShuffle;
    default:
      return false;
  }
}

}  // namespace

void CheckPlayability(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterSkill, [&](const auto& skill) { CheckSkill(check, skill); });
  check.EachRow(tables.MasterMonsterSkill, [&](const MasterMonsterSkill& skill) {
    CheckKeys(check, skill);
    check.Require(TryParseEnum<MasterMonsterSkill::TargetType>(skill.Target).has_value(),
                  "Target must be None, Me or All");
    // A skill that fires only once cannot go round again, whatever event it raises.
    check.Require(skill.ActiveOnlyOnce || !RaisesItsOwnEvent(skill), "it triggers itself");
  });
  check.EachRow(tables.MasterMonster, [&](const MasterMonster& monster) {
    // The parse result is tested for holding a value, so an element whose enum value is 0 passes.
    check.Require(TryParseEnum<CardAttribute>(monster.Element) && monster.HPPerLevel > 0,
                  "it needs an element and some health");
  });
  check.EachRow(tables.MasterLabPotion, [&](const auto& potion) { CheckKeys(check, potion); });
  const auto checkAbilities = [&](const auto& row) {
    for (const RuneAbility& ability : row.Ability) {
      CheckKeys(check, ability);
    }
  };
  check.EachRow(tables.MasterRune, checkAbilities);
  check.EachRow(tables.MasterRuneCombination, checkAbilities);
}

}  // namespace orvalen
