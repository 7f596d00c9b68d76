/*
 * Shows one raid's participants in ranked order and leads the player from joining to claiming the
 * reward. The raid is found through selectedRaidObjectID, which must be set before the screen is
 * enabled. Rebuild replaces the rows each time the raid's information changes and restarts the
 * timer routine, which switches the buttons at the two dates of the raid: EndDate closes the
 * attacks, RealEndDate opens the claim. A successful claim marks the raid as taken, informs the
 * listeners and hands the reply to the reward popup.
 */
#include "modes/arena_raid/raid/raid_user_list.h"

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "backend/game_server.h"
#include "cards/deck/preset_slot_selector.h"
#include "data/raid_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/movers.h"
#include "foundations/widgets/scroll_grid.h"
#include "modes/arena_raid/raid/raid_bar.h"
#include "modes/arena_raid/raid/raid_reward.h"
#include "modes/arena_raid/raid/raid_select_card.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "social/account/account_info_bar.h"

namespace orvalen {

COMPONENT(RaidUserList, FIELD(raidInfoViewer), FIELD(raidRecordBarTemplate), FIELD(grid),
          FIELD(scrollView), FIELD(empty), FIELD(selectCardBtn), FIELD(takeRewardBtn),
          FIELD(replayBtn), FIELD(teken), FIELD(raidReward), FIELD(rewardTimer),
          FIELD(selectedFollower), HANDLER(ShowSelectFriend), HANDLER(ToggleReplayMode),
          HANDLER(TakeReward));

namespace {

using ClientUtil::GetLocalStr;

// Far outside the view, where the follower waits until something is selected.
const Vec3 kParked{0, 10000, 0};

void ShowSimpleGemPanel(bool show) {
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && menu->accountInfo) {
    menu->accountInfo->ShowSimpleGemPanel(show);
  }
}

}  // namespace

void RaidUserList::OnWake() {
  raidRecordBarTemplate->SetActive(false);
  empty->SetActive(false);
  ShowSimpleGemPanel(false);
  selectedFollower->node().SetLocalPosition(kParked);
}

void RaidUserList::OnDestroyed() {
  // Undoes the change made in OnWake, so the menu's panel comes back when this screen goes.
  ShowSimpleGemPanel(true);
}

const RaidDetailInfo& RaidUserList::Detail() const {
  return Hub().raidDetailInfos[*selectedRaidObjectID];
}

void RaidUserList::OnEnabled() {
  raidInfoViewer->Apply(Detail().raidInfo);
  Rebuild();
  replayMode = false;
  UpdateReplayMode();
  ListenWhileEnabled(RadioStation::OnRaidInfoChanged, &RaidUserList::Apply);
}

void RaidUserList::Apply(const std::shared_ptr<UserRaid>& /*changed*/) {
  Rebuild();
}

void RaidUserList::Rebuild() {
  const RaidDetailInfo& detail = Detail();
  // Two orders are needed: the first sets the rows and their ranks, the second only tells each
  // participant's place by best single battle. A player can be 1st in one and 3rd in the other.
  const std::vector<UserRaidRecord> ranked = RaidRules::Ranked(detail.records);
  const std::vector<UserRaidRecord> byBest = RaidRules::RankedByBest(detail.records);
  for (const Ref<Node>& row : created) {
    if (row) {
      row->Destroy();
    }
  }
  created.clear();
  // The sum over all participants goes to each row, which can then set its own damage against the
  // whole. It is complete before the first row is built.
  double total = 0;
  for (const UserRaidRecord& record : ranked) {
    total += record.AccDamage;
  }
  for (int i = 0; i < std::ssize(ranked); ++i) {
    const Ref<RaidRecordBar> row = Instantiate(raidRecordBarTemplate, grid);
    row->SetActive(true);
    row->Apply(i + 1, ranked[i], total, *detail.raidInfo,
               RaidRules::RankOf(byBest, ranked[i].GameUserObjectID), this);
    created.push_back(row->node());
  }
  empty->SetActive(ranked.empty());
  grid->Reposition();
  // The spacer is added by a deferred call, after the rows are in place. It goes into created too,
  // so the next Rebuild removes it along with the rows.
  CallAfter(0, &RaidUserList::AddBottomSpacer);
  // New rows know nothing of the current mode, so it is applied to them again.
  UpdateReplayMode();
  // Without this stop, each Rebuild would leave one more timer switching the same buttons.
  StopRoutine("CheckTimerOver");
  StartRoutine(CheckTimerOver(), "CheckTimerOver");
}

void RaidUserList::AddBottomSpacer() {
  created.push_back(ScrollViewBottomArea::Add(grid, scrollView, 0));
}

void RaidUserList::ShowSelectFriend() {
  if (const Ref<MainMenuController> menu = MainMenuController::obj;
      menu && menu->cardDeckSelector) {
    menu->cardDeckSelector->OnClose();
  }
  *RaidSelectCard::gameUserObjectID = Detail().raidInfo->OwnerObjectID;
  // The owner's id has to be set before this load, as the new screen looks up its helpers by it
  // when enabled.
  LoadScene("RaidSelectCard", LoadMode::Additive);
}

void RaidUserList::ToggleReplayMode() {
  replayMode = !replayMode;
  UpdateReplayMode();
}

void RaidUserList::UpdateReplayMode() const {
  for (const Ref<RaidRecordBar>& row : grid->GetAllInChildren<RaidRecordBar>(Include::Inactive)) {
    replayMode ? row->OnReplayMod() : row->OffReplayMod();
  }
  if (replayBtn->face) {
    replayBtn->face->SetColor(replayMode ? replayBtn->pressedColor : Color::White());
  }
}

// Moves through three states: attacks open, reckoning with the claim button disabled under a
// countdown, and claim open. It starts from the first state each time, and for a raid already past
// its dates the waits are over at once.
Routine RaidUserList::CheckTimerOver() {
  selectCardBtn->SetActive(true);
  takeRewardBtn->SetActive(false);
  teken->SetActive(false);
  rewardTimer->SetActive(false);
  const std::shared_ptr<UserRaid> raid = Detail().raidInfo;
  co_await Until([raid] { return !(Util::GetServerTime() < raid->EndDate); });
  const std::string& me = Hub().user.objectId;
  selectCardBtn->SetActive(false);
  const bool taken = raid->RewardTaken(me);
  takeRewardBtn->SetActive(raid->ExistReward(me) && !taken);
  teken->SetActive(taken);
  // Past both dates there is no countdown, and the claim button stays as set above.
  if (!(Util::GetServerTime() < raid->RealEndDate)) {
    co_return;
  }
  takeRewardBtn->SetEnabled(false);
  rewardTimer->SetActive(true);
  while (true) {
    const TimeSpan left = raid->RealEndDate - Util::GetServerTime();
    if (left.ticks < 0) {
      takeRewardBtn->SetEnabled(true);
      rewardTimer->SetActive(false);
      co_return;
    }
    // Hours are the total, not the hour of the day, so 1 day, 1 hour, 3 minutes and 7 seconds
    // gives 25, 3 and 7.
    rewardTimer->SetText(Format(GetLocalStr("REMAINING_TIME_HOUR"),
                                static_cast<int>(left.TotalHours()), left.Minutes(),
                                left.Seconds()));
    co_await Seconds(1);
  }
}

void RaidUserList::TakeReward() {
  const std::shared_ptr<UserRaid> raid = Detail().raidInfo;
  // The time is checked here as well as by the button's state, so an early press gets a message
  // and no request is sent.
  if (Util::GetServerTime() < raid->RealEndDate) {
    Hub().ShowPopUpBox(GetLocalStr("WAIT_CALULATION"));
    return;
  }
  if (replayMode) {
    ToggleReplayMode();
  }
  GameServer::Instance()->CallCloudFunc("ClaimRaidReward", KeepAlive(&RaidUserList::OnRewardTaken),
                                        {{"RaidObjectID", raid->objectId}});
}

// The popup takes the reward lines out of the reply, so that no reward popup repeats them.
void RaidUserList::OnRewardTaken(bool success, const Dict& data) {
  if (!success) {
    if (const std::string errNo = data["ErrNo"].ToString(); !errNo.empty()) {
      Hub().Toast(GetLocalStr(errNo), 100);
    }
    return;
  }
  const std::shared_ptr<UserRaid> raid = Hub().raidDetailInfos[*selectedRaidObjectID].raidInfo;
  // Marked locally before the timer routine restarts, since that routine asks again whether the
  // reward was taken and sets the buttons by the answer.
  raid->RewardTakenUsers.push_back(Hub().user.objectId);
  // The reply may arrive after the screen's objects are gone. The raid is marked as taken even
  // then, but there is nothing left to redraw.
  if (!grid) {
    return;
  }
  StopRoutine("CheckTimerOver");
  StartRoutine(CheckTimerOver(), "CheckTimerOver");
  RadioStation::RaidInfoChanged(raid);
  RadioStation::RaidListChanged();
  // Whether the raid was defeated is passed as the win flag, which chooses between the popup's
  // victory and defeat nodes.
  raidReward->Apply(RaidRules::IsDefeated(*raid), const_cast<Dict&>(data));
}

}  // namespace orvalen
