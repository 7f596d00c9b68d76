// Which of a card's skills fire at a moment, and in what order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"
#include "platform/core/scoped_value.h"

namespace orvalen {
namespace {

// The blessing is for warriors. One other card counts as a warrior, and one is blessed twice.
constexpr int lokiID = 126;
constexpr int thorID = 91;
constexpr int kBlessingSkillID = 206;

using SkillTable = Table<MasterSkill>;

// The row of a skill slot, as SkillRow reads it, from tables looked up once for a whole card.
const MasterSkill& RowIn(const SkillTable& rows, int masterSkillID) {
  return rows[masterSkillID == -1 ? 0 : masterSkillID];
}

// A bit for each moment, and above them the stamp of the skill table that they were read from.
constexpr int kMomentBits = 40;
constexpr uint64_t kAllMoments = (uint64_t{1} << kMomentBits) - 1;
static_assert(std::ranges::count(Members(Timing{}), ',') < kMomentBits);

uint64_t MomentOf(const MasterSkill& row) {
  return uint64_t{1} << static_cast<int>(row.ActivateTiming.kind());
}

// Works out the moments of a card's skills afresh, and keeps them with its list. A skill with
// sub-skills fires at its own moment and at theirs; one that picks among them at random draws at
// every moment, and so does one with a sub-skill that no row has, which only a look at every
// moment finds.
[[gnu::noinline]] uint64_t WorkOutMoments(const SkillTable& rows, const CardInfoInBattle& card,
                                          uint64_t stamp) {
  uint64_t moments = 0;
  for (const int id : card.SkillIDs) {
    const MasterSkill& row = RowIn(rows, id);
    moments |= MomentOf(row);
    if (row.SubSkillIDs.empty()) {
      continue;
    }
    if (row.CardMagic == CardEffect::RandomSubSkill) {
      moments |= kAllMoments;
      continue;
    }
    for (const int subSkillID : row.SubSkillIDs) {
      const int subRow = subSkillID == -1 ? 0 : subSkillID;
      moments |= rows.Has(subRow) ? MomentOf(rows[subRow]) : kAllMoments;
    }
  }
  card.SkillIDs.KeepMemo(stamp | moments);
  return moments;
}

// The moments at which one of the card's skills may fire, kept beside the card's list of skills,
// which its copies share, until either changes.
[[gnu::always_inline]] inline uint64_t MomentsOf(const SkillTable& rows,
                                                 const CardInfoInBattle& card) {
  const uint64_t stamp = rows.stamp() << kMomentBits;
  if (const uint64_t kept = card.SkillIDs.Memo(); kept != 0 && (kept & ~kAllMoments) == stamp) {
    return kept & kAllMoments;
  }
  return WorkOutMoments(rows, card, stamp);
}

// The moments of a card when they can be worked out without an error; when they cannot, every
// moment, so that a run through the cards meets the error where it always did.
uint64_t MomentsOrAll(const SkillTable& rows, const CardInfoInBattle& card) {
  const uint64_t stamp = rows.stamp() << kMomentBits;
  if (const uint64_t kept = card.SkillIDs.Memo(); kept != 0 && (kept & ~kAllMoments) == stamp) {
    return kept & kAllMoments;
  }
  for (const int id : card.SkillIDs) {
    if (!rows.Has(id == -1 ? 0 : id)) {
      return kAllMoments;
    }
  }
  return WorkOutMoments(rows, card, stamp);
}

[[gnu::noinline]] uint64_t WorkOutBattleMoments(const SkillTable& rows,
                                                const BattleSnapShot& battle,
                                                const CardMoments::Source& source) {
  uint64_t moments = 0;
  for (const auto& card : battle.cardinfos) {
    if (card != nullptr) {
      moments |= MomentsOrAll(rows, *card);
    }
  }
  battle.cardMoments.Keep(source, moments);
  return moments;
}

CardMoments::Source SourceOf(const SkillTable& rows, const BattleSnapShot& battle) {
  return {SharedList<int, CardSkillIDs>::Changes(), rows.stamp(), battle.cardinfos.data(),
          battle.cardinfos.size()};
}

bool Answers(uint64_t moments, Timing timing) {
  return (moments >> static_cast<int>(timing) & 1) != 0;
}

// Whether any card of the battle may answer the moment: the cards asked in a run are the
// battle's, so a run at a moment that none of them answers finds nothing, and is skipped whole.
[[gnu::always_inline]] inline bool AnyMayRespond(const SkillTable& rows,
                                                 const BattleSnapShot& battle, Timing timing) {
  const CardMoments::Source source = SourceOf(rows, battle);
  const uint64_t* kept = battle.cardMoments.Find(source);
  return Answers(kept != nullptr ? *kept : WorkOutBattleMoments(rows, battle, source), timing);
}

// Whether what is kept of the battle's moments and of the cards' says that none of the cards
// answers this one. Most runs end there, so the test calls nothing out, which would make its
// callers save registers. False where what is kept does not settle it: the run goes on, and works
// it out.
[[gnu::always_inline]] inline bool CardsDoNotRespond(const BattleSnapShot& battle,
                                                     std::span<const int> cardIDs, Timing timing) {
  const MasterTable* tables = MasterTable::InForce();
  if (tables == nullptr) {
    return false;
  }
  const uint64_t tableStamp = tables->MasterSkill.stamp();
  const uint64_t* kept =
      battle.cardMoments.Find({SharedList<int, CardSkillIDs>::Changes(), tableStamp,
                               battle.cardinfos.data(), battle.cardinfos.size()});
  if (kept == nullptr) {
    return false;
  }
  if (!Answers(*kept, timing)) {
    return true;
  }
  // A card that does not answer changes nothing, so that the cards that come after it are asked
  // about the state as it is now.
  for (const int cardID : cardIDs) {
    const CardInfoInBattle* card = battle.cardPlaces.FindAtOnce(battle.cardinfos, cardID);
    if (card == nullptr) {
      if (cardID == kEmptySlot) {
        continue;
      }
      return false;
    }
    const uint64_t moments = card->SkillIDs.Memo();
    if (moments == 0 || (moments & ~kAllMoments) != tableStamp << kMomentBits ||
        Answers(moments, timing)) {
      return false;
    }
  }
  return true;
}

// The quick test that spares most cards at most moments the full one. It is asked dozens of times
// an action, nearly always to say no, so it stays in its callers.
[[gnu::always_inline]] inline bool MayRespond(const SkillTable& rows, const CardInfoInBattle& card,
                                              Timing timing) {
  return (MomentsOf(rows, card) >> static_cast<int>(timing) & 1) != 0;
}

// A random choice is drawn anew at every moment, whether or not anything fires then.
// Gone once they have fired, and so kept in the pool.
std::vector<int, PoolAllocator<int>> ChooseSubSkills(GameMaster& master, const MasterSkill& row,
                                                     int level) {
  std::vector<int, PoolAllocator<int>> ids(row.SubSkillIDs.begin(), row.SubSkillIDs.end());
  if (row.CardMagic == CardEffect::RandomSubSkill) {
    while (!ids.empty() && CountOf(ids) > row.GetParam1(level)) {
      ids.erase(ids.begin() + master.RandomRange(0, CountOf(ids)));
    }
  }
  return ids;
}

// Makes a live skill of each row that fires, and hands it over at once.
// Makes a live skill of each row of the card that fires, and hands it over at once. Kept apart from
// the quick test before it, which most cards fail, so that the test costs its callers little.
template <class Take>
[[gnu::noinline]] void FireCardSkills(GameMaster& master, const SkillTable& rows,
                                      const CardInfoInBattle* card, Timing timing, Take take) {
  const auto offer = [&](const MasterSkill& row, int level) {
    if (master.CheckActivateCondition(timing, row, *card)) {
      take(MakePooled<Skill>(master.battle(), row, card, level));
    }
  };
  // The list as it is now, whatever the skills do to the card's own.
  const auto skillIDs = card->SkillIDs;
  for (int i = 0; i < CountOf(skillIDs) && i < CountOf(card->SkillLevels); ++i) {
    const int level = card->SkillLevels[i];
    if (level < 1) {
      continue;
    }
    const MasterSkill& row = RowIn(rows, skillIDs[i]);
    offer(row, level);
    if (row.SubSkillIDs.empty()) {
      continue;
    }
    if (row.CardMagic != CardEffect::RandomSubSkill) {
      // The rows stay as they are while the rules run.
      for (const int subSkillID : row.SubSkillIDs) {
        offer(RowIn(rows, subSkillID), level);
      }
      continue;
    }
    for (const int subSkillID : ChooseSubSkills(master, row, level)) {
      offer(RowIn(rows, subSkillID), level);
    }
  }
}

template <class Take>
[[gnu::always_inline]] inline void ForEachFiringSkill(GameMaster& master, const SkillTable& rows,
                                                      int cardID, Timing timing, Take take) {
  const CardInfoInBattle* card = master.GetBCB(cardID);
  if (card != nullptr && MayRespond(rows, *card, timing)) {
    FireCardSkills(master, rows, card, timing, take);
  }
}

// The skills that fire at one moment, gathered to be put in order of activation. There are seldom
// more than a few, which are kept in place; the rest go to the heap.
class Gathered {
 public:
  Gathered() noexcept {}  // NOLINT(modernize-use-equals-default): leaves the room as it is
  Gathered(const Gathered&) = delete;
  Gathered& operator=(const Gathered&) = delete;
  ~Gathered() {
    for (size_t i = 0; i < count_; ++i) {
      Inside()[i].~SkillPtr();
    }
  }

  void push_back(SkillPtr skill) {
    if (count_ < kInside) {
      new (Inside() + count_++) SkillPtr(std::move(skill));
    } else {
      more_.push_back(std::move(skill));
    }
  }

  // Puts them in order of activation, those of one order as they came, and returns them.
  std::span<SkillPtr> Sorted() {
    if (!more_.empty()) {
      more_.insert(more_.begin(), std::make_move_iterator(Inside()),
                   std::make_move_iterator(Inside() + count_));
      KeepNoneInside();
      std::ranges::stable_sort(more_, {}, &Skill::ActivateOrder);
      return more_;
    }
    // An insertion that passes only those of a later order keeps the order in which they came.
    SkillPtr* skills = Inside();
    for (size_t i = 1; i < count_; ++i) {
      SkillPtr moving = std::move(skills[i]);
      size_t place = i;
      for (; place > 0 && skills[place - 1]->ActivateOrder > moving->ActivateOrder; --place) {
        skills[place] = std::move(skills[place - 1]);
      }
      skills[place] = std::move(moving);
    }
    return {skills, count_};
  }

 private:
  static constexpr size_t kInside = 8;
  SkillPtr* Inside() { return std::launder(reinterpret_cast<SkillPtr*>(inside_)); }
  void KeepNoneInside() {
    for (; count_ > 0; --count_) {
      Inside()[count_ - 1].~SkillPtr();
    }
  }

  size_t count_ = 0;
  alignas(SkillPtr) std::byte inside_[kInside * sizeof(SkillPtr)];
  std::vector<SkillPtr> more_;
};

void Bless(GameMaster& master, CardInfoInBattle& card, const UserBuff& buff, GameMessage& parent) {
  const int level = TruncateToInt(buff.value);
  master.GiveCardSkill(&card, kBlessingSkillID, level, nullptr);
  const auto blessing = std::make_shared<Skill>(master.battle(), SkillRow(kBlessingSkillID),
                                                master.GetBCB(buff.ownerCardID), level);
  blessing->permanent = true;
  blessing->OwnerCardID = card.ID;
  blessing->affectedCardIds.push_back(card.ID);
  card.skills.push_back(blessing);

  GameMessage& m = parent.Add(master.NewMessage("OdinBless"));
  m.CardID = buff.ownerCardID;
  m.Params.Set("BuffedCard", card);
}

}  // namespace

void GameMaster::CardSkillActivate(int cardID, Timing timing, GameMessage& parent) {
  if (!CardsDoNotRespond(battle(), {&cardID, 1}, timing)) {
    CardSkillActivateAt(cardID, timing, parent);
  }
}

bool GameMaster::EachCardSkillActivate(std::span<const int> cardIDs, Timing timing,
                                       GameMessage& parent) {
  return !CardsDoNotRespond(battle(), cardIDs, timing) &&
         EachCardSkillActivateAt(cardIDs, timing, parent);
}

void GameMaster::CardsSkillActivate(std::span<const int> cardIDs, Timing timing,
                                    GameMessage& parent) {
  if (!CardsDoNotRespond(battle(), cardIDs, timing)) {
    CardsSkillActivateAt(cardIDs, timing, parent);
  }
}

void GameMaster::CardSkillActivateAt(int cardID, Timing timing, GameMessage& parent) {
  const SkillTable& rows = MasterTable::Instance().MasterSkill;
  if (!AnyMayRespond(rows, battle(), timing)) {
    return;
  }
  ForEachFiringSkill(*this, rows, cardID, timing,
                     [&](const SkillPtr& skill) { ActivateSkill(skill, parent); });
}

bool GameMaster::EachCardSkillActivateAt(std::span<const int> cardIDs, Timing timing,
                                         GameMessage& parent) {
  const SkillTable& rows = MasterTable::Instance().MasterSkill;
  bool ready = false;
  if (!AnyMayRespond(rows, battle(), timing)) {
    return ready;
  }
  for (const int id : IdsAsTheyWere(cardIDs)) {
    ForEachFiringSkill(*this, rows, id, timing, [&](const SkillPtr& skill) {
      ready = true;
      ActivateSkill(skill, parent);
    });
  }
  return ready;
}

void GameMaster::CardsSkillActivateAt(std::span<const int> cardIDs, Timing timing,
                                      GameMessage& parent) {
  const SkillTable& rows = MasterTable::Instance().MasterSkill;
  if (!AnyMayRespond(rows, battle(), timing)) {
    return;
  }
  Gathered collected;
  for (const int id : IdsAsTheyWere(cardIDs)) {
    ForEachFiringSkill(*this, rows, id, timing, [&](const SkillPtr& skill) {
      // At once, so that the card's later skills find it a leader.
      if (skill->CardMagic == CardEffect::SecondLeader) {
        ActivateSkill(skill, parent);
      } else {
        collected.push_back(skill);
      }
    });
  }
  for (const SkillPtr& skill : collected.Sorted()) {
    ActivateSkill(skill, parent);
  }
}

bool GameMaster::ActivateSkill(const SkillPtr& skill, GameMessage& parent, bool nested) {
  const RuleLimits::Level level = limits.Enter();
  if (!level) {
    return false;
  }
  MessagePtr m = NewMessage("CardSkill");
  m->CardID = skill->CasterCardID;
  bool tookEffect = ApplyCardSkill(skill, *m);
  tookEffect |= ApplyUserMagic(*skill, *m);
  tookEffect |= ApplyMonDebuff(skill, *m);
  tookEffect |= ApplyDungeonMagic(*skill, *m);
  if (!tookEffect) {
    return false;
  }
  if (skill->childSkill) {
    ActivateSkill(skill->childSkill, *m, /*nested=*/true);
  }
  // A skill that nothing else holds changes no more, so the message keeps it, not a copy. A nested
  // one is held by its parent, which may fire again.
  if (!nested && skill.use_count() == 1) {
    m->Params.Share("Skill", skill);
  } else {
    m->Params.Set("Skill", *skill);
  }
  activatedSkills.push_back(ActivationKey(skill->masterSkillID, skill->CasterCardID));
  parent.Add(std::move(m));
  return true;
}

MessagePtr GameMaster::ApplyCardBaseSkill() {
  if (!battle().rulesRunning) {
    limits.StartAction();
  }
  const ScopedValue running(battle().rulesRunning, true);
  MessagePtr m = NewMessage();
  const IdsAsTheyWere cards(battle().field, battle().hand);
  for (const auto& card : battle().cardinfos) {
    card->ResetCurrentStats();
  }
  CardsSkillActivate(cards, Timing::BeforeSkillCheck, *m);
  m->Add(UpdateCombination());
  for (const Timing timing :
       {Timing::OnUpdateCombination, Timing::BeforeAttackReady, Timing::BeforeAttackReady2}) {
    CardsSkillActivate(cards, timing, *m);
  }
  return m;
}

void GameMaster::GiveCardSkill(CardInfoInBattle* card, int masterSkillID, int level,
                               GameMessage* parent) {
  if (card == nullptr || Contains(card->SkillIDs, masterSkillID)) {
    return;
  }
  card->SkillIDs.push_back(masterSkillID);
  card->SkillLevels.push_back(level);
  if (parent != nullptr) {
    GameMessage& m = parent->Add(NewMessage("GiveCardSkill"));
    m.Params.Set("CardID", card->ID);
    m.Params.Set("SkillID", masterSkillID);
    m.Params.Set("SkillLevel", level);
  }
}

void GameMaster::HardCodeApplyOdinBuff(GameMessage& message, CardInfoInBattle& card) {
  if (card.GetJob() != Job::Warrior && card.MasterCardID != lokiID) {
    return;
  }
  for (int runs = card.MasterCardID == thorID ? 2 : 1; runs > 0; --runs) {
    for (const UserBuff& buff : user().BuffsOf(BuffType::OdinBless)) {
      Bless(*this, card, buff, message);
    }
  }
}

}  // namespace orvalen
