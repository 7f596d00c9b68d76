/*
 * Completes a card from its design row and its own progress, and answers for its stats, cost,
 * skills and experience. Init computes from MasterCardID, Grade, Level, Plus and the skill levels,
 * so these must be set first and a later change to them needs another Init; before the first one
 * the stats read 0. It fills cardStat, then settles element, job and slot in steps that may each
 * override the last: the design, learnt wild skills, and the player's deck.
 */
#include "data/player/card_info.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/battle/card_info_in_battle.h"
#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(CardInfo::ExtraSkill, FIELD(skillID), FIELD(skillLevel));

REFLECT(CardStat, FIELD(init), FIELD(baseStat), FIELD(plusStat), FIELD(teamBonusStat),
        FIELD(skillStat));

REFLECT(CardStatSimple, FIELD(stats));

REFLECT(CardInfo, FIELD(MasterCardID), FIELD(ID), FIELD(objectId), FIELD(cardStat),
        FIELD(IsMockCard), FIELD(OkayToBeInHand), FIELD(Exp), FIELD(CurrentExp), FIELD(Level),
        FIELD(Grade), FIELD(SkillLevel1), FIELD(SkillLevel2), FIELD(createdAt),
        FIELD(CriticalRatio), FIELD(CriticalChance), FIELD(BaseLeech), FIELD(extraSkill),
        FIELD(Plus), FIELD(PieceCount), FIELD(atb), FIELD(job), FIELD(cardIndex));

namespace {

constexpr int kHeroTier = 2;
constexpr int kLegendTier = 3;
constexpr int kLargestCostReduction = 5;

double ByTier(const std::vector<double>& values, int tier, double fallback) {
  return tier >= 0 && tier < std::ssize(values) ? values[tier] : fallback;
}

bool IsWildMagic(const Keyword<CardEffect>& magic) {
  return magic == CardEffect::WildJob || magic == CardEffect::WildAtb ||
         magic == CardEffect::WildCard;
}

void ApplyWildSkills(CardInfo& card) {
  // The learnt ones of the first two designed skills, as GetMasterSkills(true) lists them.
  const auto designed = card.GetMasterCard().GetSkills();
  const std::array<bool, 2> learnt{card.SkillLevel1 > 0, card.SkillLevel2 > 0};
  for (size_t i = 0; i < learnt.size(); ++i) {
    if (!learnt[i]) {
      continue;
    }
    const MasterSkill* skill = designed[i];
    if (skill->CardMagic == CardEffect::WildJob || skill->CardMagic == CardEffect::WildCard) {
      card.job = Job::Wild;
    }
    if (skill->CardMagic == CardEffect::WildAtb || skill->CardMagic == CardEffect::WildCard) {
      card.atb = CardAttribute::Wild;
    }
  }
}

// Runs last in Init, so a wild card in the deck gives up Wild for the element and job of its slot;
// a card outside the deck is left as it was.
void TakeDeckSlot(CardInfo& card, const std::vector<int>& deck) {
  const auto place = std::ranges::find(deck, card.ID);
  if (place != deck.end()) {
    card.cardIndex = static_cast<int>(place - deck.begin());
    card.atb = SlotElement(card.cardIndex);
    card.job = SlotJob(card.cardIndex);
  }
}

}  // namespace

int CardStat::GetTotalStat(int stat) const {
  return init ? GetTotalStatWithoutSkillStat(stat) + skillStat.at(stat) : 0;
}

int CardStat::GetTotalStatWithoutSkillStat(int stat) const {
  if (!init) {
    return 0;
  }
  const int base = baseStat.at(stat);
  // The team bonus is held between 0 and the base: base 100, plus 20 and a bonus of 150 give 100 +
  // 20 + 100 = 220.
  return base + plusStat[stat] + std::max(0, std::min(base, teamBonusStat[stat]));
}

std::shared_ptr<CardInfo> CardInfo::GetEmpty() {
  return std::make_shared<CardInfo>();
}

std::shared_ptr<CardInfo> CardInfo::CreateMockCardInfo(int cardID, int masterCardID, int level,
                                                       int grade, bool maxSkill) {
  const std::shared_ptr<CardInfo> card = GetEmpty();
  card->IsMockCard = true;
  card->MasterCardID = masterCardID;
  card->ID = cardID;
  const MasterCard& design = card->GetMasterCard();
  // The grade comes before the level because maxLevel reads it, and before the skills, whose
  // required grades are compared with it.
  card->Grade = grade == -1 ? static_cast<int>(design.LvLimit.size()) : grade;
  card->Level = level == -1 ? card->maxLevel() : level;

  const auto skillLevel = [&](int index) {
    // With a MaxLv of 5, a required grade of 3 and a base level of 1, maxSkill gives 1 at grade 2
    // and 5 at grade 4.
    const bool mastered = maxSkill && card->Grade >= card->GetSkillReqGrade(index);
    const int least = index < std::ssize(design.BaseSkillLv) ? design.BaseSkillLv[index] : 0;
    return std::max(mastered ? design.GetSkills()[index]->MaxLv : 0, least);
  };
  card->SkillLevel1 = skillLevel(0);
  card->SkillLevel2 = skillLevel(1);
  card->Init(nullptr);
  return card;
}

// Until Init is called, the copy's element and job are the field defaults, Fire and Knight,
// whatever its design says.
std::shared_ptr<CardInfo> CardInfo::CreateMockCardInfo(const CardInfoInBattle& source) {
  const std::shared_ptr<CardInfo> card = GetEmpty();
  card->ID = source.ID;
  card->MasterCardID = source.MasterCardID;
  card->Grade = source.Grade;
  card->Plus = source.Plus;
  card->Level = source.Level;
  const auto& levels = source.SkillLevels.list();
  card->SkillLevel1 = levels.empty() ? 0 : levels[0];
  card->SkillLevel2 = levels.size() < 2 ? 0 : levels[1];
  return card;
}

void CardInfo::Init(const UserInfo* user) {
  cardStat.init = true;
  for (int stat = 0; stat < kStatCount; ++stat) {
    cardStat.baseStat[stat] = GetBaseStat(stat);
    cardStat.plusStat[stat] = GetPlusStat(stat);
    // Cleared so that a repeated Init does not keep an old team bonus; skillStat is left as it
    // stands.
    cardStat.teamBonusStat[stat] = 0;
  }
  atb = ParseEnum<CardAttribute>(GetMasterCard().Element);
  job = ParseEnum<Job>(GetMasterCard().Job);
  // Taken before the wild skills apply, so a card outside the deck keeps the slot of its designed
  // job and element.
  cardIndex = DeckSlot(job, atb);
  if (ID >= 0) {
    ApplyWildSkills(*this);
  }
  if (user && !user->CardSlotPresets.empty()) {
    TakeDeckSlot(*this, user->CurrentStartingCards());
  }
}

bool CardInfo::IsWildByNature() const {
  if (GetMasterCard().IsWildCard()) {
    return true;
  }
  // Asks the skills and not atb or job, since a deck slot may have replaced Wild in both.
  return ID >= 0 && std::ranges::any_of(GetMasterSkills(true), [](const MasterSkill* skill) {
           return IsWildMagic(skill->CardMagic);
         });
}

const MasterCard& CardInfo::GetMasterCard() const {
  return MasterTable::Instance().MasterCard[MasterCardID];
}

int CardInfo::tier() const {
  return GetMasterCard().Tier;
}

int CardInfo::maxLevel() const {
  return GetMasterCard().GetMaxLv(Grade);
}

JobCategory CardInfo::jobCatagory() const {
  // Integer division groups the plain jobs by category, while Sword to Faith stand for one whole
  // category each.
  const int number = static_cast<int>(job);
  if (job >= Job::Knight && job <= Job::Priest) {
    return static_cast<JobCategory>(number / kJobsPerCategory);
  }
  return job >= Job::Sword && job <= Job::Faith ? static_cast<JobCategory>(number - kJobCount)
                                                : JobCategory::Wild;
}

int CardInfo::GetStat(int statType) const {
  return statType >= 0 && statType < kStatCount ? cardStat.GetTotalStat(statType) : 0;
}

int CardInfo::GetBaseStatByLevel(int statType, int level) const {
  switch (static_cast<StatType>(statType)) {
    case StatType::Atk:
      return GetMasterCard().GetAttack(level, Grade);
    case StatType::Rcv:
      return GetMasterCard().GetRecover(level, Grade);
    case StatType::Hth:
      return GetMasterCard().GetHealth(level, Grade);
  }
  return 0;
}

int CardInfo::GetPlusStat(int statType) const {
  if (Plus < 1) {
    return 0;
  }
  const ConstValue& constants = MasterTable::Instance().Constants();
  const double steepness = ByTier(constants.PSLogBase, tier(), 2);
  const double offset = ByTier(constants.PSAddValue, tier(), 0);
  const double weight =
      RowEntry(GetMasterCard().PlusStat, statType, "MasterCard.PlusStat", MasterCardID);
  // The logarithm makes each further plus level worth less: with steepness 2, offset 0, a
  // multiplier of 10 and a weight of 1.5, Plus 5 gives 15 and Plus 50 gives 30.
  return FloorToInt(std::log10(offset + steepness * Plus) * constants.PSMultiplier * weight);
}

int CardInfo::GetOriginalCost() const {
  return GetMasterCard().Cost;
}

int CardInfo::GetMinusdCost() const {
  const ConstValue& constants = MasterTable::Instance().Constants();
  if (!constants.PlusToCost || (tier() != kHeroTier && tier() != kLegendTier)) {
    return 0;
  }
  const double ratio =
      tier() == kHeroTier ? constants.PlusToCostHeroRatio : constants.PlusToCostLegendRatio;
  // At a ratio of 0.5, Plus 7 takes off 3 and Plus 20 stops at 5; the result is negative because
  // GetCost adds it.
  return -std::min(kLargestCostReduction, FloorToInt(Plus * ratio));
}

// With checkLevel, a position in the result is not a skill index: if just the second skill is
// learnt, it stands at 0.
std::vector<const MasterSkill*> CardInfo::GetMasterSkills(bool checkLevel) const {
  const auto designed = GetMasterCard().GetSkills();
  std::vector<const MasterSkill*> skills;
  skills.reserve(2);
  if (!checkLevel || SkillLevel1 > 0) {
    skills.push_back(designed[0]);
  }
  if (!checkLevel || SkillLevel2 > 0) {
    skills.push_back(designed[1]);
  }
  return skills;
}

std::vector<int> CardInfo::GetMasterSkillIDs() const {
  const auto designed = GetMasterCard().GetSkills();
  std::vector<int> ids;
  ids.reserve(designed.size());
  for (const MasterSkill* skill : designed) {
    ids.push_back(skill->ID);
  }
  return ids;
}

int CardInfo::GetSkillLevel(int index) const {
  if (index != 0 && index != 1) {
    return 0;
  }
  return GetSkillLevel(index, GetMasterCard().GetSkills());
}

int CardInfo::GetSkillLevel(int index, std::span<const MasterSkill* const> designed) const {
  if (index != 0 && index != 1) {
    return 0;
  }
  return std::min(index == 0 ? SkillLevel1 : SkillLevel2, designed[index]->MaxLv);
}

int CardInfo::GetSkillLevel(const MasterSkill& skill) const {
  const std::vector<int> ids = GetMasterSkillIDs();
  // A skill that the card lacks yields the index past the end, which reads as level 0, as a third
  // skill does.
  return GetSkillLevel(static_cast<int>(std::ranges::find(ids, skill.ID) - ids.begin()));
}

int CardInfo::GetSkillReqGrade(int index) const {
  switch (index) {
    case 0:
      return GetMasterCard().Skill1ReqGrade;
    case 1:
      return GetMasterCard().Skill2ReqGrade;
    case 2:
      return GetMasterCard().Skill3ReqGrade;
    default:
      return 0;
  }
}

int CardInfo::GetMaxSkillLevelOnGrade(int index) const {
  const MasterSkill& skill = *GetMasterCard().GetSkills().at(index);
  // Each grade from the required one on allows one more level, up to MaxLv: with a requirement of
  // 3, grade 2 allows 0, grade 3 allows 1 and grade 5 allows 3.
  return skill.ID < 1 ? 0 : std::max(0, std::min(skill.MaxLv, Grade - GetSkillReqGrade(index) + 1));
}

double CardInfo::growthRatio() const {
  return GetMasterCard().GrowthRatio;
}

double CardInfo::growthBase() const {
  return GetMasterCard().GrowthBase;
}

// The constant that completes the square in GetAccExp's quadratic, so that GetLevelFromExp can
// solve it; growthRatio must not be 0. A ratio of 10 and a base of 20 give 50 / 20 = 2.5.
double CardInfo::growthCalcVal() const {
  return (growthRatio() + 2 * growthBase()) / (2 * growthRatio());
}

int CardInfo::GetAccExp(double level) const {
  return level < 1
             ? 0
             : TruncateToInt((level + 1) * level * growthRatio() * 0.5 + growthBase() * level);
}

int CardInfo::GetLevelFromExp(double exp) const {
  if (exp <= 0) {
    return 1;
  }
  const double c = growthCalcVal();
  // Inverts GetAccExp: with ratio 10 and base 20, level 1 is passed at 30 experience, where sqrt(6
  // + 6.25) - 2.5 = 1 gives level 2, while 29 still gives 1. The result is not capped at maxLevel.
  return TruncateToInt(std::sqrt(2 * exp / growthRatio() + c * c) - c) + 1;
}

std::string CardInfo::GetJobText() const {
  return ClientUtil::GetLocalStr(fmt::format("CODE_JOB{}", static_cast<int>(job) + 1));
}

std::string CardInfo::GetJobCategoryText() const {
  return ClientUtil::GetLocalStr(
      fmt::format("CODE_JOBCATEGORY{}", static_cast<int>(jobCatagory()) + 1));
}

std::string CardInfo::GetCharacterName() const {
  return GetMasterCard().GetName();
}

std::string CardInfo::GetColoredCharacterName(std::string_view name, int tier) {
  return WithTierColor(name, tier);
}

}  // namespace orvalen
