// The card skills and rune abilities that are settled before a battle, so that the deck screens
// show the numbers that the battle will use.

#include <algorithm>
#include <iterator>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

template <StatType Stat>
void RaiseStat(CardInfo& card, const PreApplySkill& skill) {
  constexpr auto kIndex = static_cast<size_t>(Stat);
  card.cardStat.skillStat[kIndex] +=
      TruncateToInt(skill.Param1 + card.cardStat.baseStat[kIndex] * skill.Param2);
}

struct Effect {
  std::string_view magic;
  void (*apply)(CardInfo& card, const PreApplySkill& skill);
};

// Some effects have two spellings that do the same. CriticalRatio sets the ratio, while
// CriticalDamage adds to that same field, so a CriticalRatio applied later drops what was added
// before it.
constexpr Effect kEffects[] = {
    {"IncreaseStatAtk", RaiseStat<StatType::Atk>},
    {"IncreaseAtk", RaiseStat<StatType::Atk>},
    {"IncreaseStatRcv", RaiseStat<StatType::Rcv>},
    {"IncreaseRcv", RaiseStat<StatType::Rcv>},
    {"IncreaseStatHth", RaiseStat<StatType::Hth>},
    {"IncreaseHth", RaiseStat<StatType::Hth>},
    {"CriticalRatio", [](auto& card, auto& skill) { card.CriticalRatio = skill.Param1; }},
    {"CriticalDamage", [](auto& card, auto& skill) { card.CriticalRatio += skill.Param1; }},
    {"CriticalChance", [](auto& card, auto& skill) { card.CriticalChance += skill.Param1; }},
    {"Leech", [](auto& card, auto& skill) { card.BaseLeech += skill.Param1; }},
    {"NeverHandCard", [](auto& card, auto&) { card.OkayToBeInHand = false; }},
    {"GiveSkill",
     [](auto& card, auto& skill) {
       card.extraSkill.push_back({TruncateToInt(skill.Param1), TruncateToInt(skill.Param2)});
     }},
};

// Words outside the fixed groups are compared with the card's job, so one that names no job
// matches no card. The comparison is case-sensitive.
bool PassesFilter(const CardInfo& card, std::string_view filter) {
  if (filter == "All") {
    return true;
  }
  if (filter == "Fire" || filter == "Water" || filter == "Earth") {
    return filter == EnumName(card.atb);
  }
  if (filter == "Tier0" || filter == "Tier1" || filter == "Tier2" || filter == "Tier3") {
    return card.tier() == filter.back() - '0';
  }
  if (filter == "Sword" || filter == "Magic" || filter == "Faith") {
    return filter == EnumName(card.jobCatagory());
  }
  return filter == EnumName(card.job);
}

OwnedCards CardsOfDesign(const OwnedCards& cards, double masterCardID) {
  OwnedCards found;
  std::ranges::copy_if(cards, std::back_inserter(found), [&](const auto& card) {
    return card->MasterCardID == TruncateToInt(masterCardID);
  });
  return found;
}

// Only starting cards are asked, so the condition "StartingCard" holds like any other.
bool ActsBeforeBattle(const MasterSkill& skill, const OwnedCards& startingCards) {
  if (skill.ActivateTiming != Timing::BeforeBattleStart) {
    return false;
  }
  const auto isMissing = [&](double masterCardID) {
    return CardsOfDesign(startingCards, masterCardID).empty();
  };
  // Each listed design needs at least one starting card; an empty list passes, and any other
  // condition is not tested here.
  return skill.ActivateCondition != SkillCondition::ExistCardsInBattle ||
         std::ranges::none_of(skill.ActivateConditionParams, isMissing);
}

// For "ActivateConditionParams" the targets are all starting cards of each listed design, in the
// order of the parameters; a rule that is neither this nor Me is read as a filter.
OwnedCards TargetsOf(const MasterSkill& skill, const std::shared_ptr<CardInfo>& owner,
                     const OwnedCards& startingCards) {
  if (skill.CardTarget == CardTargetRule::Me) {
    return {owner};
  }
  if (skill.CardTarget != "ActivateConditionParams") {
    return UserInfo::GetTargetCardList(skill.CardTarget.text(), startingCards);
  }
  OwnedCards targets;
  for (const double masterCardID : skill.ActivateConditionParams) {
    std::ranges::move(CardsOfDesign(startingCards, masterCardID), std::back_inserter(targets));
  }
  return targets;
}

}  // namespace

// A combination's abilities come first. Unless it is marked Additional, they replace those of the
// single runes; one without abilities counts as no combination, and the runes act on their own.
std::vector<PreApplySkill> UserInfo::GetPreApplySkillFromRune(const RunePage& runes,
                                                              const OwnedCards& cards) const {
  std::vector<PreApplySkill> skills;
  const auto addAbilitiesOf = [&](const auto& row) {
    for (const RuneAbility& ability : row.Ability) {
      skills.emplace_back(ability, *this, row).targetCards =
          GetTargetCardList(ability.Target, cards);
    }
  };
  const MasterRuneCombination* set = GetRuneCombination(runes);
  if (set && !set->Ability.empty()) {
    addAbilitiesOf(*set);
    if (!set->Additional) {
      return skills;
    }
  }
  for (const auto& rune : runes) {
    if (rune) {
      addAbilitiesOf(rune->GetMasterRune());
    }
  }
  return skills;
}

std::vector<PreApplySkill> UserInfo::GetPreApplySkills(const OwnedCards& startingCards) {
  std::vector<PreApplySkill> skills;
  for (const auto& card : startingCards) {
    const std::vector<const MasterSkill*> rows = card->GetMasterSkills(false);
    for (int index = 0; index < std::ssize(rows); ++index) {
      const MasterSkill& row = *rows[index];
      // The same index must serve both the row and its level, so rows cannot be filtered out
      // before this loop.
      const int level = card->GetSkillLevel(index);
      if (level >= 1 && ActsBeforeBattle(row, startingCards)) {
        skills.emplace_back(row, level).targetCards = TargetsOf(row, card, startingCards);
      }
    }
  }
  return skills;
}

OwnedCards UserInfo::GetTargetCardList(std::string_view condition,
                                       const OwnedCards& startingCards) {
  OwnedCards targets = startingCards;
  // Each filter narrows what the last one left, so "Fire,Knight" keeps Fire knights and
  // "Fire,Water" keeps nothing. Only the list is a copy; its entries still point at the caller's
  // cards.
  for (const std::string& filter : Split(condition, ',')) {
    std::erase_if(targets, [&](const auto& card) { return !PassesFilter(*card, filter); });
  }
  return targets;
}

// Needed before skills are applied again, since stat and cost bonuses add to what is there and a
// second pass would double them. Copies of the record share the cards, so clearing through one
// shows in the others.
void UserInfo::ClearPreApplySkills() {
  for (const auto& card : allCards) {
    card->cardStat.skillStat.fill(0);
    card->CriticalRatio = CardInfo::kDefaultCriticalRatio;
    card->CriticalChance = 0;
    card->BaseLeech = 0;
    card->extraSkill.clear();
  }
  extraCost = 0;
  preApplySkills.clear();
}

// A skill marked UserSkill acts on the player, where MaxCost is the one effect handled and others
// are passed over. It raises extraCost, which GetTotalCost adds to TotalCost.
void UserInfo::ApplyPreApplySkills(const std::vector<PreApplySkill>& skills) {
  for (const PreApplySkill& skill : skills) {
    if (!skill.UserSkill) {
      ApplyPreApplySkillToCard(skill);
    } else if (skill.Magic == "MaxCost") {
      extraCost += TruncateToInt(skill.Param1);
    }
  }
}

void UserInfo::ApplyPreApplySkillToCard(const PreApplySkill& skill) {
  const auto effect = std::ranges::find(kEffects, skill.Magic, &Effect::magic);
  // A magic that the table lacks is ignored here and leaves its target cards as they are.
  if (effect == std::end(kEffects)) {
    return;
  }
  for (const auto& card : skill.targetCards) {
    effect->apply(*card, skill);
  }
}

}  // namespace orvalen
