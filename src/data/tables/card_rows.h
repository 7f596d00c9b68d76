#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/card_types.h"
#include "data/tables/master_data.h"

namespace orvalen {

struct MasterSkill;

// A card as designed; CardInfo is a card as owned.
struct MasterCard : MasterData {
  // In the colour of its tier.
  std::string GetName() const override;

  // The rows of the three skills; an empty place holds the no-skill row 0.
  std::array<const MasterSkill*, 3> GetSkills() const;
  // The skills that a card of this grade has unlocked.
  std::vector<const MasterSkill*> GetSkills(int grade) const;
  int GetSkillUnlockGrade(int skillID) const;

  int GetAttack(int level, int grade) const;
  int GetHealth(int level, int grade) const;
  int GetRecover(int level, int grade) const;
  // How far along the stat curve a level is, from 0 to 1.
  double GetGrowth(int level) const;
  int GetMaxLv(int grade) const;

  bool IsAtbWildCard() const;
  bool IsJobWildCard() const;
  bool IsWildCard() const;

  bool IsMonsterSound() const;
  std::string GetSoundPath(std::string_view format, int num) const;
  std::string GetSoundPath(std::string_view format, int min, int max) const;
  std::string PickSound() const;
  std::string AttackSound() const;
  std::string SkillSound() const;

  int Tier = 0;
  int Cost = 0;
  int Sort = 0;
  std::string Element;  // A CardAttribute name.
  std::string Job;      // A Job name.
  std::string Type;     // The card's family.
  int MaxLv = 0;
  int TotalExp = 0;
  double MinSTR = 0;
  double AtkRatio = 0;
  double HthRatio = 0;
  double RcvRatio = 0;
  std::vector<double> STR;   // Strength at `MaxLv`, by grade.
  std::vector<int> LvLimit;  // By grade; the grade after the last reaches `MaxLv`.
  std::vector<int> ActiveSkill;
  std::vector<int> EvolveConditions;  // By grade.
  std::vector<int> BaseSkillLv;
  std::vector<double> PlusStat;  // By StatType.
  int Skill1 = 0;
  int Skill2 = 0;
  int Skill3 = 0;
  int Skill1ReqGrade = 0;
  int Skill2ReqGrade = 0;
  int Skill3ReqGrade = 0;
  float ImageScale = 1;
  int GrowthType = 0;
  double GrowthRatio = 15;
  double GrowthBase = 0;
  bool isEnabled = false;  // Shown in the card book.
  bool ShowArena = false;
  bool OkayToBeInHand = true;
  int CharacterID = 0;
  std::string SoundType;
  bool Craftable = false;
  bool Gachable = false;
  int CraftFireGem = 0;
  int CraftWaterGem = 0;
  int CraftEarthGem = 0;
  int CraftSuperGem = 0;
  int CraftDoctorNote = 0;
  int PieceCount = 0;
};

struct MasterCardBack : MasterData {};

// What one evolution step costs.
struct EvolveCondition : MasterData {
  // 0 fire, 1 water, 2 earth, 4 doctor's notes; any other index is the super gem.
  int GetGem(int index) const;

  int EarthGem = 0;
  int FireGem = 0;
  int WaterGem = 0;
  int SuperGem = 0;
  int DoctorNote = 0;
};

// The puppet of a card or a monster.
struct CharacterData : MasterData {
  std::string CharType() const;
  std::string MonsterSkin() const;

  bool IsMonster = false;
  std::string PartsData;  // Comma-separated parts; for a monster, its kind and its skin.
  std::string Image;
};

}  // namespace orvalen
