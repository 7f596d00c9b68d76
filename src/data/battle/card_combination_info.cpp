/*
 * Builds a combination entry from its design row, formats its title, matches it by name and folds
 * a list of entries into one multiplier. The row leaves ValueToAdd and Tier at 0, so a fresh entry
 * adds nothing and shows a plain title.
 */
#include "data/battle/card_combination_info.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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
  // Just the first six characters of the colour enter the tag: "FFAA00FF" becomes "FFAA00".
  return "[" + color.substr(0, 6) + "]" + text + "[-]";
}

namespace {

// Whether the name is the one that EnumName gives the value, without writing that out: the field's
// hands ask this of every buff that names one, several times an action.
template <class E>
bool Spells(std::string_view name, E value) {
  const auto number = static_cast<int64_t>(value);
  const std::vector<EnumTable::Member>& members = EnumTableOf<E>().members();
  const auto member = std::ranges::find(members, number, &EnumTable::Member::number);
  // A value without a member goes by its decimal digits, so an unlisted 250 matches "250".
  return member != members.end() ? name == member->name : name == std::to_string(number);
}

}  // namespace

bool CardCombinationInfo::IsNamed(std::string_view name) const {
  return Spells(name, Type) || Spells(name, jobCategory) || Spells(name, job);
}

double CombinedMultiplier(std::span<const CardCombinationInfo> combinations) {
  double multiplier = 1;
  for (const CardCombinationInfo& combination : combinations) {
    multiplier *= combination.ValueToMul;
  }
  // The addends wait for the whole product, so no factor scales them: factors 1.5 and 2 with one
  // addend of 0.25 give 3.25 in either order. An empty list gives 1.
  for (const CardCombinationInfo& combination : combinations) {
    multiplier += combination.ValueToAdd;
  }
  return RoundHalfAway(multiplier * 100) / 100;
}

}  // namespace orvalen
