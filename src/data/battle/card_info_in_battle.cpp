/*
 * Sets up a battle card from a card the player owns and works out its counts, chances and ratios
 * on demand. Two sets of skills are kept apart: SkillIDs and SkillLevels are parallel lists of
 * design ids and levels, while `skills` holds the live skills that the computed values read. The
 * getters start from a base field where there is one and add what the live skills with a matching
 * effect give. Editing one set does not update the other, so a change of card has to deal with
 * both.
 */
#include "data/battle/card_info_in_battle.h"

#include <algorithm>

#include "data/battle/battle_snapshot.h"
#include "data/player/card_info.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(CardInfoInBattle, COMPUTED(noAttack), COMPUTED(noHeal), COMPUTED(cardIndex),
        FIELD(AtkCntOrigin), FIELD(RcvCntOrigin), FIELD(AtkOrigin), FIELD(AtkCurrent),
        FIELD(RcvOrigin), FIELD(RcvCurrent), FIELD(attribute), FIELD(BaseCriticalChance),
        FIELD(BaseCriticalRatio), FIELD(BaseLeech), FIELD(CardInfoID), FIELD(Level),
        FIELD(OkayToBeInHand), FIELD(ClonedBy), FIELD(ClonedIn), FIELD(AdditionalSkillWhenCloned),
        FIELD(Destroyed), FIELD(Grade), FIELD(Plus), FIELD(Hlh), FIELD(HthOrigin), FIELD(ID),
        FIELD(job), FIELD(MasterCardID), FIELD(SkillExtraValue), FIELD(SkillIDs),
        FIELD(SkillLevels), FIELD(skills), FIELD(CardBackID));

namespace {

// Whether one of the card's live skills has one of the effects. Most cards have none, and the sums
// below settle that first without a call, which would make them save registers.
[[gnu::always_inline]] inline bool HasAnyOf(const CardInfoInBattle& card,
                                            std::initializer_list<CardEffect> effects) {
  return std::ranges::any_of(card.skills, [&](const auto& skill) {
    return std::ranges::find(effects, skill->CardMagic.kind()) != effects.end();
  });
}

// Stays out of line so that the callers' quick test with HasAnyOf remains cheap for cards without
// the effect.
[[gnu::noinline]] double SumOfFoundParam1(const CardInfoInBattle& card,
                                          const BattleSnapShot& battle, CardEffect effect) {
  double sum = 0;
  for (const Skill* skill : card.LiveSkills({effect})) {
    sum += skill->GetParam1(battle);
  }
  return sum;
}

double SumOfParam1(const CardInfoInBattle& card, const BattleSnapShot& battle, CardEffect effect) {
  return HasAnyOf(card, {effect}) ? SumOfFoundParam1(card, battle, effect) : 0.0;
}

[[gnu::noinline]] int SumOfFoundFlooredParam1(const CardInfoInBattle& card,
                                              const BattleSnapShot& battle,
                                              std::initializer_list<CardEffect> effects) {
  int sum = 0;
  for (const Skill* skill : card.LiveSkills(effects)) {
    // Each skill is floored before it is added: two skills of 1.6 give 2, not the 3 that flooring
    // their sum would give.
    sum += FloorToInt(skill->GetParam1(battle));
  }
  return sum;
}

int SumOfFlooredParam1(const CardInfoInBattle& card, const BattleSnapShot& battle,
                       std::initializer_list<CardEffect> effects) {
  return HasAnyOf(card, effects) ? SumOfFoundFlooredParam1(card, battle, effects) : 0;
}

// Adds to a list, and takes the new one whole where the list was empty.
template <class Watch>
void Append(SharedList<int, Watch>& list, SharedList<int>::Items&& more) {
  // With nothing to add, the list is left alone and Edit is not called.
  if (more.empty()) {
    return;
  }
  if (list.empty()) {
    list = SharedList<int, Watch>(std::move(more));
    return;
  }
  auto& items = list.Edit();
  items.insert(items.end(), more.begin(), more.end());
}

}  // namespace

const MasterSkill& SkillRow(int masterSkillID) {
  return MasterTable::Instance().MasterSkill[masterSkillID == -1 ? 0 : masterSkillID];
}

// Level and ID are set here alone, as Apply keeps them. The current stats and Hlh copy the origin
// values, so TakeBaseValues has to run first. The lowest level of 1 leaves out designed skills at
// level 0, and BaseCriticalRatio keeps its default of 2.0.
CardInfoInBattle::CardInfoInBattle(const CardInfo& owned) : Level(owned.Level), ID(owned.ID) {
  TakeBaseValues(owned);
  ResetCurrentStats();
  Hlh = HthOrigin;
  TakeSkills(owned, 1);
}

// AtkCurrent, RcvCurrent and Hlh keep their numbers from before; the first two follow the new card
// once ResetCurrentStats runs.
void CardInfoInBattle::Apply(const CardInfo& owned) {
  TakeBaseValues(owned);
  BaseCriticalRatio = owned.CriticalRatio;
  // TakeSkills appends, so the old ids and levels must go first.
  RemoveAllSkills();
  // The smallest int as the limit lets in designed skills of any level, 0 and below included.
  TakeSkills(owned, std::numeric_limits<int>::min());
  skills.clear();
}

void CardInfoInBattle::TakeBaseValues(const CardInfo& owned) {
  CardInfoID = owned.ID;
  MasterCardID = owned.MasterCardID;
  AtkOrigin = owned.attack();
  RcvOrigin = owned.recover();
  HthOrigin = owned.health();
  attribute = owned.atb;
  job = owned.job;
  Grade = owned.Grade;
  Plus = owned.Plus;
  OkayToBeInHand = owned.OkayToBeInHand;
  BaseCriticalChance = owned.CriticalChance;
  BaseLeech = owned.BaseLeech;
}

// Writes ids and levels in step, so that the same position in both lists means the same skill;
// RemoveSkill relies on this. Designed skills come first, then the extra ones.
void CardInfoInBattle::TakeSkills(const CardInfo& owned, int lowestLevel) {
  const auto designed = owned.GetMasterCard().GetSkills();
  // Gathered first, so that each list is written once and grows at most once.
  SharedList<int>::Items ids;
  SharedList<int>::Items levels;
  ids.reserve(designed.size() + owned.extraSkill.size());
  levels.reserve(ids.capacity());
  for (int i = 0; i < std::ssize(designed); ++i) {
    // The level is looked up by the place in the design, not in `ids`, since skipped skills make
    // the two differ: levels 2, 0, 1 with a limit of 1 keep the first and third skills, with
    // levels 2 and 1.
    const int level = owned.GetSkillLevel(i, designed);
    if (level >= lowestLevel) {
      ids.push_back(designed[i]->ID);
      levels.push_back(level);
    }
  }
  // Extra skills are taken whatever their level; `lowestLevel` does not apply to them.
  for (const CardInfo::ExtraSkill& extra : owned.extraSkill) {
    ids.push_back(extra.skillID);
    levels.push_back(extra.skillLevel);
  }
  Append(SkillIDs, std::move(ids));
  Append(SkillLevels, std::move(levels));
}

// With several ChangeJob skills the last in the list wins, so the order of `skills` matters.
// Param1 is read raw because no battle is at hand to evaluate it.
Job CardInfoInBattle::GetJob() const {
  Job current = job;
  for (const auto& skill : skills) {
    if (skill->CardMagic == CardEffect::ChangeJob) {
      current = static_cast<Job>(TruncateToInt(skill->Param1));
    }
  }
  return current;
}

// The range tests depend on the order of the Job enumerators. A job outside both ranges counts as
// Faith, so a new one has to be placed with care.
JobCategory CardInfoInBattle::GetJobCategory(Job job) {
  if (job >= Job::Knight && job <= Job::Thief) {
    return JobCategory::Sword;
  }
  return job >= Job::Shaman && job <= Job::Summoner ? JobCategory::Magic : JobCategory::Faith;
}

bool CardInfoInBattle::noAttack() const {
  return std::ranges::any_of(skills, &Skill::NoAttack);
}

bool CardInfoInBattle::noHeal() const {
  return std::ranges::any_of(skills, &Skill::NoHeal);
}

// Uses the job as changed by live skills but the base attribute, not the effective element, which
// would need a battle.
int CardInfoInBattle::cardIndex() const {
  return DeckSlot(GetJob(), attribute);
}

int CardInfoInBattle::GetFixedDamage(const BattleSnapShot& battleStatus) const {
  return SumOfFlooredParam1(*this, battleStatus, {CardEffect::FixedDamage});
}

// A base count of 1 with a MultiAttack worth 2.7 gives 3 attacks.
int CardInfoInBattle::GetAtkCnt(const BattleSnapShot& battleStatus) const {
  return AtkCntOrigin + SumOfFlooredParam1(*this, battleStatus,
                                           {CardEffect::IncreaseAtkCnt, CardEffect::MultiAttack,
                                            CardEffect::IncreaseAtkCntWhileNextAppear});
}

int CardInfoInBattle::GetRcvCnt(const BattleSnapShot& battleStatus) const {
  return RcvCntOrigin +
         SumOfFlooredParam1(*this, battleStatus,
                            {CardEffect::IncreaseRcvCntPersist, CardEffect::IncreaseRcvCnt});
}

double CardInfoInBattle::GetLeech(const BattleSnapShot& battleStatus) const {
  return BaseLeech + SumOfParam1(*this, battleStatus, CardEffect::Leech);
}

// The buffs are the player's, so they raise the chance of each card alike. The sum is not capped
// here.
double CardInfoInBattle::GetCriticalChance(const BattleSnapShot& battleStatus) const {
  return BaseCriticalChance + SumOfParam1(*this, battleStatus, CardEffect::Critical) +
         battleStatus.User.SumOfBuffs(BuffType::IncreaseCriticalChance);
}

double CardInfoInBattle::GetCriticalRatio(const BattleSnapShot& battleStatus) const {
  double ratio = BaseCriticalRatio;
  for (const double offered : GetSkillParam1(battleStatus, CardEffect::CriticalRatio)) {
    ratio = std::max(ratio, offered);
  }
  for (const double added : GetSkillParam1(battleStatus, CardEffect::CriticalDamage)) {
    ratio += std::max(0.0, added);
  }
  return ratio;
}

double CardInfoInBattle::GetDoubleHealChance(const BattleSnapShot& battleStatus) const {
  return SumOfParam1(*this, battleStatus, CardEffect::DoubleHeal);
}

CardInfoInBattle::AttackType CardInfoInBattle::GetAttackType() const {
  return HasSkill(CardEffect::MassAttack) ? AttackType::Mass : AttackType::Single;
}

bool CardInfoInBattle::HasSkill(CardEffect effect) const {
  return std::ranges::any_of(skills, [&](const auto& skill) { return skill->CardMagic == effect; });
}

bool CardInfoInBattle::HasSkill(std::string_view effect) const {
  return std::ranges::any_of(skills, [&](const auto& skill) { return skill->CardMagic == effect; });
}

// The result points into the card's live skills without owning them, so it must not outlive them.
// Callers loop over it rather than over `skills`, which evaluating a parameter may re-sort on the
// way.
FoundSkills CardInfoInBattle::LiveSkills(std::initializer_list<CardEffect> effects) const {
  FoundSkills found;
  for (const auto& skill : skills) {
    if (std::ranges::find(effects, skill->CardMagic.kind()) != effects.end()) {
      found.push_back(skill.get());
    }
  }
  return found;
}

std::vector<double> CardInfoInBattle::GetSkillParam1(const BattleSnapShot& battleStatus,
                                                     CardEffect effect) const {
  std::vector<double> values;
  for (const Skill* skill : LiveSkills({effect})) {
    values.push_back(skill->GetParam1(battleStatus));
  }
  return values;
}

const MasterCard& CardInfoInBattle::GetMasterCard() const {
  return MasterTable::Instance().MasterCard[MasterCardID];
}

// One row for each id, in the same order, so positions also match SkillLevels.
std::vector<const MasterSkill*> CardInfoInBattle::GetSkills() const {
  std::vector<const MasterSkill*> rows;
  rows.reserve(SkillIDs.size());
  for (const int id : SkillIDs) {
    rows.push_back(&SkillRow(id));
  }
  return rows;
}

// Goes one level down: each skill is followed by its sub-skills, but their own sub-skills are not
// looked up. Two skills, the first with three subs, give 1 + 3 + 1 = 5 rows.
std::vector<const MasterSkill*> CardInfoInBattle::GetSkillsRecursive() const {
  // Counted first, so that the list takes its room once.
  size_t count = 0;
  for (const int id : SkillIDs) {
    count += 1 + SkillRow(id).SubSkillIDs.size();
  }
  std::vector<const MasterSkill*> rows;
  rows.reserve(count);
  for (const int id : SkillIDs) {
    const MasterSkill& row = SkillRow(id);
    rows.push_back(&row);
    for (const int sub : row.SubSkillIDs) {
      rows.push_back(&SkillRow(sub));
    }
  }
  return rows;
}

void CardInfoInBattle::ResetCurrentStats() {
  AtkCurrent = AtkOrigin;
  RcvCurrent = RcvOrigin;
}

// The permanent skills keep their relative order, which GetJob depends on.
void CardInfoInBattle::ErasePassingSkills() {
  std::erase_if(skills, [](const auto& skill) { return !skill->permanent; });
}

// Clears the design lists alone; live skills stay until `skills` is cleared.
void CardInfoInBattle::RemoveAllSkills() {
  SkillIDs.clear();
  SkillLevels.clear();
}

// Takes out the first match, so an id held twice needs two calls. An id that is not there changes
// nothing.
void CardInfoInBattle::RemoveSkill(int masterSkillID) {
  const auto found = std::ranges::find(SkillIDs, masterSkillID);
  if (found != SkillIDs.end()) {
    // The place is kept as a number because Edit may move a shared list to storage of its own,
    // where `found` would no longer fit. It also serves both lists.
    const auto place = found - SkillIDs.begin();
    auto& levels = SkillLevels.Edit();
    auto& ids = SkillIDs.Edit();
    levels.erase(levels.begin() + place);
    ids.erase(ids.begin() + place);
  }
}

}  // namespace orvalen
