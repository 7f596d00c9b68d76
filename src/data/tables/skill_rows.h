#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/battle/skill_keys.h"
#include "data/card_types.h"
#include "data/extra_component.h"
#include "data/tables/master_data.h"
#include "platform/core/shared_text.h"

namespace orvalen {

// A card skill. Row 0 stands for no skill.
struct MasterSkill : MasterData {
  // Levels 0 and 1 both read the first value; a level without a value reads 0.
  double GetParam(int skillLevel, const std::vector<double>& values) const;
  double GetParam1(int skillLevel) const { return GetParam(skillLevel, Param1); }
  double GetParam2(int skillLevel) const { return GetParam(skillLevel, Param2); }
  bool Showing() const;
  using MasterData::GetDesc;
  std::string GetDesc(int skillLevel, std::string_view inBattleExtra = {}) const;

  Keyword<MonsterEffect> MonMagic;
  Keyword<MonsterTargetRule> MonTarget;
  Keyword<CardEffect> CardMagic;
  Keyword<CardTargetRule> CardTarget;
  Keyword<UserEffect> UserMagic;
  Keyword<DungeonEffect> DungeonMagic;
  orvalen::ExtraComponent ExtraComponent;
  double Param3 = 0;
  double Param1ModMax = 0;
  double Param2ModMax = 0;
  float WaitTime = 0;
  float MotionStartDelay = 0;
  bool NoAttack = false;
  bool ReactivateInTurn = false;
  bool NoHeal = false;
  bool ReactivateOnActivated = false;
  int MaxLv = 0;
  Keyword<Timing> ActivateTiming;
  Keyword<SkillCondition> ActivateCondition;
  std::vector<double> ActivateConditionParams;
  std::vector<int> SubSkillIDs;
  std::vector<double> Param1;  // By skill level.
  std::vector<double> Param2;
  int ChildSkill = 0;
  bool LeaderSkill = false;
  int ActivateOrder = 0;
  SharedText Particle;
  SharedText ParticlePivot;
  SharedText AttackParticle;
  Keyword<ParamMod> Param1Mod;
  Keyword<ParamMod> Param2Mod;
  SharedText IconFullName;
  SharedText Motion;

  void OnLoaded() override;
  // The name and description, shared by every skill made of the row once it is in a table.
  SharedText SharedName() const { return sharedName_.empty() ? SharedText(Name) : sharedName_; }
  SharedText SharedDesc() const { return sharedDesc_.empty() ? SharedText(Desc) : sharedDesc_; }

 private:
  SharedText sharedName_;
  SharedText sharedDesc_;
};

// The texts that tell how high a skill's capped values can go, as points and as percentages.
struct SkillCapTexts {
  // A cap of 0 or 999 stands for none.
  void Add(double value, double cap);

  std::string points;
  std::string percents;
};

// One level of a master skill, bought with gold. The next level is the next row.
struct MasterUserSkill : MasterData {
  int level() const override { return Level; }

  bool Upgradable = false;
  std::string textureName;
  std::string Type;
  int ReqGoldToNextLevel = 0;
  int ReqUserLevelToNextLevel = 0;
  int Level = 0;
  double Value = 0;
  double NextValue = 0;
  int Cost = 0;
};

// Copies of the player's current level of each master skill.
struct EnchantSkillInfo : MasterUserSkill {
  EnchantSkillInfo() { Type = "EnchantSkill"; }
  double Rate() const { return Value; }
  void SetRate(double rate) { Value = rate; }
};

struct ElixirBottleInfo : MasterUserSkill {
  ElixirBottleInfo() { Type = "ElixirBottle"; }
};

struct ElixirRechargeTime : MasterUserSkill {
  ElixirRechargeTime() { Type = "ElixirRecharge"; }
};

struct SuperSwap : MasterUserSkill {
  SuperSwap() { Type = "SuperSwap"; }
};

struct HandSlotInfo : MasterUserSkill {
  HandSlotInfo() { Type = "SubSlot"; }
  int Count() const;
  void SetCount(int count) { Value = count; }
};

// One mastery level of a card combination; `Value` is its multiplier.
struct MasterCardCombination : MasterUserSkill {
  using CardCombinationType = CombinationType;

  // Throws when `Type` names no combination.
  CardCombinationType type() const;
  // The localization key of the combination's name.
  SharedText Title() const;
  void OnLoaded() override;

 private:
  std::optional<CardCombinationType> type_;
  SharedText title_;
};

}  // namespace orvalen
