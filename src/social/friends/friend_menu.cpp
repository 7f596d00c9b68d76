/*
 * Drives a window with tabs for friends, waiting requests and a search by name. Choosing a tab
 * gives its grid a length and ShowRow, which fills rows by index straight from FriendManager's
 * lists; the menu keeps no copy. List changes come back through FriendInfoUpdated to
 * OnUpdateFriendInfo, which sets the grid's length, the empty notice, the counts and the "all"
 * buttons. Changes to the user's own data go to UpdateDataByUserInfo alone.
 */
#include "social/friends/friend_menu.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/text_input.h"
#include "platform/ui/controls/toggle.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"
#include "platform/ui/ui_element.h"
#include "social/friends/friend_bar.h"
#include "social/friends/friend_manager.h"
#include "social/friends/friend_replies.h"

namespace orvalen {

COMPONENT(FriendMenu, FIELD(friendBarTemplate), FIELD(countTitle), FIELD(friendCount),
          FIELD(searchNameDesc), FIELD(friendPoint), FIELD(searchInput), FIELD(giveAllBtn),
          FIELD(takeAllBtn), FIELD(messageEmpty), FIELD(friendEmpty), FIELD(anchor), FIELD(tabBtns),
          FIELD(tabPages), FIELD(friendList), FIELD(messageList), OPTIONAL(requests),
          OPTIONAL(requestFoot), OPTIONAL(requestFootText), HANDLER(OnFriendView),
          HANDLER(OnInviteView), HANDLER(OnSearchView), HANDLER(OnGiveAll), HANDLER(OnTakeAll),
          HANDLER(OnAddFriendSlot), HANDLER(DeleteAllRequest), HANDLER(OnSearch),
          HANDLER(OnSummitName));

namespace {

using ClientUtil::GetLocalStr;

// Returns the manager's own list, so a later fetch changes what the reference shows. Tab::Search
// has no list and would get the requests, which is why code that sets counts or grids tests for it
// first.
const FriendManager::Players& PlayersOf(FriendMenu::Tab tab) {
  const Ref<FriendManager> friends = FriendManager::Instance();
  return tab == FriendMenu::Tab::Friend ? friends->friendInfos : friends->inviterInfos;
}

int CountOf(FriendMenu::Tab tab) {
  return static_cast<int>(PlayersOf(tab).size());
}

// Takes the test as a member pointer so that giving and taking share one search. It is false when
// there are no friends, which disables both "all" buttons.
bool HoldsForAFriend(bool (FriendManager::*test)(std::string_view) const) {
  const FriendManager& friends = *FriendManager::Instance();
  return std::ranges::any_of(friends.friendInfos,
                             [&](const auto& player) { return (friends.*test)(player->objectId); });
}

// The text key of what is wrong with a name to search for; empty when nothing is.
std::string_view FaultOf(const std::string& nick) {
  if (nick.empty()) {
    return "LABEL_ENTER_NAME";
  }
  // Asks for a '#' with at least one character after it. In "Ann#" it is at 3 and size - 1 is 3, a
  // fault; in "Ann#1" it is at 3 and size - 1 is 4, which passes. Without a '#', find returns
  // npos, the largest value, and so a fault too.
  if (nick.find('#') >= nick.size() - 1) {
    return "LABEL_ENTER_BATTLETAG";
  }
  // An exact comparison, so a different case does not count as the player's own name.
  return nick == Hub().user.Nickname ? "LABEL_YOUR_NAME" : "";
}

}  // namespace

void FriendMenu::OnEnabled() {
  // Until the first lists arrive there is nothing to give or take, so both buttons stay disabled.
  // The FriendInfoUpdated that follows the fetch enables them as needed.
  if (FriendManager::Instance()->initalized) {
    OnUpdateFriendInfo();
  } else {
    giveAllBtn->SetEnabled(false);
    takeAllBtn->SetEnabled(false);
  }
  const std::string& own = Hub().user.Nickname;
  searchNameDesc->SetText(Format(GetLocalStr("CODE_SEARCH_NAME_DESC"),
                                 Contains(own, "#") ? own : GetLocalStr("EXAMPLE_SEARCH_NAME")));
  ListenWhileEnabled(RadioStation::OnFriendInfoUpdated, &FriendMenu::OnUpdateFriendInfo);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &FriendMenu::UpdateDataByUserInfo);
}

void FriendMenu::FriendMenuByTabName(Tab curTab) {
  // Stored first, because ShowRow, CountOf and OnUpdateFriendInfo below all depend on the current
  // tab.
  tab = curTab;
  for (size_t i = 0; i < tabBtns.size(); ++i) {
    // The index is cast to Tab, so buttons and pages must stand in the enum's order: Friend,
    // Invite, Search. A missing page makes at() throw.
    const bool current = static_cast<Tab>(i) == tab;
    tabBtns[i]->SetOnQuietly(current);
    // The current tab's button is disabled so that it cannot be chosen again, and the others are
    // enabled.
    tabBtns[i]->SetEnabled(!current);
    tabPages.at(i)->SetActive(current);
  }
  friendCount->SetActive(tab != Tab::Search);
  countTitle->SetActive(tab != Tab::Search);
  if (tab != Tab::Search) {
    countTitle->SetKey(tab == Tab::Friend ? "LABEL_TOTAL_FRIEND_CNT" : "LABEL_TOTAL_INVITED_CNT");
    (tab == Tab::Friend ? friendList : messageList)
        ->Init(CountOf(tab), IfAlive(&FriendMenu::ShowRow));
  }
  // Comes after Init, since it updates the length of the same grid. On the search tab it still
  // refreshes the points and the "all" buttons.
  OnUpdateFriendInfo();
}

void FriendMenu::ShowRow(Node& row, int index) {
  // The list can shrink after the grid was given its length. With 3 requests left, a call for
  // index 3 is ignored instead of reading past the end.
  if (index < CountOf(tab)) {
    row.Get<FriendBar>()->Apply(
        PlayersOf(tab)[index],
        tab == Tab::Friend ? FriendBar::FriendType::Friend : FriendBar::FriendType::Invited, this);
  }
}

void FriendMenu::OnUpdateFriendInfo() {
  if (tab != Tab::Search) {
    (tab == Tab::Friend ? friendEmpty : messageEmpty)->SetActive(CountOf(tab) == 0);
    (tab == Tab::Friend ? friendList : messageList)->UpdateLength(CountOf(tab));
  }
  PlaceRequestFoot();
  // Again once the window has laid out its well, when it has only just opened.
  CallAfter(0, &FriendMenu::PlaceRequestFoot);
  // Whether anything can be given or taken depends on who is in the friend list, so a changed list
  // may change both buttons.
  RefreshAllButtons();
  // The count shown is made from list sizes as well as user data, so it has to be redrawn here
  // too.
  UpdateDataByUserInfo(Hub().user);
}

// The well and the note are the page's children, so the note stands under the rows that the well
// shows from its top, and only where it fits whole inside the well.
void FriendMenu::PlaceRequestFoot() {
  if (!requests || !requestFoot) {
    return;
  }
  // The other tabs pass 0, as the note belongs to the requests only.
  const int waiting = tab == Tab::Invite ? CountOf(tab) : 0;
  if (PlaceFootUnderRows(*messageList, waiting, *requests, *requestFoot) && requestFootText) {
    requestFootText->SetText(Format(GetLocalStr("FRIEND_REQUESTS_FOOT"),
                                    MasterTable::Instance().Constants().MaxFriendInviteCount));
  }
}

void FriendMenu::UpdateDataByUserInfo(const UserInfo& user) const {
  const ConstValue& constants = MasterTable::Instance().Constants();
  friendPoint->SetText(ToText(user.FriendPoint, "N0") + " / " +
                       ToText(constants.MaxFriendPoint, "N0"));
  // Turns to the "bad" colour once the points reach the maximum: 99 of 100 is white, 100 of 100 is
  // not.
  friendPoint->SetColor(user.FriendPoint < constants.MaxFriendPoint ? Color::White()
                                                                    : Theme::GetColor("bad"));
  if (tab == Tab::Invite) {
    friendCount->SetText(Format("{0:N0} / {1:N0}", CountOf(tab), constants.MaxFriendInviteCount));
  } else if (tab == Tab::Friend) {
    // The tag in brackets colours the maximum yellow once a slot has been bought. With 12 friends,
    // a base of 30 and 2 extra slots the text is "12 / [FFFF00]32".
    friendCount->SetText(Format("{0:N0} / {1}{2:N0}", CountOf(tab),
                                user.ExtraFriendSlot < 1 ? "" : "[FFFF00]",
                                FriendManager::Instance()->totalMaxFriendCnt()));
  }
}

void FriendMenu::RefreshAllButtons() {
  // OnDisabled cancels this call, so the buttons are not touched after the menu has been disabled.
  CallAfter(0.05f, &FriendMenu::RefreshAllButtons_);
}

void FriendMenu::RefreshAllButtons_() {
  giveAllBtn->SetEnabled(HoldsForAFriend(&FriendManager::IsGiveable));
  takeAllBtn->SetEnabled(HoldsForAFriend(&FriendManager::IsTakeable));
}

void FriendMenu::OnGiveAll() {
  // IfAlive wraps only the part that changes rows, so the toast does not depend on the menu still
  // being there. The lambda is mutable because it calls its captured callable, which would
  // otherwise be const.
  GameServer::Instance()->StmGiftAll([spend = IfAlive([this] {
                                        DisableInRows(&FriendBar::giveBtn);
                                      })](bool ok, const Dict& reply) mutable {
    if (ok) {
      FriendReplies::ToastGift(reply);
      spend();
    }
  });
}

void FriendMenu::OnTakeAll() {
  if (FriendReplies::CheckStaminaRoom()) {
    GameServer::Instance()->StmTakeAll(IfAlive([this] { DisableInRows(&FriendBar::takeBtn); }));
  }
}

// Takes a member pointer to choose which button to disable, and works only on rows the friend grid
// holds now. For takeBtn the amount is blanked as well, as after a single take.
void FriendMenu::DisableInRows(Ref<Button> FriendBar::* button) {
  for (const Ref<Node>& row : friendList->AllObj()) {
    FriendBar& bar = *row->Get<FriendBar>();
    (bar.*button)->SetEnabled(false);
    if (button == &FriendBar::takeBtn) {
      bar.takeValue->SetText("");
    }
  }
  RefreshAllButtons();
}

int FriendMenu::GetAddFriendSlotPrice() {
  return FriendRules::NextSlotPrice(Hub().user);
}

void FriendMenu::OnAddFriendSlot() const {
  const int bought = Hub().user.ExtraFriendSlot;
  const int most = MasterTable::Instance().Constants().MaxExtraFriendSlot;
  // At the maximum the player gets a toast and no question about buying.
  if (bought >= most) {
    Hub().Toast(GetLocalStr("MAX_FRIEND_SLOT"));
    return;
  }
  Hub().ShowYesNoPopUpBox(
      Format(GetLocalStr("ASK_BUY_FRIEND_SLOT2"), GetAddFriendSlotPrice(), bought, most),
      AddFriendSlot);
}

void FriendMenu::AddFriendSlot() {
  // The price is worked out again after the question is confirmed, and the same value is checked
  // against the player's cash and sent to the server. If OnUsing returns false, no call is made.
  const int price = GetAddFriendSlotPrice();
  if (!Hub().OnUsing(price, "Cash")) {
    return;
  }
  const auto onReply = [](bool ok, const Dict&) {
    if (ok) {
      Hub().ShowPopUpBox(GetLocalStr("FRIEND_SLOT_ADDED"));
    }
  };
  GameServer::Instance()->CallCloudFunc("AddFriendSlot", onReply, {{"Price", price}});
}

void FriendMenu::DeleteAllRequest() const {
  // Neither lambda captures the menu, so the requests are cleared even if it has closed meanwhile.
  Hub().ShowYesNoPopUpBox(GetLocalStr("POPUP_FRIEND_REQUEST_DELETE"), [] {
    GameServer::Instance()->CallCloudFuncWithoutParam(
        "DeleteAllFriendRequest", [](bool ok, const Dict&) {
          if (ok) {
            // Cleared only on success, and before the event, so that listeners count the empty
            // list.
            FriendManager::Instance()->inviterInfos.clear();
            RadioStation::FriendInfoUpdated();
          }
        });
  });
}

void FriendMenu::OnSearch() {
  OnSummitName(searchInput->Text());
}

void FriendMenu::OnSummitName(const std::string& nick) {
  if (const std::string_view fault = FaultOf(nick); !fault.empty()) {
    Hub().ShowPopUpBox(GetLocalStr(fault));
    return;
  }
  // nick is captured by copy, because the reference would not last until the reply, and the
  // not-found text needs the name that was searched for.
  GameServer::Instance()->FindFriend(nick, IfAlive([this, nick](bool ok, const Dict& reply) {
                                       // One label serves as both the search hint and the
                                       // not-found text, so it is hidden while a result is shown.
                                       searchNameDesc->SetActive(!ok);
                                       if (ok) {
                                         ShowFound(reply.At("SearchedFriendInfo").AsDict());
                                       } else {
                                         ShowNotFound(nick);
                                       }
                                     }));
}

void FriendMenu::ShowFound(const Dict& player) {
  // The row is made on the first hit and reused for later ones, which only apply the new player.
  if (!foundUser) {
    foundUser = Instantiate(friendBarTemplate, anchor);
    ClientUtil::InitTransform(foundUser);
  }
  foundUser->SetActive(true);
  foundUser->Apply(FriendUserInfo::FromReply(player), FriendBar::FriendType::Unknown, this);
}

void FriendMenu::ShowNotFound(const std::string& nick) const {
  searchNameDesc->SetText(Format(GetLocalStr("CODE_CAN_NOT_FOUND_NAME"), nick));
  RestartTweeners(searchNameDesc);
  // Hides the last result so that it does not stand beside the not-found text. Before the first
  // hit there is no row to hide.
  if (foundUser) {
    foundUser->SetActive(false);
  }
}

}  // namespace orvalen
