#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/battle/user_buff.h"
#include "data/general_reward.h"
#include "data/player/pre_apply_skill.h"
#include "data/player/rune_info.h"
#include "platform/core/cloned.h"
#include "platform/core/ordered_map.h"

namespace orvalen {

// An item that a monster let fall.
struct DroppedItem {
  int ID = 0;
  GeneralReward Reward;
  bool IsQuestItem = false;
};

// The player's side of a battle.
struct BattleUser {
  int GetShieldValue() const;
  const UserBuff* FindBuff(BuffType type) const;
  // Copies, so that a loop over them may change the list.
  std::vector<UserBuff> BuffsOf(BuffType type) const;
  double SumOfBuffs(BuffType type) const;
  // The health limit that a deck of this much health starts its battle with: the buffs held come
  // into force at the start, one after the other, and some raise it.
  int StartingMaxHP(int deckHealth) const;
  bool IsImmortal() const;

  // Unless forced, damage leaves an immortal player with 1 health. Health may go below 0.
  void Damage(int damage, bool force);
  // A heal that is not from the system also wears curses down.
  void Heal(int heal, bool fromSystem);
  void ApplyPreApplySkills(std::span<const PreApplySkill> skills, bool ignoreUserSkill);
  OrderedMap<std::string, int> GetTakenItemDictionary(bool onlyQuest) const;

  int currentHP = 0;
  int maxHP = 0;
  int maxMP = 0;
  int currentMP = 0;
  int initHP = 0;
  std::string Nickname;
  int CurrentSwapChance = 0;
  int MaxSwapChance = 0;
  int HandCount = 0;
  double MaxHPRatio = 0;
  bool UseRune = false;
  int CardBackID = -1;
  // The lists seldom change, and the copies that a message of each buff takes share them.
  SharedList<int> MasteryLevel;
  SharedList<DroppedItem> takenItems;
  // Most of the updates that show the buffs show them unchanged, and messages share the list.
  SharedList<UserBuff> userBuffList;
  SharedList<std::shared_ptr<RuneInfo>> RuneInfos;
  // They stay as the battle was set up, and copies of the state share them.
  SharedList<PreApplySkill> userSkills;
  SharedList<PreApplySkill> runeAbilities;
  SharedList<GeneralReward> reservedRewards;
};

}  // namespace orvalen
