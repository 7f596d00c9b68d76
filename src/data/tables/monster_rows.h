#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/battle/skill_keys.h"
#include "data/tables/master_data.h"

namespace orvalen {

struct MonsterInfo;

// A monster as designed. Each dungeon scales its health, attack and defence.
struct MasterMonster : MasterData {
  // The monster it is dressed as, or its own ID. A dungeon's boss may wear a face of its own
  // over an ordinary monster's strength and skills; the lab, drops and quests know it as that.
  int GetBaseID() const { return Base < 0 ? ID : Base; }
  std::string DamageSound() const;
  std::string DieSound() const;
  std::string AttackSound() const;
  std::string WaitSound() const;

  std::string Element;
  std::string Tip;
  double HPPerLevel = 0;
  double APPerLevel = 0;
  double DFPerLevel = 0;
  int Defence = 0;
  int Turn = 0;  // Turns between its attacks.
  std::vector<int> Skill;
  bool RandomInitialTTA = false;
  float ScaleOnGameView = 1;
  int CharacterID = 0;
  int Tier = 0;
  std::string SoundType;
  int BarSize = 0;
  int Base = -1;
};

struct MasterUserMonster : MasterMonster {
  double BaseHP = 0;
  double BaseAP = 0;
};

// What a monster does, and on which event.
struct MasterMonsterSkill : MasterData {
  enum class TargetType { None, Me, All };

  // The numbers of both are stored: only append.
  enum class MonsterEvent {
    None,
    Always,
    Damaged,
    CriticalDamaged,
    TurnPassed,
    AllTurnPassed,
    BeforeAttack,
    AfterAttack,
    Contact,
    Appear,
    UserCardSwap,
    BeforeDie,
    Die,
    UserCardShuffle,
    AfterUserSweep,
    Suicide
  };

  enum class SkillType {
    None,
    Taunt,
    Fury,
    Haste,
    Recover,
    StatUpDefense,
    HasteCur,
    CutLife,
    CutLifeOnly,
    PoisonImmune,
    Thorn,
    Reflect,
    DisturbRecover,
    DisturbStun,
    HealOthers,
    FuryRepeat,
    UserSilence,
    Binding,
    Weaken,
    Move,
    Attack,
    DispelAllCardMagic,
    Reshuffle,
    ReshuffleAll,
    ResetUserHP,
    KillClones,
    AbsorbSameElement,
    IgnoreSameElement,
    IgnoreElement,
    LimitMaxDamage,
    StunImmune,
    Summon,
    SummonCall,
    SummonCopy,
    MaxHP,
    StatUpAttack,
    StatUpHealth,
    CycleAtb,
    IncreaseDef,
    Regen,
    SummonForMine,
    StatUpForMine,
    Polymorph,
    AddExtraComponent,
    AddExtraComponentToStage,
    Retreat,
    RatioPoison,
    FixedPoison,
    DiscardField,
    DiscardHand,
    DiscardAll,
    Kill,
    UserBuff,
    Die,
    DamageToUser,
    DamageTogether,
    Invincibility,
    FuryOthers,
    IncreaseDefOthers,
    SelfDamage
  };

  // None when the text names no value.
  SkillType getSkillType() const { return skillType_ ? *skillType_ : ParseSkillType(); }
  MonsterEvent getConditionType() const { return condition_ ? *condition_ : ParseCondition(); }
  // Throws when `Target` names no value.
  TargetType getSkillTarget() const;

  using MasterData::GetName;
  // The name with the skill's value; some values need the monster, which may be null.
  std::string GetName(const MonsterInfo* monster) const;
  std::string GetDesc() const override;
  void OnLoaded() override;

  std::string Type;
  std::string Condition;
  std::string Particle;
  std::string Particle2;
  double Param1 = 0;
  double Param1Max = 0;
  double Param1Min = 0;
  double Param2 = 0;
  double Param2Max = 0;
  double Param2Min = 0;
  double ActivateChance = 0;
  double ExtraConditionParam = 0;
  float Delay = 0;
  std::string Target;
  Keyword<MonsterCondition> ExtraCondition;
  std::string Icon;
  std::string Color;
  std::string StringParam;
  std::string Motion;
  std::vector<double> ArrayParam;
  bool DisableAtStun = false;
  bool ShowToast = false;
  bool ShowOnScoutInfo = false;
  bool ActiveOnlyOnce = false;
  std::string DescLocalization;

 private:
  SkillType ParseSkillType() const;
  MonsterEvent ParseCondition() const;

  std::optional<SkillType> skillType_;
  std::optional<MonsterEvent> condition_;
};

}  // namespace orvalen
