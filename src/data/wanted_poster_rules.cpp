/*
 * Works out which wanted poster applies to a player and which of its reward steps can be paid.
 * Claims rest on NextTarget, which derives the next item count from the counts already paid, so
 * progress needs no other record of repeats.
 */
#include "data/wanted_poster_rules.h"

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "platform/core/lists.h"

namespace orvalen::WantedPosterRules {

const WantedPoster* Current(const UserInfo& user, DateTime now) {
  const std::optional<WantedPosterInfo>& poster = user.CurWantedPoster;
  const Table<WantedPoster>& rows = MasterTable::Instance().WantedPoster;
  // A poster still counts at the exact moment of its EndDate. Has comes before the lookup because
  // the table throws for an unknown ID.
  return poster && poster->EndDate >= now && rows.Has(poster->ID) ? &rows[poster->ID] : nullptr;
}

const WantedPoster* NextInTurn(int lastID) {
  const Table<WantedPoster>& rows = MasterTable::Instance().WantedPoster;
  const int count = static_cast<int>(rows.size());
  // The last step comes back to the starting row, so a sole enabled poster follows itself. An
  // empty table skips the loop, and with it the division by zero.
  for (int step = 1; step <= count; ++step) {
    // With 4 rows and lastID 3, the first step gives 0. Adding count again keeps a negative lastID
    // in range.
    const int id = ((lastID + step) % count + count) % count;
    if (rows[id].Enabled) {
      return &rows[id];
    }
  }
  return nullptr;
}

bool IsOneTime(const WantedPosterReward& step) {
  return step.RepeatCount < 1;
}

int NextTarget(const WantedPosterReward& step, const std::vector<int>& rewarded) {
  int target = step.Count;
  // With Count 10, RepeatCount 5 and 10 and 15 paid, the target is 20. One-time steps must not
  // enter the loop: a repeat of 0 would never move the target.
  while (!IsOneTime(step) && Contains(rewarded, target)) {
    target += step.RepeatCount;
  }
  return target;
}

bool IsClaimed(const WantedPosterReward& step, const WantedPosterInfo& progress) {
  return IsOneTime(step) && Contains(progress.RewardedCount, step.Count);
}

bool CanClaim(const WantedPosterReward& step, const WantedPosterInfo& progress) {
  const int target = NextTarget(step, progress.RewardedCount);
  // The second test matters for one-time steps, whose target stays the same after payment.
  return progress.ItemCount >= target && !Contains(progress.RewardedCount, target);
}

const WantedPosterReward* FirstClaimable(const WantedPoster& poster,
                                         const WantedPosterInfo& progress) {
  for (const WantedPosterReward& step : poster.RewardsInfo) {
    if (CanClaim(step, progress)) {
      return &step;
    }
  }
  return nullptr;
}

int DropItemType(const WantedPoster& poster) {
  for (const MaterMonsterDropInfo& drop : poster.MonsterDropInfo) {
    if (drop.RewardType == "WantedPosterDropItem") {
      return drop.Extra;
    }
  }
  return -1;
}

}  // namespace orvalen::WantedPosterRules
