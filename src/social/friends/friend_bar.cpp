/*
 * Fills one row with another player's data and turns its buttons into server calls. Apply must
 * come first, since it stores the player and the menu that the button handlers read, and it may
 * run again with another player for the same row. Replies to accepting, rejecting and deleting
 * change FriendManager's lists and raise FriendInfoUpdated, so the row itself is not touched.
 * Replies to giving and taking stamina do touch the row, and then ask the menu to work out its
 * "all" buttons again.
 */
#include "social/friends/friend_bar.h"
#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"

#include "app/hub/game_manager.h"
#include "cards/views/card_dressing.h"
#include "cards/views/card_viewer_base.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "social/friends/friend_manager.h"
#include "social/friends/friend_menu.h"
#include "social/friends/friend_replies.h"

namespace orvalen {

COMPONENT(FriendBar, FIELD(repCardImg), OPTIONAL(repShadow), FIELD(cardImgBg), FIELD(boxList),
          FIELD(level), FIELD(nickname), OPTIONAL(lastActiveTime), OPTIONAL(cardLevel),
          FIELD(takeValue), FIELD(stats), FIELD(acptBtn), FIELD(rjctBtn), FIELD(delBtn),
          FIELD(takeBtn), FIELD(giveBtn), OPTIONAL(inviteBtn), OPTIONAL(nonFriend),
          OPTIONAL(friendGroup), OPTIONAL(unknown), HANDLER(LongClick), HANDLER(OnAcpt),
          HANDLER(OnRjct), HANDLER(OnDel), HANDLER(OnGift), HANDLER(OnTake), HANDLER(OnInvite));

namespace {

using ClientUtil::GetLocalStr;

// The frames "grade_4" to "grade_7" are those of the four tiers.
constexpr int kFirstTierFrame = 4;

std::string LastActiveText(const FriendUserInfo& player) {
  const double hours = player.HoursSinceActive();
  // Inactivity is tested before the hours are looked at, so an inactive player gets the fixed text
  // and no number. Otherwise 0.4 hours gives the "below an hour" text, and 5 hours is put into
  // LAST_ACTIVE_TIME.
  if (player.IsInactive()) {
    return GetLocalStr("LAST_ACTIVE_TIME_OVER_ONE_WEEK") + " " +
           GetLocalStr("UNABLE_TO_USE_FRIEND");
  }
  return hours < 1 ? GetLocalStr("LAST_ACTIVE_TIME_BELOW_AN_HOUR")
                   : Format(GetLocalStr("LAST_ACTIVE_TIME"), hours);
}

bool CheckRoomForFriend() {
  const Ref<FriendManager> friends = FriendManager::Instance();
  // Only accepted friends count, not waiting requests. With a maximum of 30, 29 friends leave room
  // and 30 do not. std::ssize keeps the comparison signed on both sides.
  const bool hasRoom = std::ssize(friends->friendInfos) < friends->totalMaxFriendCnt();
  if (!hasRoom) {
    Hub().ShowPopUpBox(GetLocalStr("MAX_FRIEND_CNT_EXCEEDED"));
  }
  return hasRoom;
}

// By id, since the lists may have been fetched anew while the call was under way.
void Unlist(FriendManager::Players& players, const std::string& id) {
  std::erase_if(players, [&](const auto& player) { return player->objectId == id; });
  // Raised even if no entry matched. An enabled FriendMenu listens for it and redraws its count
  // and rows.
  RadioStation::FriendInfoUpdated();
}

}  // namespace

void FriendBar::Apply(std::shared_ptr<FriendUserInfo> fui, FriendType type, Ref<FriendMenu> menu) {
  friendInfo = std::move(fui);
  mom = std::move(menu);
  ShowCard();
  level->SetText(CardDressing::LevelText(friendInfo->Level));
  nickname->SetText(friendInfo->GetNickname());
  for (size_t i = 0; i < stats.size(); ++i) {
    const std::vector<int>& totals = friendInfo->TotalStats;
    // A row is used again for other players, so a label without a total is blanked: with two
    // totals and three labels, the third is emptied instead of keeping the last player's number.
    stats[i]->SetText(i < totals.size() ? ToText(totals[i], "N0") : "");
  }
  if (lastActiveTime) {
    lastActiveTime->SetText(LastActiveText(*friendInfo));
  }
  for (const auto& [group, shownFor] :
       {std::pair(nonFriend, FriendType::Invited), std::pair(friendGroup, FriendType::Friend),
        std::pair(unknown, FriendType::Unknown)}) {
    if (group) {
      group->SetActive(type == shownFor);
    }
  }
  // Spend and OnInvite disable buttons, so each state is set anew here, or a reused row would keep
  // the last player's. Invited needs nothing, as no code here disables the accept and reject
  // buttons.
  if (type == FriendType::Friend) {
    const bool giftWaits = FriendManager::Instance()->IsTakeable(friendInfo->objectId);
    giveBtn->SetEnabled(FriendManager::Instance()->IsGiveable(friendInfo->objectId));
    takeBtn->SetEnabled(giftWaits);
    takeValue->SetText(giftWaits ? ToText(FriendRules::GiftStamina(friendInfo->Level), "N0") : "");
  } else if (type == FriendType::Unknown && inviteBtn) {
    inviteBtn->SetEnabled(true);
  }
}

void FriendBar::ShowCard() const {
  CardInfo& card = *friendInfo->RepresentCardObject;
  card.Init(nullptr);
  const MasterCard& design = card.GetMasterCard();
  CardViewerBase::SetCardImage(design, repCardImg, repShadow);
  cardImgBg->SetSprite(CardDressing::InnerSprite(design.Element));
  if (cardLevel) {
    cardLevel->SetText(std::to_string(card.Level));
  }
  for (const Ref<Image>& frame : boxList) {
    // Tier 0 takes "grade_4" and tier 3 takes "grade_7".
    frame->SetSprite(fmt::format("grade_{}", design.Tier + kFirstTierFrame));
  }
}

void FriendBar::OnAcpt() const {
  if (!CheckRoomForFriend()) {
    return;
  }
  // The lambda holds the player, not the row, because the row may show someone else by the time
  // the reply comes. PromoteToFriend raises FriendInfoUpdated itself, so only the refusal branch
  // has to raise it.
  GameServer::Instance()->AcceptFriend(friendInfo->objectId,
                                       [player = friendInfo](bool ok, const Dict& reply) {
                                         if (ok) {
                                           FriendManager::Instance()->PromoteToFriend(player);
                                         } else {
                                           FriendReplies::ToastRefusal(reply);
                                           RadioStation::FriendInfoUpdated();
                                         }
                                       });
}

void FriendBar::OnRjct() const {
  const std::string id = friendInfo->objectId;
  GameServer::Instance()->RejectFriend(id, [id](bool ok, const Dict&) {
    if (ok) {
      Unlist(FriendManager::Instance()->inviterInfos, id);
    }
  });
}

void FriendBar::OnDel() const {
  const int deletedToday = Hub().user.DailyFriendDeleteCount;
  const int limit = MasterTable::Instance().Constants().MaxFriendDeleteCount;
  // The daily limit holds for active friends only: with a limit of 5 and 5 deleted today, an
  // active friend is refused while an inactive one still gets the question. DeleteFriend does not
  // repeat this test, so a new caller has to make it.
  if (!friendInfo->IsInactive() && deletedToday >= limit) {
    Hub().Toast(GetLocalStr("TOAST_CAN_NOT_DELETE_TODAY"));
    return;
  }
  Hub().ShowYesNoPopUpBox(Format(GetLocalStr("DELETE_USER_CONFIRM"), friendInfo->GetFullname(true),
                                 deletedToday, limit),
                          [player = friendInfo] { DeleteFriend(player); });
}

void FriendBar::DeleteFriend(const std::shared_ptr<FriendUserInfo>& player) {
  const std::string id = player->objectId;
  // Inactivity is worked out again here, after the player has confirmed, and sent with the id. On
  // failure the friend stays listed and no toast is shown.
  GameServer::Instance()->DeleteFriend(id, player->IsInactive(), [id](bool ok, const Dict&) {
    if (ok) {
      Hub().Toast(GetLocalStr("FRIEND_DELETED"));
      Unlist(FriendManager::Instance()->friendInfos, id);
    }
  });
}

void FriendBar::OnGift() {
  GameServer::Instance()->StmGift(friendInfo->objectId,
                                  KeepAlive([this](bool ok, const Dict& reply) {
                                    if (ok) {
                                      FriendReplies::ToastGift(reply);
                                      // A failed gift leaves the button enabled, so the player can
                                      // try again.
                                      Spend(giveBtn);
                                    }
                                  }));
}

void FriendBar::OnTake() {
  // Stamina is checked before the call, so a player who is full keeps the gift waiting.
  if (FriendReplies::CheckStaminaRoom()) {
    GameServer::Instance()->StmTake(friendInfo->objectId, IfAlive([this] {
                                      takeValue->SetText("");
                                      Spend(takeBtn);
                                    }));
  }
}

void FriendBar::Spend(const Ref<Button>& button) const {
  if (button) {
    button->SetEnabled(false);
  }
  // The last gift given or taken may leave nothing for the menu's "all" buttons to do, so they are
  // worked out again. A row without a menu skips this.
  if (mom) {
    mom->RefreshAllButtons();
  }
}

void FriendBar::OnInvite() const {
  if (!CheckRoomForFriend()) {
    return;
  }
  GameServer::Instance()->ReqFriendForSearch(friendInfo->objectId, [](bool ok, const Dict& reply) {
    if (ok) {
      Hub().Toast(GetLocalStr("FRIEND_REQ_SUCCESS"));
    } else {
      FriendReplies::ToastRefusal(reply);
    }
  });
  // Disabled as soon as the request is sent, whatever the reply says, which prevents a second
  // request from the same row. Apply with FriendType::Unknown enables it again.
  inviteBtn->SetEnabled(false);
}

void FriendBar::LongClick() {
  const Ref<MainMenuController>& menu = MainMenuController::obj;
  // friendInfo is null until the first Apply, so a hold on an unfilled row does nothing.
  if (!menu || !friendInfo || !friendInfo->RepresentCardObject) {
    return;
  }
  SelectedCardManagePanel::popPos = &repCardImg->node();
  menu->OnCardSelected(friendInfo->RepresentCardObject, false);
}

}  // namespace orvalen
