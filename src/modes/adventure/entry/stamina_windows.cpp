/*
 * Sells stamina and extra mine entries, and shows how much stamina there is and when more comes.
 * The recharge window sends its three kinds of request to the server and handles their replies in
 * one place, OnRechargeStamina. Prices are read when a window is filled and kept in diaCount or
 * enterPrice, so the sum charged for is the sum shown. The help viewers share one timer and press
 * handler in RefillHelpViewer, and each subclass supplies just the time of the next refill.
 */
#include "modes/adventure/entry/stamina_windows.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/label.h"
#include "social/friends/friend_manager.h"

namespace orvalen {

COMPONENT(StaminaRechargeWindow, FIELD(price), FIELD(todayChargeCnt), FIELD(friendPointToStm),
          FIELD(friendPoint), OPTIONAL(friendPointNote), FIELD(diaStaminaCount),
          FIELD(RechargeByFGBtn), FIELD(rechargeByFPBtn), HANDLER(OnRechargeCash),
          HANDLER(OnRechargeByFP), HANDLER(OnRechargeByFG));
COMPONENT(StaminaCounter, FIELD(label));
COMPONENT(RefillHelpViewer, FIELD(label), FIELD(box));
COMPONENT(StaminaHelpViewer, BASE(RefillHelpViewer));
COMPONENT(ElixirHelpViewer, BASE(RefillHelpViewer));
COMPONENT(EnterChanceWindow, FIELD(price), FIELD(todayChargeCnt), HANDLER(OnEnter));

namespace {

using ClientUtil::GetLocalStr;

const ConstValue& Constants() {
  return MasterTable::Instance().Constants();
}

std::string StaminaText(int amount) {
  return Format(GetLocalStr("FRIEND_POINT_TO_STAMINA"), amount);
}

}  // namespace

// Diamonds are asked for with their price, and a full bottle of stamina is named.
void StaminaRechargeWindow::OnRechargeCash() {
  const UserInfo& user = Hub().user;
  const int amount = Constants().StaminaRechargeCount;
  // Buying beyond a full bottle is allowed, but the brass button then keeps the diamonds.
  if (user.Stamina >= user.MaxStamina) {
    Hub().AskBeforeLoss(Format(GetLocalStr("STAMINA_BUY_ASK_FULL"), amount, diaCount),
                        IfAlive(&StaminaRechargeWindow::BuyStamina));
  } else {
    Hub().ShowYesNoPopUpBox(Format(GetLocalStr("STAMINA_BUY_ASK"), amount, diaCount),
                            IfAlive(&StaminaRechargeWindow::BuyStamina));
  }
}

// Relies on diaCount from OnEnabled. Nothing is sent to the server unless OnUsing agrees to the
// price.
void StaminaRechargeWindow::BuyStamina() {
  if (Hub().OnUsing(diaCount, "Cash")) {
    GameServer::Instance()->RechargeStamina(false,
                                            KeepAlive(&StaminaRechargeWindow::OnRechargeStamina));
  }
}

// The request carries no amount; the figure next to the button comes from UpdateTime.
void StaminaRechargeWindow::OnRechargeByFP() {
  GameServer::Instance()->CallCloudFuncWithoutParam(
      "RechargeStaminaByFriendPoint", KeepAlive(&StaminaRechargeWindow::OnRechargeStamina));
}

void StaminaRechargeWindow::OnRechargeByFG() {
  // Turned away before anything changes, so the gifts are still there for later.
  if (Hub().user.Stamina >= Hub().user.MaxStamina) {
    Hub().Toast(GetLocalStr("STAMINA_FULL"));
    return;
  }
  // Disabled ahead of the request, so a second press cannot send it again while the first is under
  // way. OnEnabled decides its state anew.
  RechargeByFGBtn->SetEnabled(false);
  FriendManager::Instance()->friendInfo.StmGiftFriend.clear();
  GameServer::Instance()->StmTakeAll(KeepAlive(&StaminaRechargeWindow::OnRechargeStamina));
}

// Success closes the popup. A failure leaves it open and shows the text whose key is the reply's
// "ErrNo".
void StaminaRechargeWindow::OnRechargeStamina(bool success, const Dict& reply) {
  if (success) {
    Get<PopupController>()->Close();
  } else {
    Hub().Toast(GetLocalStr(reply["ErrNo"].ToString()));
  }
}

// Despite its name, points is an amount of stamina, and the friend points it costs are worked out
// from it: 5 stamina at 10 points each shows 50. At zero the note tells a full bottle from too few
// points.
void StaminaRechargeWindow::UpdateTime() const {
  const int points = Prices::StaminaForFriendPoints(Hub().user);
  rechargeByFPBtn->SetEnabled(points > 0);
  friendPointToStm->SetText(StaminaText(points));
  friendPoint->SetText(ToText(points * Constants().FriendPointPerStamina, "N0"));
  if (friendPointNote) {
    const UserInfo& user = Hub().user;
    friendPointNote->SetText(
        points > 0 ? GetLocalStr("STAMINA_FOR_POINTS")
        : user.Stamina >= user.MaxStamina
            ? GetLocalStr("STAMINA_FULL")
            : Format(GetLocalStr("STAMINA_POINTS_NEEDED"), Constants().FriendPointPerStamina));
  }
}

void StaminaRechargeWindow::OnEnabled() {
  const Prices::Recharge offer = Prices::StaminaRecharge(Hub().user);
  diaCount = offer.price;
  diaStaminaCount->SetText(StaminaText(Constants().StaminaRechargeCount));
  todayChargeCnt->SetText(Format(GetLocalStr("STAMINA_RECHARGE_TODAY"), offer.boughtToday));
  // The colour goes in as a tag around the number: a reduced price of 1200 becomes
  // "[00FF00]1,200[-]", and a normal one uses FFFFFF.
  price->SetText(Format("[{0}]{1:N0}[-]", offer.reduced ? "00FF00" : "FFFFFF", diaCount));
  const FriendManager& friends = *FriendManager::Instance();
  RechargeByFGBtn->SetEnabled(std::ranges::any_of(
      friends.friendInfos,
      [&friends](const auto& player) { return friends.IsTakeable(player->objectId); }));
  UpdateTime();
  // Repeated because stamina can change while the window is open, and the friend point offer with
  // it. OnDisabled cancels the calls, so opening the window again does not stack a second timer.
  CallEvery(1, 1, &StaminaRechargeWindow::UpdateTime);
}

void StaminaCounter::OnFrame() {
  const std::pair now(Hub().user.Stamina, Hub().user.MaxStamina);
  // The text is built again only when either number has changed. The starting pair of -1 and -1
  // makes the first frame write it.
  if (std::exchange(shown_, now) != now) {
    label->SetText(Format("{0:N0} / {1:N0}", now.first, now.second));
  }
}

void RefillHelpViewer::UpdateTimer() const {
  const std::optional<DateTime> next = NextRefill();
  if (!next) {
    label->SetText("");
    return;
  }
  // Measured by the server's clock and held at zero, so a refill that is due but not yet booked
  // does not count below it. With 125 seconds left the text shows 2:05.
  const TimeSpan left = std::max(*next - Util::GetServerTime(), TimeSpan());
  label->SetText(Format(GetLocalStr("TOOLTIP_STAMINA_TIMER"),
                        Format("{0:D1}:{1:D2}", left.Minutes(), left.Seconds())));
}

void RefillHelpViewer::OnWake() {
  // Makes sure that the widget has a touch area to receive the presses.
  node().GetOrAdd<TouchArea>();
  CallEvery(1, 1, &RefillHelpViewer::UpdateTimer);
}

void RefillHelpViewer::OnPress(bool pressed) {
  // Brings the text up to date before the box appears, instead of leaving it to the next tick.
  UpdateTimer();
  box->SetActive(pressed);
}

std::optional<DateTime> StaminaHelpViewer::NextRefill() const {
  const UserInfo& user = Hub().user;
  // A full bottle has no next step. Otherwise it is counted from the last spending: stamina spent
  // at 12:00 with a charge time of 6 minutes gives 12:06.
  return user.Stamina >= user.MaxStamina ? std::nullopt
                                         : std::optional(user.LastStaminaSpent.AddMinutes(
                                               Constants().StaminaChargeTimeByMinute));
}

// Works like the stamina version, but the interval comes from the user's currentElixirTime and not
// from a constant.
std::optional<DateTime> ElixirHelpViewer::NextRefill() const {
  const UserInfo& user = Hub().user;
  return user.ExpElixir >= user.MaxExpElixir
             ? std::nullopt
             : std::optional(user.LastElixirUpdated.AddMinutes(user.currentElixirTime().Value));
}

void EnterChanceWindow::SetChapterInfo(const MasterChapter& mc, std::function<void()> action) {
  enterPrice = Prices::WeeklyEntry(Hub().user, mc);
  price->SetText(ToText(enterPrice, "N0"));
  // The entries left fall below zero once extra ones are bought, so the sign is turned round: -2
  // left reads as 2 extra entries today.
  todayChargeCnt->SetText(
      Format(GetLocalStr("EXTRA_ENTER_CHANCE_TODAY"), -Prices::WeeklyEntriesLeft(Hub().user, mc)));
  onOpen = std::move(action);
  SetActive(true);
}

// The window closes whatever OnUsing answers, and the action runs only if it agrees.
// SetChapterInfo must have stored an action before, since calling an empty std::function throws.
void EnterChanceWindow::OnEnter() {
  Get<PopupController>()->Close();
  if (Hub().OnUsing(enterPrice, "Cash")) {
    onOpen();
  }
}

}  // namespace orvalen
