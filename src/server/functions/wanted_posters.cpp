/*
 * Keeps a player's wanted poster going: hangs the next in turn, adds up the items that battles
 * yield for it and pays its reward steps. All of it works on the player's CurWantedPoster. Hanging
 * replaces that whole record, so the item count and the list of paid steps start over with each
 * poster.
 */
#include "server/functions/wanted_posters.h"

#include <algorithm>

#include "data/tables/master_table.h"
#include "data/wanted_poster_rules.h"

namespace orvalen {

int WantedPosters::Hang(Call& call) {
  if (const WantedPoster* current = WantedPosterRules::Current(call.user, call.now)) {
    return current->ID;
  }
  std::optional<WantedPosterInfo>& held = call.user.CurWantedPoster;
  // An ended poster is still in the record, so its ID tells where the turn goes on; -1 stands for
  // no poster so far.
  const WantedPoster* next = WantedPosterRules::NextInTurn(held ? held->ID : -1);
  if (!next) {
    return -1;
  }
  // A Day of 0 or less still gives one day.
  held = WantedPosterInfo{.ID = next->ID,
                          .BeginDate = call.now,
                          .EndDate = call.now + TimeSpan::FromDays(std::max(1, next->Day))};
  return next->ID;
}

void WantedPosters::CountDrops(Call& call, const BattleUser& side) {
  const WantedPoster* poster = WantedPosterRules::Current(call.user, call.now);
  if (!poster) {
    return;
  }
  const int kind = WantedPosterRules::DropItemType(*poster);
  for (const DroppedItem& item : side.takenItems) {
    if (item.Reward.RewardType == "WantedPosterDropItem" && item.Reward.Extra == kind) {
      // A negative value adds 0, so the count cannot fall.
      call.user.CurWantedPoster->ItemCount += std::max(0, item.Reward.RewardValue);
    }
  }
}

// A step is paid once; a repeating one once for each further stretch of items.
CLOUD_FUNCTION(ReqWantedPosterReward) {
  const WantedPoster* poster = WantedPosterRules::Current(call.user, call.now);
  Require(poster && poster->ID == call.Get<int>("ID"), "WANTED_POSTER_ENDED");
  const auto step =
      std::ranges::find(poster->RewardsInfo, call.Get<int>("Count"), &WantedPosterReward::Count);
  Require(step != poster->RewardsInfo.end());
  WantedPosterInfo& progress = *call.user.CurWantedPoster;
  Require(WantedPosterRules::CanClaim(*step, progress), "WANTED_POSTER_TOO_FEW");
  // Worked out before the push below, which changes the list that it is derived from.
  const int target = WantedPosterRules::NextTarget(*step, progress.RewardedCount);
  progress.RewardedCount.push_back(target);
  for (const GeneralReward& reward : step->Rewards) {
    call.Grant(reward, "REWARD_WANTED_POSTER");
  }
  call.SendPlayer();
  call.LogAction("WantedPosterReward", {{"ID", poster->ID}, {"Count", target}});
}

}  // namespace orvalen
