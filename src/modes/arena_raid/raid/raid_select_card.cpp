/*
 * Lets the player pick friends' cards for a raid attack and sends the start request. Enabling the
 * screen builds a slot for each helper offered; tapping a slot toggles its card, which changes
 * both selectedFriends and the hub user's AdditionalCards, and these two must stay in step. Each
 * change recomputes the user's stats and redraws the picked cards and the blockers. StartRaid
 * checks stamina and cost, then the request goes through Send and its reply handlers, while a
 * timer closes the popup once the raid's end date passes.
 */
#include "modes/arena_raid/raid/raid_select_card.h"

#include <algorithm>

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "backend/game_server.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "data/card_types.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "modes/arena_raid/raid/enter_raid.h"
#include "modes/arena_raid/raid/raid_bar.h"
#include "modes/arena_raid/raid/raid_user_list.h"
#include "platform/core/format.h"
#include "platform/motion/tween.h"
#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

COMPONENT(RaidSelectCard, FIELD(title), OPTIONAL(startPrice), FIELD(raidInfoViewer),
          FIELD(friendViewerTemplate), FIELD(cardViewerTemplate), FIELD(grid), FIELD(scrollView),
          FIELD(empty), FIELD(popup), FIELD(selectedCards), HANDLER(UnselectCard),
          HANDLER(StartRaid));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kFade = 0.15f;
constexpr char kAlreadyFinished[] = "RAID_ALREADY_FINISHED";

int MostCards() {
  return MasterTable::Instance().Constants().RaidMaxAdditionalCardCount;
}

int DesignOf(const FriendViewer& slot) {
  return slot.fi->RepresentCardObject->MasterCardID;
}

// Fire knights first, then by job within each element.
int CardIndex(const CardInfo& card) {
  return DeckSlot(card.job, card.atb);
}

// Equal positions are ordered by experience, highest first: of two cards at one index, Exp 900
// comes before Exp 300. Cards equal in both keep their fetched order, because the sort is stable.
bool SortsBefore(const std::shared_ptr<FriendUserInfo>& x,
                 const std::shared_ptr<FriendUserInfo>& y) {
  const int xi = CardIndex(*x->RepresentCardObject);
  const int yi = CardIndex(*y->RepresentCardObject);
  return xi != yi ? xi < yi : x->RepresentCardObject->Exp > y->RepresentCardObject->Exp;
}

}  // namespace

void RaidSelectCard::OnEnabled() {
  ListenWhileEnabled(popup->onDidClose, &RaidSelectCard::BackToDungeonSelect);
  GameManager& hub = Hub();
  hub.user.ClearBattleData();
  raidInfo = hub.raidDetailInfos[*RaidUserList::selectedRaidObjectID].raidInfo;
  raidInfoViewer->Apply(raidInfo);
  // This label is registered as optional, so a layout may come without it.
  if (startPrice) {
    startPrice->SetText(ToText(raidInfo->Stamina, "N0"));
  }
  const auto helpers = hub.raidFriendList.find(*gameUserObjectID);
  // Without a fetched list there are no helpers to offer, and the screen says so.
  FillSlots(helpers == hub.raidFriendList.end() ? nullptr : &helpers->second);
  // The name comes from the helper list when there is one, otherwise from the raid itself, so the
  // title has an owner either way.
  const std::string owner =
      helpers == hub.raidFriendList.end() ? raidInfo->OwnerNickname : helpers->second.nickname;
  title->SetText(
      Format(GetLocalStr("CODE_RAID_SELECT_FRIEND_TITLE"), RaidBar::AppendTagColor(owner)));
  UpdateSelectedCards();
  StartRoutine(CheckTimerOver(), "CheckTimerOver");
  hub.battleLoading->Foresee();
}

void RaidSelectCard::FillSlots(const RaidUserFriendList* helpers) {
  friendViewerTemplate->SetActive(false);
  const ConstValue& constants = MasterTable::Instance().Constants();
  // The most friends a player could have. With a base of 50, a top level of 100, one more place
  // per 3 levels and 10 extra slots, this is 50 + 33 + 10 = 93. The max with 1 prevents a division
  // by zero.
  const int cap = constants.BaseMaxFriendCount +
                  static_cast<int>(std::floor(static_cast<double>(constants.MaxUserLevel) /
                                              std::max(1, constants.IncMaxFriendCountLevel))) +
                  constants.MaxExtraFriendSlot;
  std::vector<std::shared_ptr<FriendUserInfo>> candidates;
  if (helpers) {
    // The smaller of cap and list size keeps the end iterator inside the list. The cut comes
    // before the sort, so a list over the cap loses its last fetched entries, not its lowest
    // sorted ones.
    candidates.assign(helpers->friendList.begin(),
                      helpers->friendList.begin() +
                          std::min<std::ptrdiff_t>(cap, std::ssize(helpers->friendList)));
  }
  std::ranges::stable_sort(candidates, SortsBefore);
  for (const std::shared_ptr<FriendUserInfo>& helper : candidates) {
    const Ref<FriendViewer> slot = Instantiate(friendViewerTemplate, grid);
    // The template was switched off above, so each clone has to be switched on.
    slot->SetActive(true);
    slot->mom = this;
    slot->ApplyUserInfo(helper, cardViewerTemplate);
    slot->StopCooltime();
    slot->blockMsg = "TOAST_NO_SAME_CARD";
    slot->blocker->SetActive(false);
    slot->friendUseTimeSpan->SetActive(false);
    created.push_back(slot);
  }
  empty->SetActive(!helpers || helpers->friendList.empty());
  grid->Reposition();
}

void RaidSelectCard::Selected(FriendViewer& /*slot*/) {
  // Together with Drag and Unselected this tells a tap from a scroll: a press clears the flag, a
  // drag sets it, and a release with the flag set changes nothing.
  isDrag = false;
}

void RaidSelectCard::Drag() {
  isDrag = true;
}

// Works as a toggle on release: a picked slot is dropped, any other is added if there is room and
// its design is not yet taken.
void RaidSelectCard::Unselected(FriendViewer& slot) {
  if (isDrag) {
    return;
  }
  OwnedCards& cards = Hub().user.AdditionalCards;
  const Ref<FriendViewer> self(&slot);
  const auto picked = std::ranges::find(selectedFriends, self);
  // A dropped pick leaves a null in its place, so the other cards keep their positions. From A, B,
  // C, dropping B gives A, null, C, and picking D next gives A, D, C.
  if (picked != selectedFriends.end()) {
    *picked = nullptr;
    slot.Cursor->SetActive(false);
    std::erase(cards, slot.fi->RepresentCardObject);
  } else {
    const auto hole = std::ranges::find(selectedFriends, Ref<FriendViewer>());
    // Size counts holes too, so the limit applies only when there is no hole to fill. With a limit
    // of 3, three picks bring the toast, while two picks and a hole accept one more.
    if (hole == selectedFriends.end() && std::ssize(selectedFriends) >= MostCards()) {
      Hub().Toast(GetLocalStr("MAX_SELECT_RAID_CARD"), -32);
      return;
    }
    // Two friends may offer the same design, and only one copy may go along. No message is given
    // here.
    if (std::ranges::any_of(
            cards, [&](const auto& card) { return card->MasterCardID == DesignOf(slot); })) {
      return;
    }
    // The cast to void gives both branches the same type, as push_back returns nothing.
    hole == selectedFriends.end() ? selectedFriends.push_back(self) : void(*hole = self);
    slot.Cursor->SetActive(true);
    cards.push_back(slot.fi->RepresentCardObject);
  }
  StatsChanged();
  UpdateSelectedCards();
}

void RaidSelectCard::UnselectCard(const Ref<MenuCardViewer>& cardViewer) {
  // The card viewers and selectedFriends share their indexes, so a viewer's position finds the
  // slot behind it. An unknown viewer, an index past the picks or a hole is ignored.
  const auto place = std::ranges::find(selectedCards, cardViewer);
  const auto index = place - selectedCards.begin();
  if (place == selectedCards.end() || index >= std::ssize(selectedFriends) ||
      !selectedFriends[index]) {
    return;
  }
  // Empties the place but keeps the slot in hand, since the lines below still need its card and
  // cursor.
  const Ref<FriendViewer> slot = std::exchange(selectedFriends[index], nullptr);
  std::erase(Hub().user.AdditionalCards, slot->fi->RepresentCardObject);
  slot->Cursor->SetActive(false);
  StatsChanged();
  UpdateSelectedCards();
}

void RaidSelectCard::StatsChanged() const {
  UserInfo& user = Hub().user;
  // The stats are brought up to date before the listeners are told, so that they read the new
  // values.
  user.UpdateUserStat();
  RadioStation::UserDataUpdated(user);
}

void RaidSelectCard::UpdateSelectedCards() {
  std::vector<int> shown;
  for (size_t i = 0; i < selectedCards.size(); ++i) {
    const bool has = i < selectedFriends.size() && selectedFriends[i];
    selectedCards[i]->SetActive(has);
    if (has) {
      selectedCards[i]->ci = selectedFriends[i]->fi->RepresentCardObject;
      selectedCards[i]->UpdateInfo(false);
      shown.push_back(DesignOf(*selectedFriends[i]));
    }
  }
  for (const Ref<FriendViewer>& slot : created) {
    const bool picked = std::ranges::find(selectedFriends, slot) != selectedFriends.end();
    // With design 101 picked from one friend, another friend's 101 is blocked, while the picked
    // slot itself stays free so that it can be tapped again to drop it.
    ShowBlocker(slot, !picked && std::ranges::find(shown, DesignOf(*slot)) != shown.end());
  }
}

void RaidSelectCard::ShowBlocker(const Ref<FriendViewer>& slot, bool blocked) {
  const Ref<UiElement> fade = slot->blocker->Get<UiElement>();
  if (blocked && !slot->blocker->IsActiveSelf()) {
    slot->blocker->SetActive(true);
    if (fade) {
      fade->SetAlpha(0);
      Tween::Alpha(fade, 1, kFade);
    }
  } else if (!blocked && slot->blocker->IsActiveSelf()) {
    if (!fade) {
      slot->blocker->SetActive(false);
      return;
    }
    // The blocker remains active until its alpha reaches 0, because switching it off at once would
    // hide the fade.
    Tween::Alpha(fade, 0, kFade).Then(slot, [blocker = slot->blocker] {
      if (blocker) {
        blocker->SetActive(false);
      }
    });
  }
}

void RaidSelectCard::ShowFriendCardInfo(FriendViewer& slot) {
  RadioStation::UserDataUpdated(Hub().user);
  SelectedCardManagePanel::popPos = slot.cardViewerPivot;
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->OnCardSelected(slot.fi->RepresentCardObject, false);
  }
  ClientUtil::SetLayerRecursive(node(), LayerByName("temp"));
}

void RaidSelectCard::StartRaid() {
  GameManager& hub = Hub();
  // Cost is checked only if the stamina suffices, so a player short of both meets the stamina
  // check alone.
  if (!hub.CheckStamina(raidInfo->Stamina) || !hub.CheckCost()) {
    return;
  }
  std::vector<std::string> cards;
  // Holes are skipped, so A, null, C is sent as two cards. The server gets the ids of the card
  // objects, not their designs.
  for (const Ref<FriendViewer>& slot : selectedFriends) {
    if (slot && std::ssize(cards) < MostCards()) {
      cards.push_back(slot->fi->RepresentCardObject->objectId);
    }
  }
  if (!cards.empty()) {
    StartRaid_(std::move(cards));
    return;
  }
  // Going without any helper needs a confirmation; answering no sends nothing and leaves the
  // screen as it is.
  hub.ShowYesNoPopUpBox(GetLocalStr("POPUP_RAID_ALONE"), IfAlive([this] { StartRaid_({}); }));
}

void RaidSelectCard::StartRaid_(std::vector<std::string> cards) {
  // As every other battle does, it forgets what an earlier battle left saved, which would
  // otherwise be played in its place.
  Hub().StartBattleLoading(MasterTable::GetRaidDungeonID());
  Send(std::move(cards), false);
}

void RaidSelectCard::Send(std::vector<std::string> cards, bool retry) {
  // Built afresh on each call, so a second try carries the stamp of the newly fetched tables. It
  // also has to be built before cards is moved into the callback below.
  const Dict parameters{{"RaidObjectID", raidInfo->objectId},
                        {"SelectedCards", ToValue(cards)},
                        {"MasterTableStamp", MasterTable::Instance().TimeStamp}};
  GameServer::Instance()->CallCloudFunc(
      "RaidStart",
      KeepAlive([this, cards = std::move(cards), retry](bool success, const Dict& data) {
        OnStartReply(success, data, cards, retry);
      }),
      parameters);
}

// Tables that changed on the server meanwhile are fetched, and the start is tried once more.
void RaidSelectCard::OnStartReply(bool success, const Dict& data,
                                  const std::vector<std::string>& cards, bool retry) {
  // The retry flag limits this to one refetch; a second mismatch goes on to AfterStart like any
  // other failure.
  if (!retry && data["ErrNo"].ToString() == "CAN_NOT_MAKE_BATTLE_ORIGIN" &&
      data["FailReason"].ToString() == "MASTER_VERSION_NOT_MATCHED") {
    GameServer::Instance()->FetchUpdatedMasterData(IfAlive([this, cards] { Send(cards, true); }));
    return;
  }
  AfterStart(success, data);
}

void RaidSelectCard::AfterStart(bool success, const Dict& data) {
  GameManager& hub = Hub();
  // The hub hears of success and failure alike. Only a raid that is already over needs more: this
  // popup is taken off and the raid's detail is requested again.
  hub.OnBattleStartComplete(success, data);
  if (data["ErrNo"].ToString() != kAlreadyFinished || !raidInfo) {
    return;
  }
  PopupManager::Instance()->Pop();
  EnterRaid::GetRaidDetail(raidInfo->objectId, false, false);
}

Routine RaidSelectCard::CheckTimerOver() {
  // The routine holds its own pointer, so the wait goes on against the same raid even if the
  // member changes. The wait ends at the exact end date, not just after it.
  const std::shared_ptr<UserRaid> raid = raidInfo;
  co_await Until([raid] { return !(Util::GetServerTime() < raid->EndDate); });
  popup->Close();
  Hub().Toast(GetLocalStr("RAID_TIME_OVER"), 100);
}

void RaidSelectCard::BackToDungeonSelect() {
  // Listening stops first, as the popup's close has now been dealt with. The stats are recomputed
  // after the hub forgets the choices, so that they no longer reflect them.
  StopListening(popup->onDidClose);
  Hub().ForgetBattleChoices();
  StatsChanged();
  node().SetActive(false);
}

}  // namespace orvalen
