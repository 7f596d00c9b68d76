#pragma once

#include <span>
#include <string>
#include <utility>

#include "data/card_types.h"
#include "data/tables/skill_rows.h"
#include "platform/core/shared_text.h"

namespace orvalen {

using CombinationType = MasterCardCombination::CardCombinationType;

// One active combination of the field cards, or a multiplier buff shown as one.
struct CardCombinationInfo {
  CardCombinationInfo() = default;
  explicit CardCombinationInfo(const MasterCardCombination& row);

  void SetName(std::string_view name) { title = name; }
  std::string GetTitle() const;
  // Whether the name is that of the entry's kind, job category or job.
  bool IsNamed(std::string_view name) const;

  JobCategory jobCategory = JobCategory::Sword;
  Job job = Job::Knight;
  CombinationType Type = CombinationType::Double;
  double ValueToMul = 0;
  double ValueToAdd = 0;
  SharedText title;
  int Tier = 0;
};

// The product of the factors plus the addends, to two decimals.
double CombinedMultiplier(std::span<const CardCombinationInfo> combinations);

}  // namespace orvalen
