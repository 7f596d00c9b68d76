// The hands that the field cards form, by element and by job.

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>
#include <span>
#include <type_traits>

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/reflect.h"

namespace orvalen {
namespace {

// The different values of one trait among some cards.
template <class E>
class TraitSet {
 public:
  // False when the value was there already.
  bool Add(E value) {
    const bool isNew = !Has(value);
    values_.set(Bit(value));
    // Set for a repeated value too. When size() is 1, last() is therefore the one value that the
    // cards share.
    last_ = value;
    return isNew;
  }
  bool Has(E value) const { return values_.test(Bit(value)); }
  size_t size() const { return values_.count(); }
  E last() const { return last_; }

 private:
  static constexpr size_t kBits = 64;
  // The remainder keeps the index within the bitset, whose test and set throw beyond its end.
  // Values 64 apart share a bit, so 0 and 64 would count as one.
  static size_t Bit(E value) { return static_cast<size_t>(value) % kBits; }

  std::bitset<kBits> values_;
  E last_{};
};

// cardCount includes repeats, while the sets count different values, so comparing it with
// jobs.size() shows whether a job repeats. Jobs A, A and B give a cardCount of 3, two jobs and A
// as repeatedJob.
struct Hand {
  TraitSet<CardAttribute> elements;
  TraitSet<Job> jobs;
  TraitSet<JobCategory> categories;
  Job repeatedJob = Job::None;
  size_t cardCount = 0;
};

struct Match {
  CombinationType type;
  Job job = Job::None;
  JobCategory category = JobCategory::None;
};

std::optional<Match> MatchElements(const TraitSet<CardAttribute>& elements) {
  const bool fire = elements.Has(CardAttribute::Fire);
  const bool water = elements.Has(CardAttribute::Water);
  const bool earth = elements.Has(CardAttribute::Earth);
  // The size alone is not enough: cards that share some other attribute also have size 1, and they
  // form no element hand.
  if (elements.size() == 1 && (fire || water || earth)) {
    return Match{fire    ? CombinationType::Fire
                 : water ? CombinationType::Water
                         : CombinationType::Earth};
  }
  if (elements.size() == 3 && fire && water && earth) {
    return Match{CombinationType::AllElement};
  }
  return std::nullopt;
}

// A pair within one category is a flush; only a pair beside another category is a double.
std::optional<Match> MatchJobs(const Hand& hand) {
  // A hand without cards has no category, so it comes in here and leaves with nothing, as it has
  // no jobs either.
  if (hand.categories.size() != 1 || hand.categories.Has(JobCategory::Wild)) {
    if (hand.repeatedJob == Job::Wild || hand.jobs.size() != 2) {
      return std::nullopt;
    }
    // The division relies on jobs being numbered in blocks of kJobsPerCategory, in the order of
    // the categories. With blocks of three, a job numbered 7 would fall in category 2.
    return Match{CombinationType::Double, hand.repeatedJob,
                 static_cast<JobCategory>(static_cast<int>(hand.repeatedJob) / kJobsPerCategory)};
  }
  const JobCategory category = hand.categories.last();
  // Within one category, three cards with three jobs are a straight, with one job a triple, and
  // with two jobs a flush.
  if (hand.jobs.size() == hand.cardCount) {
    return Match{CombinationType::Straight, Job::None, category};
  }
  if (hand.jobs.size() == 1) {
    return Match{CombinationType::Triple, hand.jobs.last(), category};
  }
  return Match{CombinationType::Flush, Job::None, category};
}

int MasteryOf(const BattleUser& user, CombinationType type) {
  const int index = static_cast<int>(type);
  // The type's number is the index into the user's levels. A list too short for it throws, so a
  // combination is not scored at a made-up level.
  if (index >= CountOf(user.MasteryLevel)) {
    throw Error("MasteryLevel has no entry for {}", EnumName(type));
  }
  return user.MasteryLevel[index];
}

// The traits of the cards, or nothing where a place is empty. The field's own cards are read
// without the calls through ITallowindable, which the field's hands ask of each card every action.
template <class Card>
std::optional<Hand> HandOf(std::span<const Card* const> cards, const BattleSnapShot& battle) {
  Hand hand{.cardCount = cards.size()};
  for (const Card* card : cards) {
    // One missing card voids the whole hand, so its callers add neither an element nor a job
    // combination.
    if (card == nullptr) {
      return std::nullopt;
    }
    hand.elements.Add(card->GetAtb(battle));
    const Job job = card->GetJob();
    if constexpr (std::is_same_v<Card, CardInfoInBattle>) {
      hand.categories.Add(CardInfoInBattle::GetJobCategory(job));
    } else {
      hand.categories.Add(card->GetClass());
    }
    if (!hand.jobs.Add(job)) {
      hand.repeatedJob = job;
    }
  }
  return hand;
}

// Appends up to two entries, the element hand before the job hand, since the two are judged apart.
// With onlyCardCombination the user's buffs are left out, but the mastery level still picks the
// row.
void AddMatches(const GameMaster& master, const Hand& hand, bool onlyCardCombination,
                std::vector<CardCombinationInfo>& found) {
  const BattleUser& user = master.user();
  for (const std::optional<Match>& match : {MatchElements(hand.elements), MatchJobs(hand)}) {
    if (match) {
      found.push_back(GameMaster::GetCardCombination(match->type, MasteryOf(user, match->type),
                                                     onlyCardCombination ? nullptr : &user,
                                                     match->job, match->category));
    }
  }
}

CardCombinationInfo BuffEntry(const UserBuff& buff, double factor, double addend) {
  CardCombinationInfo entry;
  entry.Type = CombinationType::Special;
  entry.ValueToMul = factor;
  entry.ValueToAdd = addend;
  // The buff's own text, shared rather than copied.
  entry.title = buff.name;
  return entry;
}

}  // namespace

std::vector<CardCombinationInfo> GameMaster::CalcCombination(Cards cards,
                                                             bool onlyCardCombination) const {
  std::vector<CardCombinationInfo> found;
  AddCombinations(cards, onlyCardCombination, found);
  return found;
}

void GameMaster::AddCombinations(Cards cards, bool onlyCardCombination,
                                 std::vector<CardCombinationInfo>& found) const {
  if (const std::optional<Hand> hand = HandOf(cards, battle())) {
    AddMatches(*this, *hand, onlyCardCombination, found);
  }
}

CardCombinationInfo GameMaster::GetCardCombination(CombinationType type, int level,
                                                   const BattleUser* buffed, Job job,
                                                   JobCategory category) {
  const MasterCardCombination* row = MasterTable::Instance().GetCombinationSkill(type, level);
  if (row == nullptr) {
    throw Error("CombinationSkill has no row for {} at level {}", EnumName(type), level);
  }
  // The entry is built from the row and changed by itself, so the buffs below do not alter the
  // master table.
  CardCombinationInfo entry(*row);
  entry.job = job;
  entry.jobCategory = category;
  if (buffed != nullptr) {
    for (const UserBuff& buff : buffed->userBuffList) {
      if (buff.buffType == BuffType::IncreaseMultiplier && entry.IsNamed(buff.extraParam)) {
        // Buffs that name the same combination add up: a row of 2.0 with buffs of 0.5 and 0.25
        // gives 2.75. The tier is that of the last one that matched.
        entry.ValueToMul += buff.value;
        entry.Tier = buff.tier;
      }
    }
  }
  return entry;
}

// Rebuilds the battle's list in three steps: base multipliers, the field's hand, then extra
// multipliers. The extras come last because they look for a name among the entries already there.
void GameMaster::RecomputeCombinations() {
  std::vector<CardCombinationInfo>& combos = battle().combos;
  combos.clear();
  for (const UserBuff& buff : user().userBuffList) {
    if (buff.buffType == BuffType::BaseMultiplier) {
      // The buff holds the gain over one, so a value of 0.5 enters as a factor of 1.5.
      combos.push_back(BuffEntry(buff, buff.value + 1, 0));
    }
  }

  // A full field's cards stay on the stack.
  std::array<const CardInfoInBattle*, FIELD_SIZE> few{};
  std::vector<const CardInfoInBattle*> many;
  size_t count = 0;
  for (const int id : battle().field) {
    if (id == EMPTY_ID) {
      continue;
    }
    // True once, at the first card beyond FIELD_SIZE. The cards gathered so far are copied over
    // before it is appended, so many then holds the whole field in order.
    if (count == few.size()) {
      many.assign(few.begin(), few.end());
    }
    if (count < few.size()) {
      few[count] = GetBCB(id);
    } else {
      many.push_back(GetBCB(id));
    }
    ++count;
  }
  using FieldCards = std::span<const CardInfoInBattle* const>;
  // The span only points into few or many, so both must outlive it and stay unchanged while it is
  // read.
  const FieldCards cards = many.empty() ? FieldCards(few.data(), count) : FieldCards(many);
  if (const std::optional<Hand> hand = HandOf(cards, battle())) {
    AddMatches(*this, *hand, false, combos);
  }

  for (const UserBuff& buff : user().userBuffList) {
    const auto isNamed = [&](const CardCombinationInfo& entry) {
      return entry.IsNamed(buff.extraParam);
    };
    // An extra multiplier without a name applies whatever the hand. A named one needs a matching
    // entry, which may be one added earlier in this same loop.
    if (buff.buffType == BuffType::ExtraMultiplier &&
        (Util::IsNullOrEmptyOrNone(buff.extraParam) || std::ranges::any_of(combos, isNamed))) {
      // A factor of 1 leaves the multiplying part alone, so a buff of 0.5 counts through
      // ValueToAdd only.
      combos.push_back(BuffEntry(buff, 1, buff.value));
    }
  }
}

MessagePtr GameMaster::UpdateCombination() {
  RecomputeCombinations();
  return ShowCombination();
}

// Reports the list as last worked out. After a change to the field or the buffs,
// RecomputeCombinations must run first, as UpdateCombination does.
MessagePtr GameMaster::ShowCombination() const {
  MessagePtr m = NewMessage("NewCombination");
  m->Params.Set("Combos", battle().combos);
  return m;
}

double GameMaster::GetMultiplier(Cards cards, bool onlyCardCombination) const {
  return GetMultiplier(CalcCombination(cards, onlyCardCombination));
}

}  // namespace orvalen
