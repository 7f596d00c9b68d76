#pragma once

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "data/battle/skill.h"
#include "data/card_types.h"
#include "platform/core/cloned.h"

namespace orvalen {

struct CardInfo;
struct MasterCard;
struct MasterSkill;

// Some of a card's live skills, in list order. A card carries few, and they are kept in place.
class FoundSkills {
 public:
  FoundSkills() noexcept {}  // NOLINT(modernize-use-equals-default): leaves the room as it is
  FoundSkills(FoundSkills&& other) noexcept : count_(other.count_), more_(std::move(other.more_)) {
    std::copy(other.inside_, other.inside_ + count_, inside_);
  }
  FoundSkills(const FoundSkills&) = delete;
  FoundSkills& operator=(const FoundSkills&) = delete;
  FoundSkills& operator=(FoundSkills&&) = delete;
  ~FoundSkills() = default;

  void push_back(const Skill* skill) {
    if (more_.empty() && count_ < kInside) {
      inside_[count_++] = skill;
      return;
    }
    if (more_.empty()) {
      more_.assign(inside_, inside_ + count_);
    }
    more_.push_back(skill);
  }
  const Skill* const* begin() const { return more_.empty() ? inside_ : more_.data(); }
  const Skill* const* end() const { return begin() + size(); }
  size_t size() const { return more_.empty() ? count_ : more_.size(); }
  bool empty() const { return size() == 0; }

 private:
  static constexpr size_t kInside = 8;
  // Only the first `count_` hold a skill.
  const Skill* inside_[kInside];
  size_t count_ = 0;
  std::vector<const Skill*> more_;
};

// What a card's list of skill ids counts its changes as.
struct CardSkillIDs {};

// One card of a battle. No effective value is stored: each is worked out from the base values, the
// live skills and the player's buffs whenever it is asked for.
struct CardInfoInBattle final : ITallowindable {
  enum class AttackType { Single, Mass, Splash, SplashAll };

  CardInfoInBattle() = default;
  explicit CardInfoInBattle(const CardInfo& owned);

  double GetAtk(const BattleSnapShot& battleStatus) const;
  double GetRcv(const BattleSnapShot& battleStatus) const;
  CardAttribute GetAtb(const BattleSnapShot& battleStatus) const override;
  Job GetJob() const override;
  JobCategory GetClass() const override { return GetJobCategory(); }
  JobCategory GetJobCategory() const { return GetJobCategory(GetJob()); }
  static JobCategory GetJobCategory(Job job);

  bool noAttack() const;
  bool noHeal() const;
  int cardIndex() const;
  int GetFixedDamage(const BattleSnapShot& battleStatus) const;
  int GetAtkCnt(const BattleSnapShot& battleStatus) const;
  int GetRcvCnt(const BattleSnapShot& battleStatus) const;
  bool IsArmorPierce() const { return HasSkill(CardEffect::ArmorPierce); }
  double GetLeech(const BattleSnapShot& battleStatus) const;
  double GetCriticalChance(const BattleSnapShot& battleStatus) const;
  double GetCriticalRatio(const BattleSnapShot& battleStatus) const;
  double GetDoubleHealChance(const BattleSnapShot& battleStatus) const;
  AttackType GetAttackType() const;

  bool HasSkill(CardEffect effect) const;
  bool HasSkill(std::string_view effect) const;
  // The live skills with one of the effects, in list order.
  FoundSkills LiveSkills(std::initializer_list<CardEffect> effects) const;
  std::vector<double> GetSkillParam1(const BattleSnapShot& battleStatus, CardEffect effect) const;

  const MasterCard& GetMasterCard() const;
  std::vector<const MasterSkill*> GetSkills() const;
  std::vector<const MasterSkill*> GetSkillsRecursive() const;

  // Turns this card into another one, under the same id.
  void Apply(const CardInfo& owned);
  void ResetBaseStat() { skills.clear(); }
  void ResetCurrentStats();
  void DropPassingSkills() {
    // Asked of every card after every action, and most cards have no skill on them.
    if (!skills.empty()) {
      ErasePassingSkills();
    }
  }
  void RemoveAllSkills();
  void RemoveSkill(int masterSkillID);
  void SetJob(Job newJob) { job = newJob; }

  int AtkCntOrigin = 1;
  int RcvCntOrigin = 1;
  double AtkOrigin = 0;
  double AtkCurrent = 0;
  double RcvOrigin = 0;
  double RcvCurrent = 0;
  CardAttribute attribute = CardAttribute::Fire;
  double BaseCriticalChance = 0;
  double BaseCriticalRatio = 2.0;
  double BaseLeech = 0;
  int CardInfoID = 0;
  int Level = 0;
  bool OkayToBeInHand = true;
  int ClonedBy = 0;
  int ClonedIn = 0;
  int AdditionalSkillWhenCloned = 0;
  bool Destroyed = false;
  int Grade = 0;
  int Plus = 0;
  int Hlh = 0;
  int HthOrigin = 0;
  int ID = 0;
  Job job = Job::Knight;
  int MasterCardID = 0;
  double SkillExtraValue = 0;
  // Seldom changed, and shared by the copies that every message about the card makes. The ids
  // count their changes apart from other lists of numbers: the moments at which the battle's
  // cards may fire are kept until one of them changes.
  SharedList<int, CardSkillIDs> SkillIDs;
  SharedList<int> SkillLevels;
  // Reading the attack while the rules run leaves these sorted, and later rules see that order.
  mutable ClonedList<Skill> skills;
  int CardBackID = -1;

 private:
  void ErasePassingSkills();
  void TakeBaseValues(const CardInfo& owned);
  void TakeSkills(const CardInfo& owned, int lowestLevel);
};

// The design row of a card skill. An unused skill slot may hold -1, which reads as the empty row 0.
const MasterSkill& SkillRow(int masterSkillID);

}  // namespace orvalen
