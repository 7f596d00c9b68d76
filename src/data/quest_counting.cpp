/*
 * Tells how far a quest has come in two ways. Kinds named in the table of measures are computed
 * afresh from the player's record, while other kinds advance by events that Accepts matches
 * against the quest's conditions. An empty result from Measured tells the caller that the kind
 * belongs to the second group, whereas 0 is a real measurement.
 */
#include "data/quest_counting.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/lists.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen::QuestCounting {
namespace {

// One match is enough: "Fire, Water" accepts an event that gives "Water", with the spaces trimmed.
// An empty or "None" condition accepts every event, even one that gives nothing.
bool AcceptsAny(const std::string& wanted, const Conditions& given) {
  return Util::IsNullOrEmptyOrNone(wanted) ||
         std::ranges::any_of(Split(wanted, ','),
                             [&](const std::string& part) { return Contains(given, Trim(part)); });
}

bool IsOfCategory(const CardInfo& card, const MasterQuest& quest) {
  return EnumName(card.jobCatagory()) == quest.Condition1;
}

int SkillLevelOfDesign(const MasterQuest& quest, const UserInfo& user) {
  // Reads the first card of the design in the player's list; further copies are not compared.
  const auto found =
      std::ranges::find(user.allCards, ParseInt(quest.Condition1), &CardInfo::MasterCardID);
  if (found == user.allCards.end()) {
    return 0;
  }
  if (quest.Condition2 == "1") {
    return (*found)->SkillLevel1;
  }
  // Condition2 picks the skill slot, and anything but "1" or "2" measures 0.
  return quest.Condition2 == "2" ? (*found)->SkillLevel2 : 0;
}

int BestSkillLevelInCategory(const MasterQuest& quest, const UserInfo& user) {
  int best = 0;
  for (const auto& card : user.allCards) {
    if (IsOfCategory(*card, quest)) {
      best = std::max({best, card->SkillLevel1, card->SkillLevel2});
    }
  }
  return best;
}

int CardsOwned(const MasterQuest& quest, const UserInfo& user) {
  // "Monster" is not compared as a job category: it is looked up on the card's character.
  return static_cast<int>(std::ranges::count_if(user.allCards, [&](const auto& card) {
    return quest.Condition1 == "Monster"
               ? MasterTable::Instance().Character[card->GetMasterCard().CharacterID].IsMonster
               : IsOfCategory(*card, quest);
  }));
}

int CardsAtLevel(const MasterQuest& quest, const UserInfo& user) {
  const int level = ParseInt(quest.Condition2);
  return static_cast<int>(std::ranges::count_if(user.allCards, [&](const auto& card) {
    return IsOfCategory(*card, quest) && card->Level >= level;
  }));
}

struct Measure {
  std::string_view checkType;
  int (*count)(const MasterQuest& quest, const UserInfo& user);
};
// A new measured kind needs just a row here. Each function takes both arguments, even if it
// ignores the quest, to fit the shared pointer type.
constexpr Measure kMeasures[] = {
    {"CardSkillLevel", SkillLevelOfDesign},
    {"CardSkillLevelByJobCategory", BestSkillLevelInCategory},
    {"CardCount", CardsOwned},
    {"CardLevel", CardsAtLevel},
    {"MaxHealth", [](const MasterQuest&, const UserInfo& user) { return user.hlth; }},
    {"CheckDungeonCleared",
     [](const MasterQuest& quest, const UserInfo& user) {
       return user.GetDungeonStarRecord(ParseInt(quest.Condition1)) > 0 ? 1 : 0;
     }},
};

}  // namespace

bool Accepts(const MasterQuest& quest, const Conditions& condition1, const Conditions& condition2) {
  if (quest.CheckType == "AtkMultiplier" || quest.CheckType == "Heal") {
    // These kinds compare a number, not a name: a condition of 2.5 counts an event of 3. Just the
    // event's first entry is read, and an event without one does not count.
    return !condition1.empty() && ParseDouble(condition1.front()) >= ParseDouble(quest.Condition1);
  }
  return AcceptsAny(quest.Condition1, condition1) && AcceptsAny(quest.Condition2, condition2);
}

std::optional<int> Measured(const MasterQuest& quest, const UserInfo& user) {
  const Measure* measure = std::ranges::find(kMeasures, quest.CheckType, &Measure::checkType);
  if (measure == std::end(kMeasures)) {
    return std::nullopt;
  }
  return measure->count(quest, user);
}

}  // namespace orvalen::QuestCounting
