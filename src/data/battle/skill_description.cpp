/*
 * Writes a skill's description by filling a localized template with its parameters, their current
 * amounts, the bonus already gathered on its owner and the texts for its caps. The mod of each
 * parameter decides whether the factor or the current amount is shown. The gathered bonus is
 * summed over those skills on the card that share the given master ids.
 */
#include <algorithm>

#include "data/battle/battle_snapshot.h"
#include "data/battle/skill.h"
#include "data/tables/skill_rows.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Matched exactly, by text and not by kind, so both spellings of a mod need an entry. A mod that
// is absent, such as ENEMY_COUNT, is shown by its factor alone.
constexpr std::string_view kExtraInfoMods[] = {"CurrentHealth",
                                               "CURRENT_HEALTH",
                                               "LostHealth",
                                               "LOST_HEALTH",
                                               "MaxHealth",
                                               "MAX_HEALTH",
                                               "INIT_HEALTH",
                                               "CARD_ATTACK",
                                               "CARD_RECOVER",
                                               "USER_SHIELD",
                                               "DECK_COUNT",
                                               "USED_COUNT",
                                               "CARD_ORIGIN_ATTACK",
                                               "CARD_ORIGIN_RECOVER",
                                               "TOTAL_CARD_COUNT",
                                               "CLONED_CARD_COUNT_IN_DECK",
                                               "CLONED_CARD_COUNT_IN_USED"};

// The count effects keep their amount in the first parameter, the attack and recovery effects in
// the second. Other effects add nothing to the total.
double PersistentValue(const Skill& skill, const BattleSnapShot& battle) {
  switch (skill.CardMagic.kind()) {
    case CardEffect::IncreaseAtkCntPersist:
    case CardEffect::IncreaseAtkCntWhileNextAppear:
      return skill.GetParam1(battle);
    case CardEffect::IncreaseAtkPersist:
    case CardEffect::IncreaseRcvPersist:
    case CardEffect::IncreaseAtkWhileNextAppear:
    case CardEffect::IncreaseRcvWhileNextAppear:
      return skill.GetParam2(battle);
    default:
      return 0;
  }
}

}  // namespace

bool Skill::IsExtraInfoMod(std::string_view mod) {
  return std::ranges::find(kExtraInfoMods, mod) != std::end(kExtraInfoMods);
}

std::string Skill::GetDesc(const BattleSnapShot& battleStatus) const {
  if (Util::IsNullOrEmptyOrNone(Desc)) {
    return "";
  }
  SkillCapTexts caps;
  caps.Add(Param1, Param1ModMax);
  caps.Add(Param2, Param2ModMax);
  // A random skill is looked up by the ids of its sub-skills instead of its own.
  const std::vector<int> skillIDs = CardMagic == CardEffect::RandomSubSkill
                                        ? SkillRow(masterSkillID).SubSkillIDs
                                        : std::vector{masterSkillID};
  const std::string persist = GetPersistValueText(battleStatus, getOwner(battleStatus), skillIDs);

  // A value that grows with the battle is shown as it stands now, in place of its factor.
  const bool grows1 = IsExtraInfoMod(Param1Mod);
  const bool grows2 = IsExtraInfoMod(Param2Mod);
  // The template takes these by position, so their order is fixed. For each parameter one of its
  // two slots is blank: an uncapped 0.5 of CURRENT_HEALTH at 801 health leaves the first empty and
  // puts 400 in the third.
  const FormatArg args[] = {
      grows1 ? Value("") : Value(GetParam1(battleStatus, true)),
      grows2 ? Value("") : Value(GetParam2(battleStatus, true)),
      grows1 ? ToText(GetParam1(battleStatus)) : "",
      grows2 ? ToText(GetParam2(battleStatus)) : "",
      persist,
      caps.points,
      caps.percents,
  };
  return FormatList(ClientUtil::GetLocalSkillStr(Desc), args);
}

std::string Skill::GetPersistValueText(const BattleSnapShot& battleStatus,
                                       const CardInfoInBattle* card,
                                       std::span<const int> masterSkillIDs) {
  if (card == nullptr) {
    return "";
  }
  int total = 0;
  for (const auto& skill : card->skills.Snapshot()) {
    if (std::ranges::find(masterSkillIDs, skill->masterSkillID) != masterSkillIDs.end()) {
      // Each amount is rounded before it is added, halves going to the even number: two amounts of
      // 2.5 make 4, not 5.
      total += RoundHalfEvenToInt(PersistentValue(*skill, battleStatus));
    }
  }
  // Amounts that cancel out show nothing, just like no amounts at all. A total of 30 appears on a
  // new line as (+30).
  return total == 0 ? "" : fmt::format("\n({:+})", total);
}

}  // namespace orvalen
