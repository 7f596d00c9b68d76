/*
 * Shows the current wanted poster with its countdown and bounties, and lets the player claim them.
 * OnStart fills the page and makes one WantedPosterRewardBox for each reward step, and SortList
 * puts them in order. A claim goes to the server; on success the box applies itself again from
 * Hub().user and has its owner sort once more. Disabling the page gives the map back to
 * DungeonMenu, which claimed it when the poster was opened.
 */
#include "modes/adventure/posters/wanted_poster_page.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/ui/main_action.h"
#include "backend/game_server.h"
#include "cards/views/card_viewer_base.h"
#include "data/tables/master_table.h"
#include "data/wanted_poster_rules.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(WantedPosterRewardBox, FIELD(reqCount), FIELD(item), FIELD(reward), FIELD(claimed),
          FIELD(rewardGrid), FIELD(itemBoxTemplate), HANDLER(ClaimReward));
COMPONENT(WantedPosterPage, FIELD(monsterName), FIELD(desc), FIELD(clientName), FIELD(timer),
          FIELD(itemCount), FIELD(img), OPTIONAL(shadow), FIELD(item), FIELD(tooltip), FIELD(grid),
          FIELD(rewardBoxTemplate), OPTIONAL(noPoster));

using ClientUtil::GetLocalStr;

namespace {

constexpr float kToastHeight = 100;

// One name serves twice: for type 3, "WantedPosterDropItem3" is both the key of the localized name
// and the texture's name under DropItem.
std::string DropItemName() {
  return "WantedPosterDropItem" + std::to_string(Hub().GetCurWantedPosterDropItemType());
}

void ShowDropItem(const Ref<Picture>& picture) {
  ClientUtil::LoadTexture("DropItem/" + DropItemName(), picture);
}

}  // namespace

// Runs when the box is made and again after each successful claim, so it has to set everything
// afresh. With no current poster the progress is an empty record.
void WantedPosterRewardBox::Apply(const WantedPosterReward& rewardInfo,
                                  const Ref<WantedPosterPage>& owner) {
  rewardInfo_ = rewardInfo;
  owner_ = owner;
  const WantedPosterInfo progress = Hub().user.CurWantedPoster.value_or(WantedPosterInfo{});
  if (WantedPosterRules::IsOneTime(rewardInfo)) {
    reqCount->SetText(Format(GetLocalStr("CODE_COLLECT"), rewardInfo.Count));
  } else {
    reqCount->SetText(Format(GetLocalStr("CODE_COLLECT_REPEAT"),
                             WantedPosterRules::NextTarget(rewardInfo, progress.RewardedCount),
                             rewardInfo.RepeatCount));
  }
  // Gives three looks: a visible but disabled button while the bounty is out of reach, an enabled
  // one when it can be claimed, and the claimed mark in its place once it is done.
  const bool done = WantedPosterRules::IsClaimed(rewardInfo, progress);
  reward->SetEnabled(WantedPosterRules::CanClaim(rewardInfo, progress));
  reward->SetActive(!done);
  claimed->SetActive(done);
  ShowDropItem(item);
  for (const Ref<Node>& old : rewardGrid->node().Children()) {
    // Detached before being destroyed, so that the Reposition below lays out only the new boxes,
    // whenever the old ones really go.
    old->SetParent(nullptr);
    old->Destroy();
  }
  for (const GeneralReward& one : rewardInfo.Rewards) {
    const Ref<ItemBox> box = Instantiate(itemBoxTemplate, rewardGrid)->Get<ItemBox>();
    box->SetActive(true);
    box->SetBox(one);
    if (box->tooltip) {
      box->tooltip->SetEnabled(false);
    }
  }
  rewardGrid->Reposition();
}

// Only asks. Count tells the server which of the poster's steps is meant, and nothing on the page
// changes until OnClaimed.
void WantedPosterRewardBox::ClaimReward() {
  GameServer::Instance()->CallCloudFunc(
      "ReqWantedPosterReward", KeepAlive(&WantedPosterRewardBox::OnClaimed),
      {{"ID", Hub().user.CurWantedPoster->ID}, {"Count", rewardInfo_.Count}});
}

void WantedPosterRewardBox::OnClaimed(bool success, const Dict& reply) {
  if (success) {
    // The reply's contents are not read here. Apply takes the new progress from Hub().user, which
    // must be up to date by the next frame.
    StartRoutine(RefreshNextFrame());
  } else if (reply.Contains("ErrNo")) {
    // The error code is itself the localization key of the message. A failure without one passes
    // silently.
    Hub().Toast(GetLocalStr(reply["ErrNo"].ToString()), kToastHeight);
  }
}

Routine WantedPosterRewardBox::RefreshNextFrame() {
  co_await NextFrame();
  Apply(rewardInfo_, owner_);
  if (owner_) {
    owner_->SortList();
  }
  RadioStation::BlinkUpdated();
}

void WantedPosterPage::OnStart() {
  const WantedPoster* poster = Hub().GetCurWantedPosterInfo();
  if (noPoster) {
    noPoster->SetActive(!poster);
  }
  // With no poster the rest of the page stays unfilled, no boxes are made and nothing is marked as
  // seen.
  if (!poster) {
    return;
  }
  monsterName->SetText(MasterTable::Instance().MasterMonster[poster->MonsterID].GetName());
  desc->SetText(GetLocalStr(poster->Desc));
  clientName->SetText(GetLocalStr(poster->ClientName));
  itemCount->SetText(
      Format("{0}: {1}", GetLocalStr(DropItemName()), Hub().user.CurWantedPoster->ItemCount));
  CardViewerBase::SetMonsterImage(MasterTable::Instance().MasterMonster[poster->MonsterID].Img,
                                  poster->ImgSize, {img, shadow});
  ShowDropItem(item);
  img->node().SetLocalPosition({0, poster->ImgPosY, 0});
  tooltip->TOOLTIP_STRING = GetLocalStr(poster->Tooltip);
  for (const WantedPosterReward& step : poster->RewardsInfo) {
    const Ref<WantedPosterRewardBox> box = Instantiate(rewardBoxTemplate, grid);
    box->node().SetName("Bounty" + std::to_string(step.Count));
    box->SetActive(true);
    // The box keeps the page as its owner, so that a claim can have the whole list sorted again.
    box->Apply(step, this);
    created.push_back(box);
  }
  SortList();
  // Stores the poster's ID and not a plain flag, so a later poster with another ID still counts as
  // new. Written before the broadcast, so that a listener reading the key finds this poster seen.
  Preferences::SetInt(kSeenKey, poster->ID);
  RadioStation::BlinkUpdated();
}

void WantedPosterPage::OnEnabled() {
  StartRoutine(UpdateTimer(), "UpdateTimer");
}

void WantedPosterPage::OnDisabled() {
  // The controller may already be gone when the page is disabled, and then there is no map to give
  // back.
  const Ref<DungeonMenu> menu =
      MainMenuController::obj ? MainMenuController::obj->dungeonMenu : nullptr;
  if (menu) {
    menu->BackToDungeonTypeSelect();
  }
}

void WantedPosterPage::SortList() {
  const WantedPosterInfo progress = Hub().user.CurWantedPoster.value_or(WantedPosterInfo{});
  const auto rank = [&progress](const Ref<WantedPosterRewardBox>& box) {
    // False sorts before true, so unclaimed bounties come first and each group rises by Count: a
    // claimed 5, an open 20 and an open 10 become 10, 20, 5.
    return std::pair(WantedPosterRules::IsClaimed(box->GetInfo(), progress), box->GetInfo().Count);
  };
  std::ranges::stable_sort(created,
                           [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
  // The first bounty that can be claimed is the thing to do next, and the one brass button.
  bool mainGiven = false;
  for (const Ref<WantedPosterRewardBox>& box : created) {
    // Moving each box in turn to the last place leaves the siblings in the order of created.
    box->node().SetSiblingIndex(box->node().Parent()->ChildCount() - 1);
    const bool main = !mainGiven && WantedPosterRules::CanClaim(box->GetInfo(), progress);
    // Called for the other boxes too, so that the one that was main before a claim loses the look.
    LookAsMain(*box->reward, main);
    mainGiven = mainGiven || main;
  }
  grid->Reposition();
}

// Works from the server's clock, and a missing poster counts as no time left. The text is set
// before the test, so the last value stays on show when the routine ends; only enabling the page
// again starts another.
Routine WantedPosterPage::UpdateTimer() {
  while (true) {
    const std::optional<WantedPosterInfo>& poster = Hub().user.CurWantedPoster;
    const TimeSpan left =
        poster ? DateTime(poster->EndDate) - Util::GetServerTime() : TimeSpan::FromSeconds(0);
    timer->SetText(Format(GetLocalStr("WANTED_POSTER_TIME"), ClientUtil::GetRemainTimeStr(left)));
    if (left.ticks <= 0) {
      co_return;
    }
    co_await Seconds(1);
  }
}

}  // namespace orvalen
