/*
 * Offers the ways to go on after a defeat and sends the chosen one to the server. Enabling the
 * popup reads the mode and dungeon from the battle, sets up the buttons and starts refreshing the
 * prices. The handlers check their lock and the payment, then meet in Continue. The battle itself
 * resumes only in OnContinued, when the server has agreed.
 */
#include "battle/view/popups/defeat_viewer.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "battle/view/game_view.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(DefeatViewer, FIELD(buttonGrid), FIELD(homeBtnGrid), FIELD(cashBtn), FIELD(adBtn),
          FIELD(adSkipBtn), FIELD(labkeyBtn), FIELD(adSkipBtnDisable), FIELD(cashLock),
          FIELD(adLock), FIELD(adSkipLock), FIELD(cashPrice), FIELD(goldPrice), FIELD(homeBtn),
          FIELD(stopBtn), FIELD(retryBtn), FIELD(stopDesc), FIELD(fixCashPrice),
          HANDLER(Resurrection), HANDLER(OnAdv), HANDLER(OnResurrectionDoubleMember),
          HANDLER(ResurrectionLabKey), HANDLER(ShowDoubleMemberMsg), HANDLER(Retry));

using ClientUtil::GetLocalStr;

void DefeatViewer::OnEnabled() {
  const UserInfo& user = Hub().user;
  // Both fields have to be set before ShowPrices runs, because Price passes them on to the hub.
  gameMod = GameView::State().GameMod();
  dungeonID = GameView::State().DungeonID();
  const bool lab = gameMod == BattleMode::kDoctorsLab;
  // A true clear has to be won in one life.
  const bool locked = gameMod == BattleMode::kTrueClear;

  adBtn->SetActive(!lab);
  // Shown to all: the others are told where the market sells memberships.
  adSkipBtn->SetActive(!lab);
  homeBtn->SetActive(!lab);
  labkeyBtn->SetActive(lab);
  stopBtn->SetActive(lab);
  retryBtn->SetActive(locked);
  stopDesc->SetKey(lab ? "LAB_DEFEAT_DESC" : locked ? "DEFEAT_DESC_LOCKED" : "DEFEAT_DESC");
  // The locks are more than pictures: the handlers and SetMemberButton read their active state, so
  // they have to be set before SetMemberButton is called below.
  for (const Ref<Node>& lock : {cashLock, adLock, adSkipLock}) {
    lock->SetActive(locked);
  }
  cashBtn->SetEnabled(!locked);
  adBtn->SetEnabled(!locked && user.FreeContinueTime == 0);
  labkeyBtn->SetEnabled(user.LabKey > 0);
  SetMemberButton(user.IsDoubleMember());
  // The grids are laid out last, since the mode decides which of their buttons are showing.
  buttonGrid->Reposition();
  homeBtnGrid->Reposition();

  ShowPrices();
  // Repeats until OnDisabled cancels it.
  CallEvery(1, 1, &DefeatViewer::ShowPrices);
}

int DefeatViewer::Price(std::string_view currency) const {
  return Hub().GetContinuePrice(currency, gameMod, dungeonID);
}

// A live event can fix the price while the popup is open.
void DefeatViewer::ShowPrices() {
  cashPrice->SetText(ToText(Price("Cash"), "N0"));
  goldPrice->SetText(ToText(Price("Gold"), "N0"));
  fixCashPrice->SetActive(std::ranges::any_of(Hub().GetCurrEvent(), [](const EnchantEvent& event) {
    return event.Action == "FixContinuePrice";
  }));
}

// A locked popup disables the button and hides its cover. Otherwise a player who is no member gets
// the cover, and a member with FreeContinueTime 1 gets a disabled button without it.
void DefeatViewer::SetMemberButton(bool isDoubleMember) {
  const bool locked = adSkipLock->IsActiveSelf();
  adSkipBtn->SetEnabled(!locked && isDoubleMember && Hub().user.FreeContinueTime == 0);
  adSkipBtnDisable->SetActive(!locked && !isDoubleMember);
}

void DefeatViewer::Resurrection() {
  // The lock is tested first, so a locked press never gets as far as OnUsing.
  if (!cashLock->IsActiveSelf() && Hub().OnUsing(Price("Cash"), "Cash")) {
    Continue(true, false);
  }
}

void DefeatViewer::OnAdv() {
  // This way is paid in Gold, whatever the button's name says.
  if (!adLock->IsActiveSelf() && Hub().OnUsing(Price("Gold"), "Gold")) {
    Continue(false, false);
  }
}

void DefeatViewer::OnResurrectionDoubleMember() {
  if (adSkipLock->IsActiveSelf() || Hub().user.FreeContinueTime >= 1) {
    return;
  }
  // Membership is asked for again at the press, as it can differ from what the button was set up
  // with.
  if (Hub().user.IsDoubleMember()) {
    Continue(false, true);
  } else {
    SetMemberButton(false);
    ShowDoubleMemberMsg();
  }
}

void DefeatViewer::ResurrectionLabKey() {
  if (Hub().OnUsing(1, "LabKey")) {
    Continue(false, false);
  }
}

void DefeatViewer::ShowDoubleMemberMsg() {
  Hub().ShowPopUpBox(GetLocalStr("DOUBLE_MEMBER_ONLY"));
}

void DefeatViewer::Continue(bool isCash, bool isFree) {
  // IfAlive ties the reply to this popup, which may be gone by the time the server answers.
  GameServer::Instance()->BattleContinue(isCash, isFree, dungeonID,
                                         IfAlive(&DefeatViewer::OnContinued));
}

void DefeatViewer::OnContinued(bool success, const Dict& reply) {
  const std::string error = reply["ErrNo"].ToString();
  if (success) {
    GameView::gv->Send(UserAction(GameMaster::actionCodeResurrect, reply.At("HPRatio").ToFloat()));
  } else if (!error.empty()) {
    // The server has the last word on membership, so its refusal also corrects the button.
    if (error == "NOT_DOUBLE_MEMBERSHIP") {
      SetMemberButton(false);
    }
    Hub().Toast(GetLocalStr(error));
  }
}

// Notes on the hub what to open again before it reports the defeat. A true clear goes by its
// PlayStatusID and has a field of its own; other modes use dungeonID.
void DefeatViewer::Retry() {
  if (gameMod == BattleMode::kTrueClear) {
    Hub().autoOpenTrueClearDungeonID = GameView::State().PlayStatusID();
  } else {
    Hub().autoOpenDungeonID = dungeonID;
  }
  GameView::gv->Defeated();
}

}  // namespace orvalen
