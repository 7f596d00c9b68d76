#include "social/friends/helper_popups.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_manager.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "social/friends/friend_bar.h"
#include "social/friends/friend_manager.h"
#include "social/friends/friend_replies.h"

namespace orvalen {

COMPONENT(AskFriendBox, FIELD(fBar), HANDLER(OnYes), HANDLER(OnNo));
COMPONENT(FriendReuseWindow, FIELD(text), HANDLER(OnReuseCash), HANDLER(OnReuseAd));

using ClientUtil::GetLocalStr;

void AskFriendBox::Open(std::shared_ptr<FriendUserInfo> helper) {
  SetActive(true);
  RestartTweeners(this);
  friendObjId = helper->objectId;
  fBar->Apply(std::move(helper), FriendBar::FriendType::Unknown, {});
  // The box's own buttons do the asking.
  fBar->unknown->SetActive(false);
}

void AskFriendBox::OnYes() const {
  GameServer::Instance()->ReqFriend(friendObjId, ShowEarnedFriendPoint);
  PopupManager::Instance()->Pop();
}

void AskFriendBox::OnNo() const {
  PopupManager::Instance()->Pop();
}

void AskFriendBox::ShowEarnedFriendPoint(bool ok, const Dict& reply) {
  // A player may say yes at once, and the lists are not fetched again for minutes on their own:
  // until then the helper would still count as a stranger, and be asked again.
  if (ok) {
    FriendManager::Instance()->FetchNow();
  }
  if (ok && reply.Contains("EarnedFriendPoint")) {
    Hub().Toast(
        Format(GetLocalStr("FRIEND_POINT_EARNED_FROM_ASK"), reply["EarnedFriendPoint"].ToInt()));
    FriendReplies::DropFriendPointRewards(reply);
  }
}

void FriendReuseWindow::Show(std::string friendId, const std::string& nickName) {
  SetActive(true);
  text->SetText(Format(GetLocalStr("WAIT_TO_USE_BOX_TEXT"), nickName));
  friendID = std::move(friendId);
}

void FriendReuseWindow::OnReuseCash() const {
  if (Hub().OnUsing(FriendRules::kReusePrice, "Cash")) {
    GameServer::Instance()->ReuseFriend(false, friendID, OnReuseFriend);
  }
}

void FriendReuseWindow::OnReuseAdFin() const {
  GameServer::Instance()->ReuseFriend(true, friendID, OnReuseFriend);
}

void FriendReuseWindow::OnReuseFriend(bool ok, const Dict& /*reply*/) {
  if (ok) {
    PopupManager::Instance()->Pop();
    Hub().Toast(GetLocalStr("FRIEND_UNLOCKED"));
  }
}

}  // namespace orvalen
