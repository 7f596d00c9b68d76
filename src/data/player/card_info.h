#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/card_types.h"
#include "platform/core/date_time.h"

namespace orvalen {

struct CardInfoInBattle;
struct MasterCard;
struct MasterSkill;
struct UserInfo;

// The parts that add up to an owned card's attack, recovery and health, each indexed by StatType.
struct CardStat {
  // 0 until the card is initialised. The team bonus counts up to the base stat.
  int GetTotalStat(int stat) const;
  int GetTotalStat(StatType stat) const { return GetTotalStat(static_cast<int>(stat)); }
  int GetTotalStatWithoutSkillStat(int stat) const;
  int GetTotalStatWithoutSkillStat(StatType stat) const {
    return GetTotalStatWithoutSkillStat(static_cast<int>(stat));
  }

  bool init = false;
  std::array<int, kStatCount> baseStat{};
  std::array<int, kStatCount> plusStat{};
  std::array<int, kStatCount> teamBonusStat{};
  std::array<int, kStatCount> skillStat{};
};

struct CardStatSimple {
  double GetStat(StatType stat) const { return stats.at(static_cast<size_t>(stat)); }

  std::array<double, kStatCount> stats{};
};

// One card of the player, or a mock of one (a friend's, a reward's, the card book's). Filled by
// field name from the server, then completed by Init.
struct CardInfo : ITallowindable {
  struct ExtraSkill {
    int skillID = 0;
    int skillLevel = 0;
  };

  static constexpr double kDefaultCriticalRatio = 2;
  // Cards shown that are none of the player's own carry one of these ids: the card book's, a
  // card never owned, which is drawn dark, and a card of pieces, the first of which is -10000,
  // the next -10001 and so on.
  static constexpr int kBookCardID = -4;
  // A card made on the device and owned by nobody, such as one that the player may make of gems.
  static constexpr int kCraftableID = -2;
  static constexpr int kNotOwnedID = -3;
  static constexpr int kFirstPieceCardID = -10000;
  static constexpr int kLastPieceCardID = -19999;
  bool IsPieceCard() const { return ID <= kFirstPieceCardID && ID >= kLastPieceCardID; }

  static std::shared_ptr<CardInfo> GetEmpty();
  // A level or grade of -1 is the highest.
  static std::shared_ptr<CardInfo> CreateMockCardInfo(int cardID, int masterCardID, int level,
                                                      int grade, bool maxSkill);
  // The result is not initialised.
  static std::shared_ptr<CardInfo> CreateMockCardInfo(const CardInfoInBattle& source);

  // Works out the stats, element, job and slot. In the deck of `user` (which may be null) a card
  // plays as the element and job of its slot.
  void Init(const UserInfo* user);
  void UpdateBasicInfo(const UserInfo* user) { Init(user); }

  const MasterCard& GetMasterCard() const;
  int tier() const;
  int maxLevel() const;
  JobCategory jobCatagory() const;
  CardAttribute GetAtb(const BattleSnapShot& /*battleStatus*/) const override { return atb; }
  Job GetJob() const override { return job; }
  JobCategory GetClass() const override { return jobCatagory(); }

  bool IsAtbWildCard() const { return atb == CardAttribute::Wild; }
  bool IsJobWildCard() const { return job >= Job::Sword && job <= Job::Wild; }
  bool IsJobCaregoryWild() const { return job > Job::Faith; }
  bool IsWildCard() const { return IsAtbWildCard() || job >= Job::Sword; }

  // Whether a deck may hold it there, wherever it stands now.
  bool FitsSlot(int slot) const;
  // Wild by its design or by one of its skills, so that it takes on the slot it stands in.
  bool IsWildByNature() const;

  int attack() const { return cardStat.GetTotalStat(StatType::Atk); }
  int recover() const { return cardStat.GetTotalStat(StatType::Rcv); }
  int health() const { return cardStat.GetTotalStat(StatType::Hth); }
  int GetStat(int statType) const;
  int GetBaseStat(int statType) const { return GetBaseStatByLevel(statType, Level); }
  int GetBaseStatByLevel(int statType, int level) const;
  int GetPlusStat(int statType) const;

  int GetOriginalCost() const;
  int GetCost() const { return GetOriginalCost() + GetMinusdCost(); }
  // What the plus level takes off the cost: 0 to -5.
  int GetMinusdCost() const;

  // The first two skills; with `checkLevel`, only those that have been learned.
  std::vector<const MasterSkill*> GetMasterSkills(bool checkLevel) const;
  std::vector<int> GetMasterSkillIDs() const;
  int GetSkillLevel(int index) const;
  int GetSkillLevel(const MasterSkill& skill) const;
  // GetSkillLevel(index) where the designed skills are already found, as MasterCard::GetSkills
  // lists them.
  int GetSkillLevel(int index, std::span<const MasterSkill* const> designed) const;
  int GetSkillReqGrade(int index) const;
  int GetMaxSkillLevelOnGrade(int index) const;
  bool IsSkillUpgradable(int index) const {
    return GetSkillLevel(index) < GetMaxSkillLevelOnGrade(index);
  }

  double growthRatio() const;
  double growthBase() const;
  double growthCalcVal() const;
  // The experience total at which the card passes `level`.
  int GetAccExp(double level) const;
  int GetReqExp(int level) const { return GetAccExp(level) - GetAccExp(level - 1); }
  int GetLevelFromExp(double exp) const;

  std::string GetJobText() const;
  std::string GetJobCategoryText() const;
  std::string GetCharacterName() const;
  static std::string GetColoredCharacterName(std::string_view name, int tier);

  int MasterCardID = 0;
  int ID = -2;  // 0 or more for an owned card, -1 for a friend's in battle, -3 for a preview.
  std::string objectId;
  CardStat cardStat;
  bool IsMockCard = false;
  bool OkayToBeInHand = true;
  int Exp = 0;
  int CurrentExp = 0;
  int Level = 0;
  int Grade = 0;
  int SkillLevel1 = 0;
  int SkillLevel2 = 0;
  DateTime createdAt;
  double CriticalRatio = kDefaultCriticalRatio;
  double CriticalChance = 0;
  double BaseLeech = 0;
  std::vector<ExtraSkill> extraSkill;
  int Plus = 0;
  int PieceCount = 0;
  CardAttribute atb = CardAttribute::Fire;
  Job job = Job::Knight;
  int cardIndex = 0;  // The deck slot.
};

// Owned cards are shared by identity between the collection, its maps and skill targets.
using OwnedCards = std::vector<std::shared_ptr<CardInfo>>;

}  // namespace orvalen
