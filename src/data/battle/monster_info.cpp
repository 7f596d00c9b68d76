/*
 * Builds a monster's fighting stats from its master row and its skills, then answers the battle's
 * questions about them. Generate and Initialize both end in BuildFromRow, which sets the base
 * stats before the skills add theirs. Look-ups of a skill by type or event first ask a bit summary
 * kept with the skill list, and read the rows only where it cannot settle them. A debuff holds the
 * amount that Deactivate gives back to a stat. SetMutant plans a mutation in mutantInfo, and
 * DoMutant puts it in force and clears the plan.
 */
#include "data/battle/monster_info.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/battle/lists.h"
#include "data/battle/simple_rng.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT_ENUM(DebuffType, MEMBER(NONE), MEMBER(Stun), MEMBER(AtkDecreaseFixed),
             MEMBER(AtkDecreaseRatio), MEMBER(DefDecreaseFixed), MEMBER(DefDecreaseRatio),
             MEMBER(Poison), MEMBER(ExtraFixedDamageOnDamage), MEMBER(HealUserOnDamage),
             MEMBER(ExDmgHealOnDamage), MEMBER(ChangeAtb), MEMBER(Untaunt));
REFLECT(MonsterDebuff, FIELD(debuffType), FIELD(lifeTime), FIELD(ID), FIELD(value));
REFLECT(MonsterDropInfo, FIELD(Chance), FIELD(MineHardCode), FIELD(conditionDebuff),
        FIELD(conditionCardAtb), FIELD(conditionMonsterAtb), FIELD(DropCondition),
        FIELD(maxTakeCnt), FIELD(isQuestItem), FIELD(RewardType), FIELD(RewardValue), FIELD(Extra));
REFLECT(MutantInfo, FIELD(atb), FIELD(skill));
REFLECT(MonsterInfo, FIELD(AttackDelta), FIELD(HealthDelta), FIELD(CurrentHP),
        FIELD(MasterMonsterID), FIELD(RaidBoss), FIELD(DropInfos), FIELD(TurnToAtk),
        FIELD(currentTurnToAtk), FIELD(ID), FIELD(originalAttack), FIELD(attack), FIELD(health),
        FIELD(defence), FIELD(atb), FIELD(debuffs), FIELD(ExtraSkills), FIELD(skill),
        FIELD(SkillActivateHistory), FIELD(DisturbStunRatio), FIELD(atkOnHealth), FIELD(mutantInfo),
        FIELD(scale), FIELD(regenCount), FIELD(mineSummonCount), FIELD(stageIdx), FIELD(treated));

namespace {

constexpr int kMutationTries = 30;
constexpr float kMutantGrowth = 1.15f;

// A fixed value wins; a range is used only when the fixed value is 0 and neither of its ends is. A
// range of 10 to 20 at ratio 0.5 gives 15, while 0 to 20 gives 0.
double Interpolated(double fixed, double min, double max, double ratio) {
  return fixed == 0 && min != 0 && max != 0 ? min + (max - min) * ratio : fixed;
}

}  // namespace

const MasterMonsterSkill& MonsterSkillRow(int id) {
  return MasterTable::Instance().MasterMonsterSkill[id];
}

bool MonsterDebuff::LowersAttack() const {
  return debuffType == DebuffType::AtkDecreaseFixed || debuffType == DebuffType::AtkDecreaseRatio;
}

bool MonsterDebuff::LowersDefence() const {
  return debuffType == DebuffType::DefDecreaseFixed || debuffType == DebuffType::DefDecreaseRatio;
}

void MonsterDebuff::Deactivate(MonsterInfo& monster) const {
  if (LowersAttack()) {
    monster.attack += TruncateToInt(value);
  } else if (LowersDefence()) {
    monster.defence += TruncateToInt(value);
  }
}

void MonsterInfo::Generate(SimpleRNG* random, int id, double hthDelta, double atkDelta,
                           int stageIndex) {
  MasterMonsterID = id;
  skill = GetMasterMonster().Skill;
  HealthDelta = hthDelta;
  AttackDelta = atkDelta;
  BuildFromRow(random, 0, stageIndex);
}

// Skills are read anew from the row, then joined by the extra ones not already among them, so that
// no bonus is counted twice. CurrentHP is handed on as the health to keep; 0 means full health.
void MonsterInfo::Initialize(SimpleRNG& random, int stageIndex) {
  skill = GetMasterMonster().Skill;
  for (const int id : ExtraSkills) {
    if (!Contains(skill, id)) {
      skill.push_back(id);
    }
  }
  BuildFromRow(&random, CurrentHP, stageIndex);
}

void MonsterInfo::BuildFromRow(SimpleRNG* random, int keptHP, int stageIndex) {
  const MasterMonster& row = GetMasterMonster();
  if (HasSkill(MonsterSkillType::Regen)) {
    HealthDelta = 1;
    AttackDelta = 1;
  }
  SetDelta(HealthDelta, AttackDelta);
  // This must follow SetDelta, which fills CurrentHP to the new health.
  if (keptHP != 0) {
    CurrentHP = keptHP;
  }
  TurnToAtk = row.Turn;
  currentTurnToAtk = row.Turn;
  if (random != nullptr && row.RandomInitialTTA) {
    // Range leaves out its upper end: a Turn of 2 starts at 1 or 2, a Turn of 5 at 2 to 5.
    currentTurnToAtk = random->Range(row.Turn < 3 ? 1 : 2, row.Turn + 1);
  }
  atb = static_cast<CardAttribute>(Util::GetAtb(row.Element));
  ApplySkillStat(skill, 0);
  stageIdx = stageIndex;
}

// Sets the base stats afresh, so whatever skills or debuffs did to them is lost. The deltas passed
// in are not stored.
void MonsterInfo::SetDelta(double hthDelta, double atkDelta) {
  const MasterMonster& row = GetMasterMonster();
  health = CeilToInt(row.HPPerLevel * hthDelta);
  CurrentHP = health;
  attack = CeilToInt(row.APPerLevel * atkDelta);
  originalAttack = attack;
  defence = row.Defence + FloorToInt(row.DFPerLevel * (RaidBoss ? atkDelta : hthDelta));
  MakeLookGoodValue(defence, -1);
}

// Keeps the share of health that is left: 50 of 200 becomes 75 when the new health is 300.
// Rounding up keeps a small share from becoming 0. The result tells whether the full health
// changed.
bool MonsterInfo::AdjustDelta(double hthDelta, double atkDelta) {
  if (HpBelowZero()) {
    return false;
  }
  const int oldHealth = health;
  const double share = static_cast<double>(CurrentHP) / oldHealth;
  SetDelta(hthDelta, atkDelta);
  CurrentHP = CeilToInt(share * health);
  return health != oldHealth;
}

// Adds to the stats as they stand, so each skill must be passed only once after SetDelta. The
// order of the list counts too, since MaxHP multiplies the health bonuses added before it.
void MonsterInfo::ApplySkillStat(std::span<const int> skillIDs, double skillRatio) {
  for (const int id : skillIDs) {
    const MasterMonsterSkill& row = MonsterSkillRow(id);
    const double p1 = Interpolated(row.Param1, row.Param1Min, row.Param1Max, skillRatio);
    const double p2 = Interpolated(row.Param2, row.Param2Min, row.Param2Max, skillRatio);
    switch (row.getSkillType()) {
      case MonsterSkillType::StatUpAttack:
        attack += RoundHalfAwayToInt(p2 + p1 * AttackDelta);
        break;
      case MonsterSkillType::StatUpHealth: {
        const int bonus = RoundHalfAwayToInt(p2 + p1 * HealthDelta);
        health += bonus;
        CurrentHP += bonus;
        break;
      }
      case MonsterSkillType::StatUpDefense:
        defence += RoundHalfAwayToInt(p2 + p1 * HealthDelta);
        MakeLookGoodValue(defence, -1);
        break;
      case MonsterSkillType::MaxHP:
        // With Param1 0.5 and Param2 10, a health of 100 becomes 160. CurrentHP goes through the
        // same sum, so a monster at full health stays full.
        health = CeilToInt(row.Param2 + health * (row.Param1 + 1));
        CurrentHP = CeilToInt(row.Param2 + CurrentHP * (row.Param1 + 1));
        break;
      case MonsterSkillType::DisturbStun:
        DisturbStunRatio += row.Param2;
        break;
      default:
        break;
    }
  }
}

// Rounds down to the leading digits, turning at most maxDigit places to zero; -1 is never reached
// and so sets no bound. 1234 becomes 1200 with 2, and 1000 with -1. Values below 10, negative ones
// included, stay as they are.
void MonsterInfo::MakeLookGoodValue(int& val, int maxDigit) {
  int unit = 1;
  for (int zeros = 0; val / unit >= 10 && zeros != maxDigit; ++zeros) {
    unit *= 10;
  }
  val = val / unit * unit;
}

const MasterMonster& MonsterInfo::GetMasterMonster() const {
  return MasterTable::Instance().MasterMonster[MasterMonsterID];
}

bool MonsterInfo::IsMineStone() const {
  return GetMasterMonster().Img.starts_with("Mine_");
}

// The last ChangeAtb debuff in the list wins; atb itself keeps the element to return to.
CardAttribute MonsterInfo::GetAtb() const {
  CardAttribute element = atb;
  for (const MonsterDebuff& debuff : debuffs) {
    if (debuff.debuffType == DebuffType::ChangeAtb) {
      element = static_cast<CardAttribute>(TruncateToInt(debuff.value));
    }
  }
  return element;
}

namespace {

// What a monster's skills answer and what they are, in a word kept beside its list of skills, which
// its copies share, until either changes. Above bit 40 is the stamp of the table that it was read
// from; below it, a bit for each event and a bit for each type. The types asked after on every hit
// have bits of their own, and the others share theirs: a clear bit says that no skill has the type,
// a set one only that one may. A list that is not empty always sets an event's bit.
constexpr int kStampShift = 40;
constexpr uint64_t kBelowStamp = (uint64_t{1} << kStampShift) - 1;
constexpr int kEventBits = 16;
constexpr uint64_t kAllEvents = (uint64_t{1} << kEventBits) - 1;
constexpr int kOwnTypeBits = 6;
// This leaves 18 bits, so two types without a bit of their own share one when their numbers differ
// by 18.
constexpr int kSharedTypeBits = kStampShift - kEventBits - kOwnTypeBits;

// An event past the room stands for every one.
uint64_t EventBit(MonsterEvent event) {
  // Setting all the event bits can only cause a needless look, never a missed skill.
  const int bit = static_cast<int>(event);
  return bit >= 0 && bit < kEventBits ? uint64_t{1} << bit : kAllEvents;
}

[[gnu::always_inline]] inline uint64_t TypeBit(MonsterSkillType type) {
  const auto bit = [](int place) { return uint64_t{1} << (kEventBits + place); };
  switch (type) {
    case MonsterSkillType::Taunt:
      return bit(0);
    case MonsterSkillType::IgnoreSameElement:
      return bit(1);
    case MonsterSkillType::IgnoreElement:
      return bit(2);
    case MonsterSkillType::AbsorbSameElement:
      return bit(3);
    case MonsterSkillType::LimitMaxDamage:
      return bit(4);
    case MonsterSkillType::Invincibility:
      return bit(5);
    default:
      return bit(kOwnTypeBits + static_cast<int>(type) % kSharedTypeBits);
  }
}

// 0 when a skill names no row, and then every question takes the long way.
[[gnu::noinline]] uint64_t WorkOutSummary(const SharedList<int>& ids,
                                          const Table<MasterMonsterSkill>& rows, uint64_t stamp) {
  uint64_t summary = stamp;
  for (const int id : ids) {
    if (!rows.Has(id)) {
      return 0;
    }
    // An event bit is set for each skill, so a finished summary is never 0 and cannot be taken for
    // a missing one.
    summary |= EventBit(rows[id].getConditionType()) | TypeBit(rows[id].getSkillType());
  }
  ids.KeepMemo(summary);
  return summary;
}

// For a list that is not empty.
uint64_t SkillSummary(const SharedList<int>& ids, const Table<MasterMonsterSkill>& rows) {
  const uint64_t stamp = rows.stamp() << kStampShift;
  if (const uint64_t kept = ids.Memo(); kept != 0 && (kept & ~kBelowStamp) == stamp) {
    return kept;
  }
  return WorkOutSummary(ids, rows, stamp);
}

// The summary kept for a list that is not empty, or 0 where none is kept for the tables in force.
// It calls nothing out, so that the questions that it settles, most of them, save no registers.
[[gnu::always_inline]] inline uint64_t KeptSummary(const SharedList<int>& ids) {
  const MasterTable* tables = MasterTable::InForce();
  if (tables == nullptr) {
    return 0;
  }
  const uint64_t stamp = tables->MasterMonsterSkill.stamp() << kStampShift;
  const uint64_t kept = ids.Memo();
  return kept != 0 && (kept & ~kBelowStamp) == stamp ? kept : 0;
}

[[gnu::noinline]] bool MayAnswerByRows(const MonsterInfo& monster, MonsterEvent event) {
  const uint64_t summary = SkillSummary(monster.skill, MasterTable::Instance().MasterMonsterSkill);
  return summary == 0 || (summary & EventBit(event)) != 0;
}

[[gnu::noinline]] const MasterMonsterSkill* FindSkillRow(const MonsterInfo& monster,
                                                         MonsterSkillType type) {
  const SharedList<int>& skill = monster.skill;
  const Table<MasterMonsterSkill>& rows = MasterTable::Instance().MasterMonsterSkill;
  // A summary worked out only now may settle it too.
  if (const uint64_t summary = SkillSummary(skill, rows);
      summary != 0 && (summary & TypeBit(type)) == 0) {
    return nullptr;
  }
  // A set bit may belong to another type that shares it, so the rows decide; the first match in
  // list order wins.
  for (const int id : skill) {
    const MasterMonsterSkill& row = rows[id];
    if (row.getSkillType() == type) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

// False is certain, while true only means that a skill may answer. Without a kept summary this
// works one out and, if every skill has a row, keeps it for the next question.
bool MonsterInfo::MayAnswer(MonsterEvent event) const {
  if (skill.empty()) {
    return false;
  }
  if (const uint64_t kept = KeptSummary(skill); kept != 0) {
    return (kept & EventBit(event)) != 0;
  }
  return MayAnswerByRows(*this, event);
}

// Unlike MayAnswer, this never works out a summary: when none is kept it says yes at once.
bool MonsterInfo::MayAnswerAtOnce(MonsterEvent event) const {
  if (skill.empty()) {
    return false;
  }
  const uint64_t kept = KeptSummary(skill);
  return kept == 0 || (kept & EventBit(event)) != 0;
}

const MasterMonsterSkill* MonsterInfo::GetSkill(MonsterSkillType type) const {
  if (skill.empty()) {
    return nullptr;
  }
  if (const uint64_t kept = KeptSummary(skill); kept != 0 && (kept & TypeBit(type)) == 0) {
    return nullptr;
  }
  return FindSkillRow(*this, type);
}

// Bonuses that a removed skill added to the stats stay in them.
void MonsterInfo::RemoveSkill(MonsterSkillType type) {
  std::erase_if(skill.Edit(), [&](int id) { return MonsterSkillRow(id).getSkillType() == type; });
}

void MonsterInfo::RemoveSkill(MonsterEvent trigger) {
  std::erase_if(skill.Edit(),
                [&](int id) { return MonsterSkillRow(id).getConditionType() == trigger; });
}

// Gives the longest lifeTime left rather than a yes or no. A debuff with a lifeTime of 0 thus
// reads as absent here, though Carries still finds it.
int MonsterInfo::HasDebuff(DebuffType type) const {
  int longest = 0;
  for (const MonsterDebuff& debuff : debuffs) {
    if (debuff.debuffType == type) {
      longest = std::max(longest, debuff.lifeTime);
    }
  }
  return longest;
}

bool MonsterInfo::Carries(DebuffType type) const {
  return std::ranges::find(debuffs, type, &MonsterDebuff::debuffType) != debuffs.end();
}

bool MonsterInfo::IsTaunt() const {
  return HasSkill(MonsterSkillType::Taunt) && HasDebuff(DebuffType::Untaunt) == 0;
}

bool MonsterInfo::Absorbs(CardAttribute element) const {
  return element == GetAtb() && HasSkill(MonsterSkillType::AbsorbSameElement);
}

// Either skill is enough. IgnoreSameElement follows the element as changed by debuffs, while
// IgnoreElement names a fixed one in Param1, and only the first such skill counts.
bool MonsterInfo::Ignores(CardAttribute element) const {
  if (element == GetAtb() && HasSkill(MonsterSkillType::IgnoreSameElement)) {
    return true;
  }
  const MasterMonsterSkill* row = GetSkill(MonsterSkillType::IgnoreElement);
  return row != nullptr && static_cast<int>(element) == TruncateToInt(row->Param1);
}

int MonsterInfo::GetLimitMaxDamage() const {
  const MasterMonsterSkill* row = GetSkill(MonsterSkillType::LimitMaxDamage);
  if (row == nullptr) {
    return std::numeric_limits<int>::max();
  }
  // The cap goes by full health, not CurrentHP: Param1 100, Param2 0.25 and health 5000 give 1350,
  // which is then rounded down to 1300.
  int cap = TruncateToInt(row->Param1) + TruncateToInt(row->Param2 * health);
  MakeLookGoodValue(cap, 2);
  return cap;
}

void MonsterInfo::LimitMaxDamage(int& damage) const {
  damage = std::min(damage, GetLimitMaxDamage());
}

// Moves value from debuffs that end sooner to the newer one on the same stat, up to debuffVal, so
// that more of the loss lasts for the longer time. With newer at 10, debuffVal 30 and an older
// value of 25, 20 move: newer gets 30 and older keeps 5. The sum stays 35, so Deactivate gives
// back the same in all.
void MonsterInfo::ShiftDebuffValue(MonsterDebuff& newer, int debuffVal) {
  std::vector<MonsterDebuff*> shorter;
  if (debuffs.empty()) {
    return;
  }
  for (MonsterDebuff& older : debuffs.Edit()) {
    const bool sameFamily = (older.LowersAttack() && newer.LowersAttack()) ||
                            (older.LowersDefence() && newer.LowersDefence());
    if (sameFamily && older.lifeTime < newer.lifeTime) {
      shorter.push_back(&older);
    }
  }
  // The soonest to end give first, and equal lifetimes keep their list order.
  std::ranges::stable_sort(shorter, {}, &MonsterDebuff::lifeTime);
  for (MonsterDebuff* older : shorter) {
    const int shifted =
        std::min(TruncateToInt(older->value), debuffVal - TruncateToInt(newer.value));
    newer.value += shifted;
    older->value -= shifted;
  }
}

// Only plans the change, replacing any earlier plan. Fewer than count skills may be added, when no
// candidate is allowed or the tries run out.
void MonsterInfo::SetMutant(SimpleRNG& random, std::span<const int> candidates, int count,
                            bool isSingle) {
  MutantInfo& plan = mutantInfo.emplace();
  plan.atb = static_cast<CardAttribute>(random.Range(0, 3));
  plan.skill = skill.list();

  std::vector<int> allowed(candidates.begin(), candidates.end());
  std::erase_if(allowed, [&](int id) { return CheckRemove(id, isSingle); });
  for (int added = 0; added < count && !allowed.empty(); ++added) {
    for (int attempt = 0; attempt < kMutationTries; ++attempt) {
      const MasterMonsterSkill& row =
          MonsterSkillRow(allowed[random.Range(0, static_cast<int>(allowed.size()))]);
      // Types are compared, not IDs, so that a draw never adds a second row of a type already in
      // the plan.
      if (std::ranges::none_of(plan.skill,
                               [&](int id) { return MonsterSkillRow(id).Type == row.Type; })) {
        plan.skill.push_back(row.ID);
        break;
      }
    }
  }
}

bool MonsterInfo::CheckRemove(int skillID, bool isSingle) const {
  const MasterMonsterSkill& row = MonsterSkillRow(skillID);
  switch (row.getSkillType()) {
    case MonsterSkillType::Taunt:
    case MonsterSkillType::HealOthers:
      return isSingle;
    case MonsterSkillType::Haste:
    case MonsterSkillType::HasteCur:
      return TurnToAtk == 1;
    // A debuff that lasts until the next attack would never lift.
    case MonsterSkillType::DisturbRecover:
    case MonsterSkillType::UserSilence:
    case MonsterSkillType::Binding:
    case MonsterSkillType::Weaken:
      // With TurnToAtk 3, a Param1 of 3 is barred and 2 is allowed.
      return row.Param1 >= TurnToAtk;
    default:
      return false;
  }
}

void MonsterInfo::DoMutant(double skillRatio) {
  if (!mutantInfo) {
    return;
  }
  std::vector<int> gained(mutantInfo->skill.begin(), mutantInfo->skill.end());
  // Must come before skill is replaced: only skills new to the monster add to the stats here, so
  // that those it already holds are not counted again.
  std::erase_if(gained, [this](int id) { return Contains(skill, id); });
  ApplySkillStat(gained, skillRatio);
  atb = mutantInfo->atb;
  skill = mutantInfo->skill;
  scale *= kMutantGrowth;
  mutantInfo.reset();
}

}  // namespace orvalen
