/*
 * Builds the text shown for runes, rune sets and their abilities. RuneAbility::GetDesc words one
 * ability, and Describe joins these line by line for both a single rune and a set. The optional
 * user decides whether level-based values appear as numbers for that player or with their modifier
 * in words. Tier names depend on the colours held by the current GameContext.
 */
#include "data/tables/rune_rows.h"

#include "data/game_context.h"
#include "data/player/user_info.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(RuneAbility, FIELD(Target), FIELD(Magic), FIELD(ActivateTiming), FIELD(Param1),
        FIELD(Param2), FIELD(Param1Mod), FIELD(Param2Mod), FIELD(ExtraParam), FIELD(ShowIcon));

REFLECT(MasterRune, BASE(MasterData), FIELD(SellPrice), FIELD(Tier), FIELD(ReqLv), FIELD(Type),
        FIELD(Ability), FIELD(Color));

REFLECT(MasterRuneCombination, BASE(MasterData), FIELD(Ability), FIELD(Combination),
        FIELD(TypeCombination), FIELD(RuneBoardParticle), FIELD(RuneBoardActParticle),
        FIELD(Additional), FIELD(Tier));

namespace {

using ClientUtil::GetLocalStr;

std::string Describe(const std::vector<RuneAbility>& abilities, const UserInfo* user) {
  std::vector<std::string> lines;
  for (const RuneAbility& ability : abilities) {
    lines.push_back(ability.GetDesc(user));
  }
  return Join(lines, "\n");
}

// Filters without a localized word are skipped. Each word keeps a trailing space, so the format
// text can follow on directly.
std::string TargetsText(std::string_view targets) {
  std::string text;
  for (const std::string& target : Split(targets, ',')) {
    const std::string word = GetLocalStr("SCNDT_" + target, true);
    if (!word.empty()) {
      text += word + " ";
    }
  }
  return text;
}

}  // namespace

std::string RuneAbility::GetDesc(const UserInfo* user) const {
  if (Magic == "Dummy") {
    return "";
  }
  // An ability with an activation timing uses its own set of texts.
  const std::string prefix = Util::IsNullOrEmptyOrNone(ActivateTiming) ? "SKTP_" : "SKTP_ACT_";
  const std::string format = GetLocalStr(prefix + Magic);
  const std::string targets = TargetsText(Target);
  const std::string timing = GetLocalStr(ActivateTiming);
  const std::string extra = GetLocalStr(ExtraParam);
  // Only a level-based modifier takes this branch. At level 7 a Param1 of 1.5 becomes 10.5 and is
  // cut to 10; a value without the modifier is not multiplied, but is cut as well.
  if (user && (Param1Mod == kPerUserLevel || Param2Mod == kPerUserLevel)) {
    const auto forPlayer = [user](double value, std::string_view mod) {
      return TruncateToInt(mod == kPerUserLevel ? value * user->Level : value);
    };
    // The two empty strings hold the places of the modifier texts, so timing and extra keep the
    // same positions in both calls.
    return Format(format, targets, forPlayer(Param1, Param1Mod), forPlayer(Param2, Param2Mod), "",
                  "", timing, extra);
  }
  return Format(format, targets, Param1, Param2, GetLocalStr(Param1Mod), GetLocalStr(Param2Mod),
                timing, extra);
}

std::string MasterRune::GetName() const {
  return WithTierColor(MasterData::GetName(), Tier);
}

std::string MasterRune::GetDesc() const {
  return Describe(Ability, nullptr);
}

std::string MasterRune::GetTierString() const {
  // A tier at or above the number of colours has no name. std::ssize is signed, which keeps the
  // comparison with an int Tier signed too.
  const bool hasColor = Tier < std::ssize(GameContext::Current().TierColors());
  return hasColor ? GetLocalStr(fmt::format("CARD_TIER_{}", Tier)) : "";
}

std::string MasterRune::GetTooltip() const {
  const std::string title =
      fmt::format("{} - {} ({})", GetLocalStr("LABEL_RUNE"), GetName(), GetTierString());
  // GetName colours only the name; this colours the label and tier along with it.
  return Join({WithTierColor(title, Tier), Format(GetLocalStr("RUNE_REQ_LV"), ReqLv),
               GetLocalStr(fmt::format("RUNE_TYPE_{}", Type)), GetDesc()},
              "\n");
}

std::string MasterRuneCombination::GetDesc(const UserInfo* user) const {
  return Describe(Ability, user);
}

}  // namespace orvalen
