/*
 * Keeps one list of blocked tags for all blockers of a world, and switches each blocker's target
 * by it. Apply stores a changed list and signals it; every listening blocker then runs
 * UpdateBlocking, which first sets the target by its tag and then calls the bound checks. The
 * checks can only turn the target off, so they depend on that first step to turn it on again.
 */
#include "app/ui/content_blocker.h"

#include <algorithm>
#include <set>

#include "app/hub/game_manager.h"
#include "data/operator_rules.h"
#include "data/packages.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {
namespace {

constexpr int kSpecialPricePackages = 2;

// A step without rows counts as taken, since all_of is true for an empty range. So pack 1 needs
// nothing before it as long as the table has no row of step 0.
bool HasTakenWholeStep(int step) {
  return std::ranges::all_of(
      MasterTable::Instance().MasterLvUPPackageReward, [step](const MasterLvUPPackageReward& row) {
        return row.Step != step || Contains(Hub().user.LevelUpPackRewardRecord, row.ID);
      });
}

}  // namespace

COMPONENT(ContentBlocker, FIELD(UITag), FIELD(target), OPTIONAL(blocked), FIELD(hideWhenBlocking),
          FIELD(additionalCondition), OPTIONAL(refreshGrid), HANDLER(UpdateBlocking),
          HANDLER(CheckLevelupPack1), HANDLER(CheckLevelupPack2), HANDLER(CheckLevelupPack3),
          HANDLER(CheckSpecialPriceProduct), HANDLER(CheckNewUserPresent),
          HANDLER(CheckWantedPoster), HANDLER(CheckNotice));

void ContentBlocker::Apply(const std::vector<std::string>& tags) {
  // Compared as sets, so order and repeats do not matter: "a, b, a" after "b, a" signals nothing.
  if (std::set(tags.begin(), tags.end()) !=
      std::set(blockContents->begin(), blockContents->end())) {
    *blockContents = tags;
    // The list must be stored by now, because the listeners read it during this call.
    RadioStation::BlockedContentsUpdated();
  }
}

bool ContentBlocker::CheckBlocking(std::string_view tag) {
  return IsTagBlocked(*blockContents, tag);
}

void ContentBlocker::OnWake() {
  button = target->Get<Button>();
  // A target without a Button can only be hidden. This also guarantees that `button` is set
  // wherever hideWhenBlocking is false, as SetEnabled and GetEnabled rely on.
  hideWhenBlocking = hideWhenBlocking || !button;
  // Listening only while enabled would not do: a blocker that hides its own node could not hear
  // that it is unblocked.
  ListenUntilDestroyed(RadioStation::OnBlockedContentsUpdated, &ContentBlocker::UpdateBlocking);
  if (!additionalCondition.IsEmpty()) {
    ListenUntilDestroyed(RadioStation::OnUserDataUpdated, &ContentBlocker::UpdateBlocking);
    ListenUntilDestroyed(RadioStation::OnAdminDataUpdated, &ContentBlocker::UpdateBlocking);
  }
}

void ContentBlocker::UpdateBlocking() {
  // This undoes what the checks did last time, so it has to stay ahead of them.
  SetEnabled(!CheckBlocking(UITag));
  additionalCondition.Call();
  if (refreshGrid) {
    refreshGrid->Reposition();
  }
}

void ContentBlocker::SetEnabled(bool available) {
  if (blocked) {
    blocked->SetActive(!available);
  }
  if (hideWhenBlocking) {
    target->SetActive(available);
  } else {
    button->SetEnabled(available);
  }
}

bool ContentBlocker::GetEnabled() const {
  return hideWhenBlocking ? target->IsActiveSelf() : button->IsEnabled();
}

void ContentBlocker::DisableIf(bool condition) {
  if (condition && GetEnabled()) {
    SetEnabled(false);
  }
}

void ContentBlocker::CheckLevelupPack(int step) {
  // Pack 2, for example, stays on only when every reward of step 1 is taken and some reward of
  // step 2 is not. In the review zone the earlier step is not asked for, but a finished pack is
  // still turned off.
  DisableIf((!Hub().ReviewZone && !HasTakenWholeStep(step - 1)) || HasTakenWholeStep(step));
}

void ContentBlocker::CheckSpecialPriceProduct() {
  const UserInfo& user = Hub().user;
  // With no such package on sale all_of is true as well, so the target goes off.
  DisableIf(std::ranges::all_of(PackagesOnSale(kSpecialPricePackages, user),
                                [&](const MasterPackageItem* package) {
                                  return Contains(user.PackagePurchaseHistory, package->ShopItemID);
                                }));
}

void ContentBlocker::CheckNewUserPresent() {
  const int day = Hub().user.NewUserPresentDay;
  // Days count from 1: with 7 rows, days 1 to 7 pass, while 0 and 8 turn the target off.
  DisableIf(day < 1 || day > MasterTable::Instance().NewUserPresent.size());
}

void ContentBlocker::CheckWantedPoster() {
  const std::optional<WantedPosterInfo>& poster = Hub().user.CurWantedPoster;
  DisableIf(!poster || poster->EndDate <= Util::GetServerTime());
}

void ContentBlocker::CheckNotice() {
  DisableIf(Hub().GetFullScreenNotice().empty());
}

}  // namespace orvalen
