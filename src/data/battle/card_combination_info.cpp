#include "data/battle/card_combination_info.h"

#include "data/game_context.h"
#include "foundations/core/localization.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(CardCombinationInfo, FIELD(jobCategory), FIELD(job), FIELD(Type), FIELD(ValueToMul),
        FIELD(ValueToAdd), FIELD(title), FIELD(Tier));

CardCombinationInfo::CardCombinationInfo(const MasterCardCombination& row)
    : Type(row.type()), ValueToMul(row.Value), title(row.Title()) {}

std::string CardCombinationInfo::GetTitle() const {
  const std::string text = ClientUtil::GetLocalStr(title);
  if (Tier < 1) {
    return text;
  }
  const std::string color = GameContext::Current().GetTierColorHTML(Tier);
  return "[" + color.substr(0, 6) + "]" + text + "[-]";
}

bool CardCombinationInfo::IsNamed(std::string_view name) const {
  return name == EnumName(Type) || name == EnumName(jobCategory) || name == EnumName(job);
}

double CombinedMultiplier(std::span<const CardCombinationInfo> combinations) {
  double multiplier = 1;
  for (const CardCombinationInfo& combination : combinations) {
    multiplier *= combination.ValueToMul;
  }
  for (const CardCombinationInfo& combination : combinations) {
    multiplier += combination.ValueToAdd;
  }
  return RoundHalfAway(multiplier * 100) / 100;
}

}  // namespace orvalen
