#pragma once

#include <initializer_list>
#include <vector>

#include "data/battle/skill.h"
#include "data/card_types.h"
#include "platform/core/cloned.h"

namespace orvalen {

struct CardInfo;
struct MasterCard;
struct MasterSkill;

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
  std::vector<const Skill*> LiveSkills(std::initializer_list<CardEffect> effects) const;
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
  // Seldom changed, and shared by the copies that every message about the card makes.
  SharedList<int> SkillIDs;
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
