#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/battle/skill_keys.h"
#include "data/extra_component.h"
#include "platform/core/cloned.h"
#include "platform/core/shared_text.h"

namespace orvalen {

struct BattleSnapShot;
struct CardInfoInBattle;
struct MasterSkill;
struct PreApplySkill;

// The ids of the cards that a skill reaches. Every skill that fires has some, and they are kept in
// the thread's pool.
using CardIDs = std::vector<int, PoolAllocator<int>>;

// A skill made concrete for one caster at one level. Making one takes an id from the battle.
struct Skill {
  Skill() = default;
  Skill(BattleSnapShot& battleStatus, const MasterSkill& row, const CardInfoInBattle* caster,
        int skillLevel);
  Skill(BattleSnapShot& battleStatus, const PreApplySkill& source);

  const CardInfoInBattle* getCaster(const BattleSnapShot& battleStatus) const;
  const CardInfoInBattle* getOwner(const BattleSnapShot& battleStatus) const;

  double GetParam1(const BattleSnapShot& battleStatus, bool desc = false) const;
  double GetParam2(const BattleSnapShot& battleStatus, bool desc = false) const;
  double GetParam(const BattleSnapShot& battleStatus, double param, const Keyword<ParamMod>& mod,
                  double maxCP, bool forDesc) const;

  static bool IsExtraInfoMod(std::string_view mod);
  std::string GetDesc(const BattleSnapShot& battleStatus) const;
  static std::string GetPersistValueText(const BattleSnapShot& battleStatus,
                                         const CardInfoInBattle* card,
                                         std::span<const int> masterSkillIDs);

  int masterSkillID = 0;
  CardIDs affectedCardIds;
  CardIDs childrenCardMagics;
  int ID = 0;
  int level = 0;
  int OwnerCardID = 0;
  int CasterCardID = 0;
  bool permanent = false;
  bool whileNextAppar = false;
  Keyword<CardEffect> CardMagic;
  Keyword<MonsterEffect> MonMagic;
  Keyword<UserEffect> UserMagic;
  Keyword<DungeonEffect> DungeonMagic;
  Keyword<Timing> ActivateTiming;
  Keyword<MonsterTargetRule> MonTarget;
  Keyword<CardTargetRule> CardTarget;
  Keyword<ParamMod> Param1Mod;
  Keyword<ParamMod> Param2Mod;
  double Param1 = 0;
  double Param2 = 0;
  double Param1ModMax = 0;
  double Param2ModMax = 0;
  bool NoAttack = false;
  bool ReactivateInTurn = false;
  bool NoHeal = false;
  bool ReactivateOnActivated = false;
  bool LeaderSkill = false;
  int ActivateOrder = 0;
  SharedText Particle;
  SharedText ParticlePivot;
  SharedText AttackParticle;
  SharedText IconFullName;
  SharedText Desc;
  SharedText Name;
  SharedText Motion;
  float MotionStartDelay = 0;
  float WaitTime = 0;
  double Param3 = 0;
  orvalen::ExtraComponent ExtraComponent;
  Cloned<Skill> childSkill;

 private:
  Skill(BattleSnapShot& battleStatus, const MasterSkill& row, int casterID, int skillLevel,
        int generation);

  // Whether each of the two parameters is being worked out just now.
  mutable bool evaluating1_ = false;
  mutable bool evaluating2_ = false;
};

}  // namespace orvalen
