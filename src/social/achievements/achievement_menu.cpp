/*
 * Shows the achievement list and handles reward claims. The menu picks one row for each chain,
 * moves the claimable ones to the front and hands each to a box, which draws it and redraws when
 * user data changes. A claim goes to the server; a successful reply shows any cards won, unlocks
 * the platform achievement and moves the box to the next claimable row of its chain.
 */
#include "social/achievements/achievement_menu.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/ui/main_action.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/services/phone.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/rewards/reward_pieces.h"
#include "social/achievements/achievement_manager.h"

namespace orvalen {

COMPONENT(AchievementBox, FIELD(title), FIELD(desc), FIELD(progress), FIELD(progressBar),
          FIELD(rewardValue), FIELD(cardTierText), FIELD(rewardBtn), FIELD(rewardType),
          FIELD(activateBlink), FIELD(cardImg), HANDLER(OnReward));
COMPONENT(AchievementMenu, FIELD(grid), HANDLER(ShowSocialAchievementUI));

namespace {

using ClientUtil::GetLocalStr;

constexpr Color kClaimableColor = {0.165f, 0.9f, 0.137f, 1};

const Table<MasterAchievement>& Rows() {
  return MasterTable::Instance().MasterAchievement;
}

bool SameChain(const MasterAchievement& a, const MasterAchievement& b) {
  return a.ConditionType == b.ConditionType && a.Accumulate == b.Accumulate;
}

// Looks for Order exactly one higher, so a gap ends the chain: with orders 1, 2 and 4, the row
// after 2 is null.
const MasterAchievement* NextInChain(const MasterAchievement& row) {
  const auto next = std::ranges::find_if(Rows(), [&](const MasterAchievement& other) {
    return SameChain(row, other) && other.Order == row.Order + 1;
  });
  return next == Rows().end() ? nullptr : &*next;
}

// Taken out of the reply, so that they are not shown twice.
void ShowCardRewards(Dict reply) {
  if (Value* rewards = reply.Find("Rewards")) {
    for (Value& reward : rewards->AsList()) {
      if (reward.AsDict().Contains("Card")) {
        Hub().ShowRewardCard(RewardPieces::Card(reward.AsDict()["Card"]));
        reward.AsDict().Remove("Card");
      }
    }
  }
}

}  // namespace

void AchievementBox::OnEnabled() {
  // Refresh also runs at once, because updates sent while the box was disabled were not heard.
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &AchievementBox::Refresh);
  Refresh();
  // The exchange marks the attempt as made and returns the old flag. The boxes share that flag, so
  // they do not each start a sign-in. It is left untouched when already signed in.
  if (!PlatformAchievements::IsSignedIn() && !std::exchange(*tryAuthenticate, true)) {
    PlatformAchievements::SignIn([](bool) {});
  }
}

void AchievementBox::Refresh() {
  // Until the first Apply there is no row to redraw.
  if (achievement) {
    Apply(Rows()[*achievement], Hub().user);
  }
}

void AchievementBox::Apply(const MasterAchievement& ma, const UserInfo& user) {
  achievement = ma.ID;
  SocialAchieveHelper::Reveal(ma.GetSocialID(), false);
  title->SetText(ma.GetName());
  desc->SetText(ma.GetDesc());

  const bool claimable = AchievementMenu::IsClaimable(ma, user);
  // Capped at the target: 130 of 100 reads "100 / 100" and fills the bar exactly.
  const int64_t reached = std::min(user.GetAchieveProgress(ma.ID), ma.Repeat);
  ShowClaimable(claimable);
  // Every ready row glows, but only the first has the list's brass claim.
  LookAsMain(*rewardBtn, claimable && AchievementMenu::IsNextToClaim(ma.ID, user));
  progress->SetColor(claimable ? kClaimableColor : Color::White());
  progress->SetText(Contains(user.RewardedAchievement, ma.ID)
                        ? GetLocalStr("ACHIEVEMENT_REWARDED")
                        : ToText(reached, "N0") + " / " + ToText(ma.Repeat, "N0"));
  // The divisor is at least 1, so a Repeat of 0 gives an empty bar, not a division by zero. 30 of
  // 120 gives 0.25.
  progressBar->SetValue(static_cast<float>(reached) /
                        static_cast<float>(std::max<int64_t>(ma.Repeat, 1)));

  const bool isCard = Contains(ma.RewardType, "Card");
  const bool ofATier = ma.RewardType == "RandomCard";
  cardImg->SetActive(isCard);
  rewardValue->SetActive(!isCard);
  rewardType->SetActive(!isCard);
  // A card of a tier shows that tier's back, as every reward of one does.
  cardImg->SetSprite(ofATier ? RewardPieces::TierCardBack(ma.RewardValue) : "card_back");
  cardTierText->SetText(ofATier ? GetLocalStr(fmt::format("CARD_TIER_{}", ma.RewardValue)) : "???");
  rewardValue->SetText(ToText(ma.RewardValue, "N0"));
  rewardType->SetSprite(ma.RewardType);
}

void AchievementBox::ShowClaimable(bool claimable) const {
  rewardBtn->SetEnabled(claimable);
  activateBlink->SetActive(claimable);
}

void AchievementBox::OnReward() {
  // The ID is copied now because the box may show another row by the time the reply comes.
  const int id = achievement.value();
  const auto onReply = KeepAlive([this, id](bool ok, const Dict& reply) {
    if (ok) {
      OnRewardAck(id, reply);
    }
  });
  GameServer::Instance()->CallCloudFunc("ReqAchiReward", onReply, {{"ID", id}});
}

void AchievementBox::OnRewardAck(int claimedID, Dict reply) {
  ShowCardRewards(reply);
  SocialAchieveHelper::Unlock(Rows()[claimedID].GetSocialID(), false);
  // The box's controls may be gone when the reply arrives. The cards and the unlock above do not
  // need them; the redraw below does.
  if (!rewardBtn) {
    return;
  }
  // Walks up the chain past rows that cannot be claimed. After claiming order 1, with 2 already
  // paid and 3 ready, the box shows 3. If none is ready, it keeps its row and only loses the
  // claim.
  for (const MasterAchievement* row = NextInChain(Rows()[claimedID]); row != nullptr;
       row = NextInChain(*row)) {
    if (AchievementMenu::IsClaimable(*row, Hub().user)) {
      Apply(*row, Hub().user);
      return;
    }
  }
  ShowClaimable(false);
}

bool AchievementMenu::IsClaimable(const MasterAchievement& ma, const UserInfo& user) {
  return user.GetAchieveProgress(ma.ID) >= ma.Repeat && !Contains(user.RewardedAchievement, ma.ID);
}

std::vector<int> AchievementMenu::RowsToShow(const UserInfo& user) {
  std::vector<int> inOrder;
  for (const MasterAchievement& row : Rows()) {
    if (!row.ConditionType.empty()) {
      inOrder.push_back(row.ID);
    }
  }
  // Sorted by Order so that the pass below meets each chain from its lowest step up; ties keep the
  // table's order.
  std::ranges::stable_sort(inOrder, {}, [](int id) { return Rows()[id].Order; });

  std::vector<int> shown;
  for (const int id : inOrder) {
    // Each chain holds one place, handed on while its holder is already paid. With steps 1 to 3
    // and only 1 paid, 2 replaces 1 and 3 is passed over. If all are paid, the last step stays.
    const auto taken = std::ranges::find_if(
        shown, [&](int other) { return SameChain(Rows()[other], Rows()[id]); });
    if (taken == shown.end()) {
      shown.push_back(id);
    } else if (Contains(user.RewardedAchievement, *taken)) {
      *taken = id;
    }
  }
  // The stable partition keeps the order within both groups. IsNextToClaim relies on a claimable
  // row, if there is one, being at the front.
  std::ranges::stable_partition(shown, [&](int id) { return IsClaimable(Rows()[id], user); });
  return shown;
}

bool AchievementMenu::IsNextToClaim(int id, const UserInfo& user) {
  const std::vector<int> rows = RowsToShow(user);
  // The front row can still be unclaimable when nothing is ready, hence the last test.
  return !rows.empty() && rows.front() == id && IsClaimable(Rows()[id], user);
}

void AchievementMenu::OnStart() {
  UpdateList(Hub().user);
}

void AchievementMenu::UpdateList(const UserInfo& user) {
  const std::vector<int> ids = RowsToShow(user);
  // The ids are captured by value so that the callback does not depend on this function's locals.
  // It reads the user from the hub for the same reason.
  grid->Init(static_cast<int>(ids.size()), [ids](Node& row, int index) {
    row.Get<AchievementBox>()->Apply(Rows()[ids.at(index)], Hub().user);
  });
}

void AchievementMenu::ShowSocialAchievementUI() const {
  SocialAchieveHelper::ShowAchieveUI();
}

}  // namespace orvalen
