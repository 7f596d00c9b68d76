// Which cards a skill reaches. No choice here is random, and the order of each list counts.

#include "battle/engine/game_master.h"
#include "data/tables/card_rows.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

using Card = CardInfoInBattle;

// Keeps the order of the pile. An id for which no card is found is left out, so the test can rely
// on having a card.
template <class Test>
CardIDs Where(const BattleSnapShot& battle, const std::vector<int>& pile, Test test) {
  CardIDs ids;
  for (const int id : pile) {
    const Card* card = battle.GetBCB(id);
    if (card != nullptr && test(*card)) {
      ids.push_back(id);
    }
  }
  return ids;
}

// The cards in those of the slots that exist.
CardIDs InSlots(const BattleSnapShot& battle, std::initializer_list<int> slots) {
  CardIDs ids;
  ids.reserve(slots.size());
  for (const int slot : slots) {
    // The range check lets callers name slots freely. A caster in slot 1 asks RightAll for slots
    // 2, 3 and 4, and gets the card in slot 2 alone.
    if (slot >= 0 && slot < CountOf(battle.field) && battle.field[slot] != kEmptySlot) {
      ids.push_back(battle.field[slot]);
    }
  }
  return ids;
}

// Compares the cards on the field with the caster. The plain Same rules include the caster when it
// is on the field itself, and the NotMe rules take it out. DiffElement and LowerTierThanMe can
// never match it.
CardIDs ByLikeness(CardTargetRule rule, const Card& caster, const BattleSnapShot& battle) {
  using enum CardTargetRule;
  const bool withoutCaster =
      rule == SameElementNotMe || rule == SameClassNotMe || rule == SameJobNotMe;
  return Where(battle, battle.field, [&](const Card& card) {
    if (withoutCaster && card.ID == caster.ID) {
      return false;
    }
    switch (rule) {
      case DiffElement:
        return card.GetAtb(battle) != caster.GetAtb(battle);
      case SameElement:
      case SameElementNotMe:
        return card.GetAtb(battle) == caster.GetAtb(battle);
      case SameClass:
      case SameClassNotMe:
        return card.GetJobCategory() == caster.GetJobCategory();
      case SameJob:
      case SameJobNotMe:
        return card.GetJob() == caster.GetJob();
      case LowerTierThanMe:
        return card.GetMasterCard().Tier < caster.GetMasterCard().Tier;
      default:
        return false;
    }
  });
}

CardIDs OfJob(const BattleSnapShot& battle, const std::vector<int>& pile, std::string_view name) {
  // A name that is no job leaves this empty, and an empty value equals no card's job, so nothing
  // is targeted. OfDesign treats a number that cannot be read in the same way.
  const std::optional<Job> job = TryParseEnum<Job>(name);
  return Where(battle, pile, [&](const Card& card) { return card.GetJob() == job; });
}

CardIDs OfDesign(const BattleSnapShot& battle, const std::vector<int>& pile,
                 std::string_view number) {
  const std::optional<int> masterCardID = TryParseInt(number);
  return Where(battle, pile, [&](const Card& card) { return card.MasterCardID == masterCardID; });
}

}  // namespace

// Turns the skill's target rule into card ids, without changing anything. An empty list is a
// normal answer, on which ApplyCardSkill gives up.
CardIDs GameMaster::GetTargetCards(const Skill& skill) const {
  using enum CardTargetRule;
  const BattleSnapShot& state = battle();
  // -1 off the field, which puts the whole field on the caster's right.
  const int place = IndexOf(state.field, skill.CasterCardID);
  switch (skill.CardTarget.kind()) {
    case Me:
      // The caster is returned wherever it is, on the field or not.
      return skill.CasterCardID == EMPTY_ID ? CardIDs() : CardIDs{skill.CasterCardID};
    case Other:
      // A caster that is off the field leaves no one out, and the whole field is returned.
      return Where(state, state.field,
                   [&](const CardInfoInBattle& card) { return card.ID != skill.CasterCardID; });
    case All:
      return InSlots(state, {0, 1, 2});
    case Field_0:
      return InSlots(state, {0});
    case Field_1:
    case Center:
      return InSlots(state, {1});
    case Field_2:
      return InSlots(state, {2});
    case Right:
      return InSlots(state, {place + 1});
    case RightAll:
      // The third slot is needed for a caster off the field: -1 gives 0, 1 and 2. From slot 0 it
      // gives 1, 2 and 3, and the last is dropped.
      return InSlots(state, {place + 1, place + 2, place + 3});
    case Left:
      return InSlots(state, {place - 1});
    case LeftAll:
      // Listed from left to right, so a caster in slot 2 gives 0 and then 1. Off the field both
      // numbers are negative and nothing is found.
      return InSlots(state, {place - 2, place - 1});
    case BothSide:
      // Without the test, a caster off the field would reach slot 0 as its right neighbour. The
      // right side is listed before the left.
      return place == -1 ? CardIDs() : InSlots(state, {place + 1, place - 1});
    case ThisSkillOwner:
      return Where(state, state.deck, [&](const CardInfoInBattle& card) {
        // Looks at the skills that the card was built with, not at those attached during the
        // battle.
        return Contains(card.SkillIDs, skill.masterSkillID);
      });
    case InDeckJob_:
      return OfJob(state, state.deck, skill.CardTarget.Argument());
    case InUsedJob_:
      return OfJob(state, state.used, skill.CardTarget.Argument());
    case OnFieldID_:
      return OfDesign(state, state.field, skill.CardTarget.Argument());
    case OnDeckID_:
      return OfDesign(state, state.deck, skill.CardTarget.Argument());
    default: {
      // The remaining rules compare with the caster, so without one there are no targets.
      const CardInfoInBattle* caster = skill.getCaster(state);
      return caster != nullptr ? ByLikeness(skill.CardTarget.kind(), *caster, state) : CardIDs();
    }
  }
}

}  // namespace orvalen
