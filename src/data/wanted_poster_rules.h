#pragma once

#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

struct UserInfo;
struct WantedPoster;
struct WantedPosterInfo;
struct WantedPosterReward;

// What a wanted poster's steps ask for and which can be claimed. The poster page, its badge and the
// server all ask here.
namespace WantedPosterRules {

// The design row of the player's poster, or null when there is none or it has ended.
const WantedPoster* Current(const UserInfo& user, DateTime now);
// The poster that follows `lastID` in turn among the enabled ones, or null when none is enabled.
const WantedPoster* NextInTurn(int lastID);
// The item count that the step pays at next: its own count for a one-time step; for a repeating
// step, that count raised by its repeat past every count already paid.
int NextTarget(const WantedPosterReward& step, const std::vector<int>& rewarded);
bool IsOneTime(const WantedPosterReward& step);
// A one-time step that has been paid.
bool IsClaimed(const WantedPosterReward& step, const WantedPosterInfo& progress);
bool CanClaim(const WantedPosterReward& step, const WantedPosterInfo& progress);
// The first step that can be claimed now, or null.
const WantedPosterReward* FirstClaimable(const WantedPoster& poster,
                                         const WantedPosterInfo& progress);
// The kind of item that the poster's battles drop, or -1.
int DropItemType(const WantedPoster& poster);

}  // namespace WantedPosterRules
}  // namespace orvalen
