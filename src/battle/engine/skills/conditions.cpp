// When a card skill may fire.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"
#include "platform/core/scoped_value.h"

namespace orvalen {
namespace {

using Card = CardInfoInBattle;

// One skill of one card, with the questions that the conditions are made of.
struct Trial {
  // The first parameter, or 0 when the row has none, so a comparison without a parameter is made
  // against 0.
  double Param() const {
    return row.ActivateConditionParams.empty() ? 0 : row.ActivateConditionParams.front();
  }
  int WholeParam() const { return TruncateToInt(Param()); }
  double HealthRatio() const {
    // The cast keeps the fraction: 450 of 1000 is 0.45, where whole numbers would divide to 0.
    return static_cast<double>(battle.User.currentHP) / battle.User.maxHP;
  }
  bool IsIn(int slot) const { return master.GetFieldIndex(card) == slot; }

  // A card with the SecondLeader effect passes as leader whoever holds the post, and so fails
  // NonLeader.
  bool IsLeader() const {
    return master.currentLeaderCardID == card.ID || card.HasSkill(CardEffect::SecondLeader);
  }
  bool HasCombination(CombinationType type) const {
    return std::ranges::find(battle.combos, type, &CardCombinationInfo::Type) !=
           battle.combos.end();
  }

  // Ids without a card do not count, so the test is not called for an empty slot.
  template <class Test>
  int Count(const std::vector<int>& slots, Test test) const {
    return static_cast<int>(std::ranges::count_if(slots, [&](int id) {
      const Card* other = battle.GetBCB(id);
      return other != nullptr && test(*other);
    }));
  }
  // An empty slot makes this false, since the count then stays below the size of the field.
  template <class Test>
  bool WholeField(Test test) const {
    return Count(battle.field, test) == GameMaster::FIELD_SIZE;
  }

  // These are references, so a trial must not outlive the check that built it.
  // CheckActivateCondition fills them by position, which ties it to their order.
  const GameMaster& master;
  const BattleSnapShot& battle;
  const MasterSkill& row;
  const Card& card;
};

// The number of cards on the field that have this skill. A card counts once however often it has
// it, and the card being tried counts too when it is on the field.
int CountSharingSkill(const Trial& t) {
  // Among its skills and their sub-skills, as GetSkillsRecursive lists them, without the list.
  const auto carries = [&](const Card& other) {
    for (const int id : other.SkillIDs) {
      const MasterSkill& row = SkillRow(id);
      if (row.ID == t.row.ID || std::ranges::any_of(row.SubSkillIDs, [&](int sub) {
            return SkillRow(sub).ID == t.row.ID;
          })) {
        return true;
      }
    }
    return false;
  };
  return t.Count(t.battle.field, carries);
}

int CountOfDesign(const Trial& t, int masterCardID) {
  return t.Count(t.battle.field,
                 [&](const Card& other) { return other.MasterCardID == masterCardID; });
}

// Needs a full field in which each design occurs once. Designs 7, 7 and 9 fail, because 7 is
// counted twice.
bool FieldIsAllDifferent(const Trial& t) {
  return t.WholeField([&](const Card& other) { return CountOfDesign(t, other.MasterCardID) == 1; });
}

bool FieldHoldsNamedCards(const Trial& t) {
  const std::vector<double>& wanted = t.row.ActivateConditionParams;
  return std::ranges::all_of(wanted, [&](double id) {
    // A design that is named twice must be there twice: 5, 5 and 8 ask for two cards of design 5
    // and one of design 8. An empty list of names is met by any field.
    return CountOfDesign(t, TruncateToInt(id)) >= std::ranges::count(wanted, id);
  });
}

bool IsKin(const Trial& t, const Card& other) {
  return other.GetMasterCard().Type == t.card.GetMasterCard().Type;
}

// The card itself is left out, or a card on the field would always find kin there.
bool HasKinIn(const Trial& t, const std::vector<int>& slots) {
  return t.Count(slots,
                 [&](const Card& other) { return other.ID != t.card.ID && IsKin(t, other); }) > 0;
}

bool FieldIsAll(const Trial& t, JobCategory category) {
  return t.WholeField([&](const Card& other) { return other.GetJobCategory() == category; });
}

// The comparison is strict, so two cards that tie for the top are both refused. A card that has no
// other on the field to beat is the highest.
bool IsHighest(const Trial& t, double (Card::*value)(const BattleSnapShot&) const) {
  const double own = (t.card.*value)(t.battle);
  return std::ranges::all_of(t.battle.field, [&](int id) {
    const Card* other = t.battle.GetBCB(id);
    return other == nullptr || id == t.card.ID || own > (other->*value)(t.battle);
  });
}

// Outside an action, as in a preview, any card might be the one.
bool IsBeingDiscarded(const Trial& t) {
  if (t.master._currentUserAction == nullptr) {
    return true;
  }
  const UserAction& act = *t.master._currentUserAction;
  const bool discarding =
      act.Action == "Discard" || act.Action == "ThreeDiscardTrick" || act.Action == "SuperDiscard";
  // An action without a name is treated like no action. Otherwise it must be one of the discards,
  // and its Param1 must be this card's slot: with Param1 2, only the card in slot 2 passes.
  return act.Action.empty() || (discarding && t.IsIn(TruncateToInt(act.Param1)));
}

// NOLINTNEXTLINE(readability-function-size): the whole vocabulary, a line or two for each word.
bool IsMet(SkillCondition condition, const Trial& t) {
  using enum SkillCondition;
  const BattleSnapShot& battle = t.battle;
  switch (condition) {
    // The combinations, which both enumerations list in the same order.
    case Double:
    case Flush:
    case Triple:
    case Straight:
    case AllElement:
    case Fire:
    case Water:
    case Earth:
    case Special:
    case Classic:
      // The distance from Double is the number of the combination: the condition two places after
      // Double asks for combination 2. A value added to one enumeration alone would shift the
      // pairs that follow it.
      return t.HasCombination(
          static_cast<CombinationType>(static_cast<int>(condition) - static_cast<int>(Double)));
    case SameElement:
      return t.HasCombination(CombinationType::Fire) || t.HasCombination(CombinationType::Water) ||
             t.HasCombination(CombinationType::Earth);

    // The card itself.
    case Sub:
      return t.master.GetHandIndex(t.card) != -1;
    case Leader:
      return t.IsLeader();
    case NonLeader:
      return !t.IsLeader();
    case Left:
      return t.IsIn(0);
    case Center:
      return t.IsIn(1);
    case Right:
      return t.IsIn(2);
    case HighestAtk:
      return IsHighest(t, &Card::GetAtk);
    case HighestRcv:
      return IsHighest(t, &Card::GetRcv);
    case CriticalChanceGreater:
      return t.card.GetCriticalChance(battle) > t.Param();
    case CardDiscarded:
      return IsBeingDiscarded(t);

    // Its company.
    case _2SameSkillOrMore:
      // The card on the field counts itself, so 2 means that one other card shares the skill.
      return CountSharingSkill(t) >= 2;
    case _3SameSkill:
      return CountSharingSkill(t) == GameMaster::FIELD_SIZE;
    case _3SameSkillDiffCards:
      // Looks at the cards' own skills alone, while _3SameSkill also accepts the skill as a
      // sub-skill.
      return FieldIsAllDifferent(t) &&
             t.WholeField([&](const Card& other) { return Contains(other.SkillIDs, t.row.ID); });
    case CompleteSetInField:
      return FieldIsAllDifferent(t) &&
             t.WholeField([&](const Card& other) { return IsKin(t, other); });
    case ExistCardsInField:
      return FieldHoldsNamedCards(t);
    case ExistSameTypeInFieldHand:
      return HasKinIn(t, battle.field) || HasKinIn(t, battle.hand);
    case ExistSameTypeInField:
      return HasKinIn(t, battle.field);
    case ExistSameTypeInHand:
      return HasKinIn(t, battle.hand);
    case FieldAllSword:
      return FieldIsAll(t, JobCategory::Sword);
    case FieldAllMagic:
      return FieldIsAll(t, JobCategory::Magic);
    case FieldAllFaith:
      return FieldIsAll(t, JobCategory::Faith);

    // The piles.
    case ExistCardInHand:
      return t.master.IsCardExist(battle.hand, t.WholeParam());
    case ExistCardInDeck:
      return t.master.IsCardExist(battle.deck, t.WholeParam());
    case ExistCardInUsed:
      return t.master.IsCardExist(battle.used, t.WholeParam());
    case DeckCount:
      return CountOf(battle.deck) == t.WholeParam();
    case UsedCount:
      return CountOf(battle.used) == t.WholeParam();

    // The monsters and the player.
    case MonCntLess:
      // The limit itself is included here and in MonCntMore. With a parameter of 2, exactly two
      // fighting monsters meet both conditions.
      return battle.DungeonInfo.CountFighting() <= t.Param();
    case MonCntMore:
      return battle.DungeonInfo.CountFighting() >= t.Param();
    case MonCnt:
      return battle.DungeonInfo.CountFighting() == t.Param();
    case SwapChanceCnt:
      return battle.User.CurrentSwapChance == t.Param();
    case SwapChanceCntGE:
      return battle.User.CurrentSwapChance >= t.Param();
    case SwapChanceCntLE:
      return battle.User.CurrentSwapChance <= t.Param();
    case NoShield:
      // A remainder below 1 counts as no shield.
      return battle.User.GetShieldValue() < 1;
    case UserHPRatioLessEq:
      // At 500 of 1000 and a parameter of 0.5, this and UserHPRatioGreaterEq hold, and
      // UserHPRatioGreater does not.
      return t.HealthRatio() <= t.Param();
    case UserHPRatioGreater:
      return t.HealthRatio() > t.Param();
    case UserHPRatioGreaterEq:
      return t.HealthRatio() >= t.Param();

    // A condition that the rules do not know holds.
    default:
      return true;
  }
}

}  // namespace

// The same check for a given moment: a row with another timing is refused before anything else is
// looked at.
bool GameMaster::CheckActivateCondition(Timing timing, const MasterSkill& row,
                                        const CardInfoInBattle& card) const {
  return row.ActivateTiming == timing && CheckActivateCondition(row, card);
}

// The general refusals come first, then the conditions that are settled early, and last those that
// need a Trial. The order decides which rules a condition is subject to, so moving a block changes
// which skills fire.
bool GameMaster::CheckActivateCondition(const MasterSkill& row,
                                        const CardInfoInBattle& card) const {
  if (row.ID == 0 || card.Destroyed || user().FindBuff(BuffType::Silence) != nullptr) {
    return false;
  }
  // What is remembered is the pair of skill and card. The same skill on another card may still
  // fire.
  if (!row.ReactivateInTurn &&
      std::ranges::find(activatedSkills, ActivationKey(row.ID, card.ID)) != activatedSkills.end()) {
    return false;
  }
  const SkillCondition condition = row.ActivateCondition.kind();
  if (condition == SkillCondition::Magic_ || condition == SkillCondition::NoMagic_) {
    // The comparison turns the answer round for NoMagic_: a card without the skill gives false ==
    // false, which is true. Returning here means that neither the hand rule nor the leader rule
    // below applies to these two.
    return card.HasSkill(row.ActivateCondition.Argument()) == (condition == SkillCondition::Magic_);
  }
  // In the hand, a skill fires only if its condition is Sub or Always, and it is not asked whether
  // it needs the leader. Skills that act on being applied are exempt and go on to the full check.
  if (row.ActivateTiming != Timing::OnApplied && GetHandIndex(card) != -1) {
    return condition == SkillCondition::Sub || condition == SkillCondition::Always;
  }
  const Trial trial{*this, battle(), row, card};
  // A leader skill needs its card to be the leader in addition to its own condition.
  return (!row.LeaderSkill || trial.IsLeader()) && IsMet(condition, trial);
}

bool GameMaster::IsCardExist(const std::vector<int>& pile, int masterCardID) const {
  return std::ranges::any_of(pile, [&](int id) {
    const CardInfoInBattle* card = GetBCB(id);
    return card != nullptr && card->MasterCardID == masterCardID;
  });
}

// Lists the skills that could fire from the field and the hand if the card in the given slot were
// leader, with the cards they would reach. Nothing is applied. The timing of a skill is not asked
// for, so skills of different moments stand side by side.
std::vector<SkillPtr> GameMaster::GetActivatableSkills(int leaderIndex) {
  // With the list empty for the length of this call, skills that have already fired are offered as
  // well.
  const ScopedValue unblocked(activatedSkills, {});
  // IsLeader reads this member, so it has to be set before the first check. An index of -1 means
  // no leader, and any other must be a slot of the field.
  currentLeaderCardID = leaderIndex == -1 ? EMPTY_ID : battle().field.at(leaderIndex);
  std::vector<SkillPtr> skills;
  for (const int id : FieldAndHand()) {
    const CardInfoInBattle* card = GetBCB(id);
    for (int i = 0; card != nullptr && i < CountOf(card->SkillIDs); ++i) {
      const MasterSkill& row = SkillRow(card->SkillIDs[i]);
      // Ids and levels run in parallel, one level for each id. A skill at level 0 is not active
      // yet and is passed over.
      const int level = card->SkillLevels[i];
      if (level > 0 && CheckActivateCondition(row, *card)) {
        Skill& skill = *skills.emplace_back(std::make_shared<Skill>(battle(), row, card, level));
        skill.affectedCardIds = GetTargetCards(skill);
      }
    }
  }
  // Left at no leader, not at the value from before the call.
  currentLeaderCardID = EMPTY_ID;
  return skills;
}

// Builds a skill as the card has it, at the card's own level. The result is null when the card
// does not exist or does not have the skill, so callers must check it.
SkillPtr GameMaster::GetDummySkill(int cardID, int skillID) const {
  const CardInfoInBattle* card = GetBCB(cardID);
  const int index = card != nullptr ? IndexOf(card->SkillIDs, skillID) : -1;
  if (index == -1) {
    return nullptr;
  }
  // It is only for show, so its id does not come out of the battle's own.
  BattleSnapShot idSource;
  // The scratch battle starts from the same generator state, so the skill gets a plausible id
  // while the real battle's sequence stays where it was.
  idSource.extraIDGenerator = battle().extraIDGenerator;
  return std::make_shared<Skill>(idSource, SkillRow(skillID), card, card->SkillLevels[index]);
}

}  // namespace orvalen
