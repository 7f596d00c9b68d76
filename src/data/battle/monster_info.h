#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/card_types.h"
#include "data/tables/monster_rows.h"
#include "platform/core/cloned.h"

namespace orvalen {

struct MonsterInfo;
struct SimpleRNG;

using MonsterEvent = MasterMonsterSkill::MonsterEvent;
using MonsterSkillType = MasterMonsterSkill::SkillType;

// What a card skill has laid on a monster.
struct MonsterDebuff {
  enum class DebuffType {
    NONE,
    Stun,
    AtkDecreaseFixed,
    AtkDecreaseRatio,
    DefDecreaseFixed,
    DefDecreaseRatio,
    Poison,
    ExtraFixedDamageOnDamage,
    HealUserOnDamage,
    ExDmgHealOnDamage,
    ChangeAtb,
    Untaunt
  };

  bool LowersAttack() const;
  bool LowersDefence() const;
  // Gives the lowered stat back.
  void Deactivate(MonsterInfo& monster) const;

  DebuffType debuffType = DebuffType::NONE;
  int lifeTime = 0;
  int ID = 0;
  double value = 0;
};

using DebuffType = MonsterDebuff::DebuffType;

// One rule by which a monster drops an item. A condition of -1 is not tested.
struct MonsterDropInfo {
  double Chance = 1;
  int MineHardCode = -1;
  int conditionDebuff = -1;
  int conditionCardAtb = -1;
  int conditionMonsterAtb = -1;
  MonsterEvent DropCondition = MonsterEvent::None;
  int maxTakeCnt = -1;
  bool isQuestItem = false;
  std::string RewardType;
  int RewardValue = 0;
  int Extra = 0;
};

// What a monster of the doctor's lab turns into when its stage is entered.
struct MutantInfo {
  CardAttribute atb = CardAttribute::Fire;
  SharedList<int> skill;
};

// A monster on a stage.
struct MonsterInfo {
  // Without a random source, as in a preview, the first countdown is the full one.
  void Generate(SimpleRNG* random, int id, double hthDelta, double atkDelta, int stageIndex);
  // Completes a monster that came with the start record.
  void Initialize(SimpleRNG& random, int stageIndex);
  void SetDelta(double hthDelta, double atkDelta);
  bool AdjustDelta(double hthDelta, double atkDelta);
  void ApplySkillStat(std::span<const int> skillIDs, double skillRatio);
  static void MakeLookGoodValue(int& val, int maxDigit);

  const MasterMonster& GetMasterMonster() const;
  bool IsMineStone() const;
  bool IsPacifist() const { return TurnToAtk < 1; }
  bool HpBelowZero() const { return CurrentHP < 1; }
  CardAttribute GetAtb() const;
  bool HasSkill(MonsterSkillType type) const { return GetSkill(type) != nullptr; }
  const MasterMonsterSkill* GetSkill(MonsterSkillType type) const;
  // False when none of the monster's skills answers the event; true when one may.
  bool MayAnswer(MonsterEvent event) const;
  // False only where what is kept of its skills says that none answers the event. It calls nothing
  // out, so that the many questions that it settles save no registers.
  bool MayAnswerAtOnce(MonsterEvent event) const;
  void RemoveSkill(MonsterSkillType type);
  void RemoveSkill(MonsterEvent trigger);
  // The longest life left among the debuffs of a kind.
  int HasDebuff(DebuffType type) const;
  // Whether a debuff of the kind is listed, even one that has run out.
  bool Carries(DebuffType type) const;
  bool IsTaunt() const;
  // Whether a hit of the element heals the monster, or does nothing to it.
  bool Absorbs(CardAttribute element) const;
  bool Ignores(CardAttribute element) const;
  int GetLimitMaxDamage() const;
  void LimitMaxDamage(int& damage) const;
  // Lets a new debuff take over from shorter ones of its family what it could not lower itself.
  void ShiftDebuffValue(MonsterDebuff& newer, int debuffVal);

  void SetMutant(SimpleRNG& random, std::span<const int> candidates, int count, bool isSingle);
  bool CheckRemove(int skillID, bool isSingle) const;
  bool CheckMutant() const { return mutantInfo.has_value(); }
  void DoMutant(double skillRatio);

  double AttackDelta = 0;
  double HealthDelta = 0;
  int CurrentHP = 0;
  int MasterMonsterID = 0;
  bool RaidBoss = false;
  // Set when the monster is made, and shared by its copies.
  SharedList<MonsterDropInfo> DropInfos;
  int TurnToAtk = 0;
  int currentTurnToAtk = 0;
  int ID = 0;
  int originalAttack = 0;
  int attack = 0;
  int health = 0;
  int defence = 0;
  CardAttribute atb = CardAttribute::Fire;
  // These lists change seldom, and the copies that messages make share them: change the debuffs
  // through Edit(), and hold nothing it gives across a step that may copy the monster.
  SharedList<MonsterDebuff> debuffs;
  SharedList<int> ExtraSkills;
  SharedList<int> skill;
  SharedList<int> SkillActivateHistory;
  double DisturbStunRatio = 0;
  // What its last attack took off the player's health, after shields.
  int atkOnHealth = 0;
  std::optional<MutantInfo> mutantInfo;
  float scale = 1;
  int regenCount = 0;
  int mineSummonCount = 0;
  int stageIdx = -1;
  // Dead or retreated.
  bool treated = false;

 private:
  void BuildFromRow(SimpleRNG* random, int keptHP, int stageIndex);
};

const MasterMonsterSkill& MonsterSkillRow(int id);

}  // namespace orvalen
