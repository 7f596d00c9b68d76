/*
 * Checks a mastery page against the design table and the player's level and points, testing each
 * kind's chain of levels before the sum.
 */
#include <numeric>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

// Each level of a kind is bought from the one below it, whose row says when that may be.
bool ReachesLevel(const UserInfo& user, CombinationType type, int level) {
  // Level 3 needs rows 0, 1 and 2 to be upgradable at the player's level, while level 0 needs only
  // its own row.
  for (int below = 0; below < level; ++below) {
    const MasterCardCombination* row = MasterTable::Instance().GetCombinationSkill(type, below);
    if (row == nullptr || !row->Upgradable || row->ReqUserLevelToNextLevel > user.Level) {
      return false;
    }
  }
  return MasterTable::Instance().GetCombinationSkill(type, level) != nullptr;
}

}  // namespace

int UserInfo::MasteryPoints(const std::vector<int>& page) {
  return std::accumulate(page.begin(), page.end(), 0);
}

bool UserInfo::IsSoundMasteryPage(const std::vector<int>& page) const {
  // The size is settled first because the loop indexes the page by kind.
  if (page.size() != kMasteryKinds) {
    return false;
  }
  for (int kind = 0; kind < kMasteryKinds; ++kind) {
    if (page[kind] < 0 || !ReachesLevel(*this, static_cast<CombinationType>(kind), page[kind])) {
      return false;
    }
  }
  return MasteryPoints(page) <= GetTotalMasteryStat();
}

const std::vector<int>* UserInfo::CurrentMasteryPage() const {
  if (MasteryPageIndex < 0 || MasteryPageIndex >= std::ssize(MasteryPage)) {
    return nullptr;
  }
  // The pointer goes stale when MasteryPage is resized or replaced.
  return &MasteryPage[MasteryPageIndex];
}

}  // namespace orvalen
