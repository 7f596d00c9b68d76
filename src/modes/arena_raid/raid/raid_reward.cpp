/*
 * Plays the reward popup of a claimed raid as one chain of routines: first the outcome and rank,
 * then a line for each reward, then the close button. WaitForReward is raised before the chain
 * starts and lowered at its end, and the close routine registered with the popup controller waits
 * on it.
 */
#include "modes/arena_raid/raid/raid_reward.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {

COMPONENT(RaidReward, FIELD(victory), FIELD(defeat), FIELD(clearInfo), FIELD(newRecordEff),
          FIELD(btnClose), FIELD(rank), FIELD(userNameLv), FIELD(soundComplete),
          FIELD(rewardTableGrid), FIELD(scrollView), FIELD(rewardBar), FIELD(pc));

namespace {

constexpr float kStateWait = 0.3f;
constexpr float kBeforeLines = 0.7f;
constexpr float kFirstLineWait = 0.5f;
constexpr float kQuicker = 0.9f;

}  // namespace

void RaidReward::OnWake() {
  // The bar in the scene serves only as the template that ShowRewards clones, so it stays hidden
  // itself.
  rewardBar->SetActive(false);
}

void RaidReward::OnEnabled() {
  pc->RegisterCloseRoutine(this, &RaidReward::WaitToClose);
}

void RaidReward::OnDisabled() {
  pc->UnregisterCloseRoutine(this);
}

Routine RaidReward::WaitToClose() {
  co_await Until([this] { return !WaitForReward; });
}

void RaidReward::Apply(bool win, Dict& data) {
  const UserInfo& user = Hub().user;
  userNameLv->SetText(Format(ClientUtil::GetLocalStr("CODE_LV"), user.Level) + "   " +
                      user.GetNickname());
  for (const Ref<Node>& hidden : {victory, defeat, clearInfo, newRecordEff, btnClose}) {
    hidden->SetActive(false);
  }
  node().SetActive(true);
  WaitForReward = true;
  const int myRank = data["Rank"].ToInt();
  // A reply whose Rewards is not a list gives an empty one, and the popup then goes straight on to
  // its close button. The list is taken before the key is removed from the caller's reply.
  List rewards = data["Rewards"].IsList() ? data["Rewards"].AsList() : List();
  data.Remove("Rewards");
  StartRoutine(Display(win, myRank, std::move(rewards)));
}

Routine RaidReward::Display(bool win, int myRank, List rewards) {
  co_await ShowState(win, myRank);
  co_await ShowRewards(std::move(rewards));
  btnClose->SetActive(true);
  WaitForReward = false;
}

Routine RaidReward::ShowState(bool win, int myRank) {
  co_await Seconds(kStateWait);
  victory->SetActive(win);
  defeat->SetActive(!win);
  clearInfo->SetActive(true);
  // Ranks start at 1, so 0 or less is shown as a dash. The label is visible only after a win.
  rank->SetText(myRank < 1 ? "-" : ToText(myRank));
  rank->SetActive(win);
  newRecordEff->SetActive(win);
  co_await Seconds(kStateWait);
}

Routine RaidReward::ShowRewards(List rewards) {
  co_await Seconds(kBeforeLines);
  // The delay is used before and after each line and then shrinks by a tenth: the first line takes
  // 2 x 0.5 = 1 s, the second 0.9 s, the third 0.81 s. However long the list, the waits add up to
  // less than 10 s.
  float delay = kFirstLineWait;
  for (const Value& reward : rewards) {
    co_await Seconds(delay);
    const Ref<RewardBar> line = Instantiate(rewardBar, rewardTableGrid);
    line->SetActive(true);
    line->Apply(reward.AsDict(), 1);
    if (const Value* tier = reward.AsDict().Find("RaidBoxTier")) {
      // A tier that does not parse as a number falls back to 0.
      line->ShowRewardBox(TryParseInt(tier->ToString()).value_or(0));
    }
    PlaySound(soundComplete);
    rewardTableGrid->Reposition();
    scrollView->ScrollTo(line->node());
    co_await Seconds(delay);
    delay *= kQuicker;
  }
  // Added after the loop so that the spacer follows the last reward line.
  ScrollViewBottomArea::Add(rewardTableGrid, scrollView, 0);
  rewardTableGrid->Reposition();
}

}  // namespace orvalen
