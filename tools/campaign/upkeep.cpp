#include "campaign/upkeep.h"

namespace orvalen {
namespace {

constexpr Chore kChores[] = {
    {"ArrangeDeck", ArrangeDeck},
    {"EvolveReadyCards", EvolveReadyCards},
    {"FeedElixir", FeedElixir},
    // A card that the elixir took to its cap evolves at once.
    {"EvolveReadyCards", EvolveReadyCards},
    {"SpendMasteryPoints", SpendMasteryPoints},
    {"RaiseMasterSkills", RaiseMasterSkills},
    {"RaiseCardSkills", RaiseCardSkills},
};

}  // namespace

std::span<const Chore> Chores() {
  return kChores;
}

int EnchantReserve(const UserInfo& user) {
  return 2 * user.currentEnchantSkill().Cost;
}

}  // namespace orvalen
