/*
 * Shows one helper's card and whether they are a friend, and blocks it while a friend's card rests
 * after use. ApplyUserInfo sets the helper and the first state of the blocker, then a routine
 * started on enabling rewrites the countdown each second until the rest is over. Presses, drags
 * and holds are passed on to mom.
 */
#include "social/friends/friend_viewer.h"

#include "app/hub/game_manager.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "social/friends/friend_manager.h"

namespace orvalen {

COMPONENT(FriendViewer, FIELD(cardViewerPivot), FIELD(userNameLabel), FIELD(friendUseTimeSpan),
          FIELD(friendOrNot), FIELD(Cursor), OPTIONAL(blocker), FIELD(blockMsg),
          HANDLER(LongClick));

namespace {

using ClientUtil::GetLocalStr;

std::optional<TimeSpan> RestLeft(const std::string& friendId) {
  const std::map<std::string, DateTime>& uses = Hub().user.dicLastFriendUsedTime;
  const auto used = uses.find(friendId);
  if (used == uses.end()) {
    return std::nullopt;
  }
  // With a rest of 12 hours, a card used at 10:00 is blocked until 22:00: at 20:30 there are 01:30
  // left, and from 22:00 on the result is empty.
  const DateTime end = used->second.AddHours(MasterTable::Instance().Constants().FriendUseCooltime);
  const DateTime now = Util::GetServerTime();
  return end > now ? std::optional(end - now) : std::nullopt;
}

}  // namespace

void FriendViewer::ApplyUserInfo(std::shared_ptr<FriendUserInfo> helper,
                                 const NodeArg& cardTemplate) {
  fi = std::move(helper);
  if (!cardViewer) {
    // A template is needed only for the first call; later calls reuse the card viewer.
    if (!cardTemplate) {
      return;
    }
    cardViewer = Instantiate(cardTemplate, cardViewerPivot)->Get<MenuCardViewer>();
    ClientUtil::InitTransform(cardViewer);
  }
  cardViewer->ci = fi->RepresentCardObject;
  cardViewer->ci->ID = UserInfo::kFriendCardID;
  cardViewer->UpdateInfo(false);
  cardViewer->PauseAnimation();
  if (const Ref<Button> button = cardViewer->Get<Button>()) {
    button->SetEnabled(false);
  }
  userNameLabel->SetText(fi->GetNickname());

  const bool isFriend = FriendManager::Instance()->IsFriend(fi->objectId);
  friendOrNot->SetText(GetLocalStr(isFriend ? "CODE_FRIEND" : "CODE_NON_FRIEND"));
  if (blocker) {
    blocker->SetActive(false);
    // Only friends can be blocked, so for anyone else the blocker stays hidden, even if the last
    // helper shown was resting.
    if (isFriend) {
      ShowRest(false);
    }
  }
}

void FriendViewer::ShowRest(bool withSeconds) const {
  const std::optional<TimeSpan> left = RestLeft(fi->objectId);
  // Hides the blocker once the rest is over. Callers must have checked that there is a blocker.
  blocker->SetActive(left.has_value());
  if (left) {
    const std::string time = Format(withSeconds ? "{0:D2}:{1:D2}:{2:D2}" : "{0:D2}:{1:D2}",
                                    left->Hours(), left->Minutes(), left->Seconds());
    friendUseTimeSpan->SetText(Format(GetLocalStr("WAIT_TO_USE"), time));
  }
}

void FriendViewer::OnEnabled() {
  RestartRoutine(countdown_, UpdateCooltime());
}

Routine FriendViewer::UpdateCooltime() {
  while (blocker) {
    // After the rest ends this is false and the loop idles, until ApplyUserInfo shows the blocker
    // for another helper.
    if (IsBlocked() && !fi->objectId.empty()) {
      ShowRest(true);
    }
    co_await Seconds(1);
  }
}

bool FriendViewer::IsBlocked() const {
  return blocker && blocker->IsActiveSelf();
}

void FriendViewer::OnPress(bool isDown) {
  if (IsBlocked() || mom == nullptr) {
    return;
  }
  if (isDown) {
    mom->Selected(*this);
  } else {
    mom->Unselected(*this);
  }
}

void FriendViewer::OnDrag(Vec2 /*delta*/) {
  if (mom != nullptr) {
    mom->Drag();
  }
}

void FriendViewer::LongClick() {
  if (!IsBlocked() && mom != nullptr) {
    mom->ShowFriendCardInfo(*this);
  }
}

void FriendViewer::OnClick() {
  // Presses are ignored while blocked, so the click explains why nothing happens.
  if (IsBlocked()) {
    Hub().Toast(GetLocalStr(blockMsg));
  }
}

}  // namespace orvalen
