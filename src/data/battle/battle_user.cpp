/*
 * Keeps the player's side of a battle: hit points, buffs and the items taken. ApplyPreApplySkills
 * sorts the skills brought into battle into `userSkills` and `userBuffList`, and most of the other
 * methods read that list. StartingMaxHP sees just the buffs already there, so they have to be
 * applied first. Damage looks for immortality in the list, and Heal wears its curses down.
 */
#include "data/battle/battle_user.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(DroppedItem, FIELD(ID), FIELD(Reward), FIELD(IsQuestItem));
REFLECT(BattleUser, FIELD(currentHP), FIELD(maxHP), FIELD(maxMP), FIELD(currentMP), FIELD(initHP),
        FIELD(Nickname), FIELD(CurrentSwapChance), FIELD(MaxSwapChance), FIELD(HandCount),
        FIELD(MaxHPRatio), FIELD(UseRune), FIELD(CardBackID), FIELD(MasteryLevel),
        FIELD(takenItems), FIELD(userBuffList), FIELD(RuneInfos), FIELD(userSkills),
        FIELD(runeAbilities), FIELD(reservedRewards));

int BattleUser::GetShieldValue() const {
  // The fraction is cut off once, after adding: two shields of 10.6 give 21, not 20.
  return TruncateToInt(SumOfBuffs(BuffType::Shield));
}

const UserBuff* BattleUser::FindBuff(BuffType type) const {
  const auto found = std::ranges::find(userBuffList, type, &UserBuff::buffType);
  return found == userBuffList.end() ? nullptr : &*found;
}

std::vector<UserBuff> BattleUser::BuffsOf(BuffType type) const {
  std::vector<UserBuff> buffs;
  std::ranges::copy_if(userBuffList, std::back_inserter(buffs),
                       [&](const UserBuff& buff) { return buff.buffType == type; });
  return buffs;
}

int BattleUser::StartingMaxHP(int deckHealth) const {
  int maxHP = deckHealth;
  for (const UserBuff& buff : userBuffList) {
    // Each buff is given the maximum as the buffs before it have raised it, so their order can
    // change the result.
    maxHP += buff.MaxHPRaise(maxHP);
  }
  return maxHP;
}

double BattleUser::SumOfBuffs(BuffType type) const {
  double sum = 0;
  for (const UserBuff& buff : userBuffList) {
    if (buff.buffType == type) {
      sum += buff.value;
    }
  }
  return sum;
}

bool BattleUser::IsImmortal() const {
  return FindBuff(BuffType::Immortal) != nullptr || FindBuff(BuffType::CursedImmortal) != nullptr;
}

void BattleUser::Damage(int damage, bool force) {
  const int left = currentHP - damage;
  // Immortality holds a living player at 1: with 30 left, a hit of 50 leaves 1, or -20 without it.
  // `force` passes it by, and a player already at 0 or below is not brought back.
  currentHP = left < 1 && currentHP > 0 && !force && IsImmortal() ? 1 : left;
}

void BattleUser::Heal(int heal, bool fromSystem) {
  // Summed wide, so that a huge heal fills the player up instead of wrapping round.
  currentHP = static_cast<int>(std::min<int64_t>(int64_t{currentHP} + heal, maxHP));
  // A heal from the system fills hit points but does not count against the curses.
  if (fromSystem) {
    return;
  }
  const auto isCurse = [](const UserBuff& buff) {
    return buff.buffType == BuffType::CursedImmortal || buff.buffType == BuffType::DeathCurse;
  };
  // Nearly every heal finds no curse, and leaves the list as it is.
  if (std::ranges::none_of(userBuffList, isCurse)) {
    return;
  }
  // The curses lose the full heal, even what went beyond the maximum: healing 20 at 95 of 100 adds
  // 5 hit points and takes 20 off each curse.
  auto& buffs = userBuffList.Edit();
  for (UserBuff& buff : buffs) {
    if (buff.buffType == BuffType::CursedImmortal) {
      // This curse stops at 0 and stays in the list, where IsImmortal still finds it. A DeathCurse
      // is erased below once it is used up.
      buff.value = std::max(buff.value - heal, 0.0);
    } else if (buff.buffType == BuffType::DeathCurse) {
      buff.value -= heal;
    }
  }
  std::erase_if(buffs, [](const UserBuff& buff) {
    return buff.buffType == BuffType::DeathCurse && buff.value <= 0;
  });
}

void BattleUser::ApplyPreApplySkills(std::span<const PreApplySkill> skills, bool ignoreUserSkill) {
  for (const PreApplySkill& skill : skills) {
    if (!skill.UserSkill) {
      // Skills for cards are applied even when `ignoreUserSkill` is set; the flag holds back just
      // the player's own.
      UserInfo::ApplyPreApplySkillToCard(skill);
    } else if (ignoreUserSkill) {
      continue;
    } else if (!skill.ActivateTiming.empty()) {
      // The battle keeps no hold on the player's own cards.
      userSkills.emplace_back(skill).targetCards.clear();
    } else if (UserBuff buff(skill); buff.buffType != BuffType::NONE) {
      // Reached by user skills without a timing. One that yields no buff type is dropped.
      userBuffList.push_back(std::move(buff));
    }
  }
}

OrderedMap<std::string, int> BattleUser::GetTakenItemDictionary(bool onlyQuest) const {
  OrderedMap<std::string, int> amounts;
  for (const DroppedItem& item : takenItems) {
    if (onlyQuest && !item.IsQuestItem) {
      continue;
    }
    const GeneralReward& reward = item.Reward;
    if (reward.IsAddableType()) {
      // Addable rewards sum their values, so drops of 50 and 30 of one type make 80.
      amounts[reward.RewardType] += reward.RewardValue;
    } else {
      // Other rewards count one for each drop, whatever their value. `Extra` becomes part of the
      // key, so that different things of one type are counted apart; -1 stands for no extra.
      ++amounts[reward.RewardType + (reward.Extra == -1 ? "" : std::to_string(reward.Extra))];
    }
  }
  return amounts;
}

}  // namespace orvalen
