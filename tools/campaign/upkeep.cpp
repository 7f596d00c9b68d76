#include "campaign/upkeep.h"

namespace orvalen {
namespace {

constexpr Chore kChores[] = {
    {"TendQuests", TendQuests},
    {"TakeDailyPresents", TakeDailyPresents},
    {"ClaimMail", ClaimMail},
    {"ClaimRaidRewards", ClaimRaidRewards},
    {"ClimbTheLadder", ClimbTheLadder},
    {"ArrangeDeck", ArrangeDeck},
    {"EvolveReadyCards", EvolveReadyCards},
    {"FeedElixir", FeedElixir},
    // A card that the elixir took to its cap evolves at once.
    {"EvolveReadyCards", EvolveReadyCards},
    {"SpendMasteryPoints", SpendMasteryPoints},
    {"RaiseMasterSkills", RaiseMasterSkills},
    {"RaiseCardSkills", RaiseCardSkills},
    // What the diamonds that the bottle did not need can draw.
    {"DrawCards", DrawCards},
    {"OpenSuperBoxes", OpenSuperBoxes},
};

}  // namespace

std::span<const Chore> Chores() {
  return kChores;
}

int EnchantReserve(const UserInfo& user) {
  return 2 * user.currentEnchantSkill().Cost;
}

}  // namespace orvalen
