/*
 * Puts popups on the screen by two routes. Most are queued as tickets, and PumpPopups hands each
 * to the view registered under its name when MayShow allows it. Yes/no questions, loss warnings
 * and plain toasts skip the queue and go straight to a view of their own. The rest switches the
 * wait boxes, the battle loading page, the shops and other panels on and off.
 */
#include <algorithm>

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/black_blocker.h"
#include "app/ui/noti_popup_view.h"
#include "data/player/friend_user_info.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/log.h"
#include "platform/motion/tweener.h"
#include "platform/render/compositor.h"
#include "platform/scene/guard.h"
#include "platform/scene/scenes.h"
#include "platform/services/device.h"
#include "platform/services/preferences.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "social/friends/helper_popups.h"

namespace orvalen {
namespace {

// The store is never asked about again once this many requests are counted.
constexpr int kReviewDone = 2;

// The actions and the extra data are moved out of the ticket, so a ticket can be presented only
// once.
void Present(GameManager::PopupTicket& ticket, NotiPopupView& view) {
  PlaySound(ticket.ac);
  if (ticket.changePos) {
    view.node().SetLocalPosition(ticket.pos);
  }
  view.SetData(ticket.title, ticket.desc, std::move(ticket.yes), std::move(ticket.no),
               std::move(ticket.extra));
}

}  // namespace

// The ticket is shared with the queue, so a caller can still set its flags or extra data after
// this returns, as several methods below do; that works because only PumpPopups shows it, later.
// The position counts only when changePos is true.
GameManager::Ticket GameManager::ReservePopup(std::string popupBoxName, std::string title,
                                              std::optional<std::string> desc, AudioClipPtr ac,
                                              Vec3 pos, Action yesAct, Action noAct, bool changePos,
                                              std::any extra) {
  return tickets.emplace_back(
      std::make_shared<PopupTicket>(PopupTicket{.title = std::move(title),
                                                .desc = std::move(desc),
                                                .popupBoxName = std::move(popupBoxName),
                                                .pos = pos,
                                                .changePos = changePos,
                                                .yes = std::move(yesAct),
                                                .no = std::move(noAct),
                                                .ac = std::move(ac),
                                                .extra = std::move(extra)}));
}

void GameManager::ShowPopUpBox(std::string str, AudioClipPtr ac, Action okAction) {
  // An empty text queues nothing, and okAction is then not run.
  if (!str.empty()) {
    ReservePopup("PopupBox", "", std::move(str), ac ? ac : audioPopup, {}, std::move(okAction))
        ->dontCheckOthers = true;
  }
}

void GameManager::ShowMessage(std::string text, Action onDismissed) {
  // With an action given, even an empty text is shown, because something waits for the box to be
  // dismissed.
  const bool isMereNote = !onDismissed;
  if (isMereNote && text.empty()) {
    return;
  }
  // The same action serves yes and no, so whichever way the box is closed, the caller goes on.
  const Ticket ticket =
      ReservePopup("PopupBox", "", std::move(text), audioPopup, {}, onDismissed, onDismissed);
  ticket->dontCheckOthers = true;
  // A note comes after the rewards that it came with. What a call waits for cannot wait itself.
  ticket->waitPopupName = isMereNote ? "RewardPopup" : "";
}

void GameManager::CashPopupBox(std::string str) {
  ShowPopUpBox(std::move(str), audioBuyAck);
}

void GameManager::AchievementToast(std::string achvName, AudioClipPtr ac) {
  ReservePopup("AchievementToast", ClientUtil::GetLocalStr("ACHIEVEMENT_REWARD"),
               std::move(achvName), ac ? ac : audioToast)
      ->dontCheckOthers = true;
}

// Progress on a quest whose toast is showing, or waiting, only updates that toast.
void GameManager::QuestToast(const std::string& qName, std::string qProgress, AudioClipPtr ac) {
  if (questToast->IsActiveSelf() && questToast->titleText->Text() == qName) {
    questToast->SetData(qName, std::move(qProgress), {}, {}, {});
    PlaySound(ac ? ac : audioToast);
    return;
  }
  // A waiting toast keeps its place and takes the newer progress: if 2/5 is queued and 3/5
  // arrives, the player sees one toast with 3/5.
  for (const Ticket& ticket : tickets) {
    if (ticket->popupBoxName == "QuestToast" && ticket->title == qName) {
      ticket->desc = std::move(qProgress);
      return;
    }
  }
  ReservePopup("QuestToast", qName, std::move(qProgress), ac ? ac : audioToast)->dontCheckOthers =
      true;
}

GameManager::Ticket GameManager::ShowGenericRewardPopup(std::string title, std::string desc,
                                                        AudioClipPtr ac, Action okAction,
                                                        Dict data) {
  // Without dontCheckOthers, a reward waits until no registered popup is up, so rewards appear one
  // after another. The data travels as the ticket's extra.
  return ReservePopup("RewardPopup", std::move(title), std::move(desc), std::move(ac), {},
                      std::move(okAction), {}, false, std::move(data));
}

void GameManager::ShowReward(std::string title, Dict reward) {
  ShowGenericRewardPopup(std::move(title), "", {}, {}, std::move(reward));
}

// The card is the player's already: the reveal only shows it.
void GameManager::ShowRewardCard(std::shared_ptr<CardInfo> card) {
  ReservePopup("CardGetView", "", "", {}, {}, {}, {}, false, std::move(card));
}

GameManager::Ticket GameManager::ShowBuySuccessPopup(std::string imgPath, std::string amount,
                                                     std::string_view title) {
  // An amount of "0" is shown as no amount at all.
  Ticket ticket = ReservePopup("BuySuccessPopup", ClientUtil::GetLocalStr(title),
                               amount == "0" ? "" : std::move(amount), audioBuyAck);
  ticket->extra = std::move(imgPath);
  return ticket;
}

void GameManager::ShowGemBreakPopup(std::vector<std::string> gems) {
  ReservePopup("GemBreakPopup", "", std::nullopt, audioBuyAck)->extra = std::move(gems);
}

// Shown at once, ahead of any queued ticket. There is one such box, so a second question asked
// while it is up takes the place of the first, along with its actions.
void GameManager::ShowYesNoPopUpBox(std::string str, Action yesAction, Action noAction,
                                    AudioClipPtr ac, Vec3 pos, TextAlign alignment) {
  PlaySound(ac ? ac : audioPopup);
  popupBox2->SetData(std::move(str), std::move(yesAction), std::move(noAction), {});
  // Position and alignment are set on every call, or the box would keep those of the last caller.
  popupBox2->node().SetLocalPosition(pos);
  popupBox2->label->align = alignment;
}

void GameManager::AskBeforeLoss(std::string question, Action yesAction, Action noAction) {
  PlaySound(audioPopup);
  popupBoxLoss->SetData(std::move(question), std::move(yesAction), std::move(noAction), {});
}

void GameManager::Toast(std::string str, std::optional<float> posY, AudioClipPtr ac,
                        float showTime) {
  if (str.empty()) {
    return;
  }
  PlaySound(ac ? ac : audioToast);
  // The fade-out's delay is how long the toast stays readable, so it is set before the toast is
  // shown.
  if (const Ref<AlphaTweener> fadeOut = toast->Get<AlphaTweener>()) {
    fadeOut->delay = showTime;
  }
  toast->SetData(std::move(str), {}, {}, {});
  toast->node().SetLocalPosition({0, posY ? *posY : ToastLaneHeight(), 0});
}

// Finds the height at which a toast clears the banners, taking a banner's y as its top edge and
// the toast's as its centre. With the lane at 400, a quest banner at 380 that is 100 high and a
// toast 60 high, the lowest edge is 280 and the toast goes to 250; with no banner up it goes to
// 370.
float GameManager::ToastLaneHeight() const {
  float top = toastLane->LocalPosition().y;
  for (const Ref<NotiPopupView>& banner : {questToast, achievementToast}) {
    if (banner->IsActive()) {
      const Ref<Widget> plate = banner->node().Get<Widget>();
      top = std::min(top, banner->node().LocalPosition().y - plate->Height());
    }
  }
  return top - (toast->node().Get<Widget>()->Height() / 2);
}

void GameManager::CashToast(std::string str) {
  Toast(std::move(str), {}, audioBuyAck);
}

void GameManager::SkillToast(std::string str, float posY) {
  if (!str.empty()) {
    skillToast->node().SetLocalPosition({0, posY, 0});
    skillToast->SetData(std::move(str), {}, {}, {});
  }
}

void GameManager::RegPopupView(const std::string& popupName, Ref<NotiPopupView> popup) {
  // A name whose view is null counts as free, so a view can be registered again after the earlier
  // one has gone.
  if (popups[popupName]) {
    throw Error("A popup view is registered as {} already", popupName);
  }
  popups[popupName] = std::move(popup);
}

void GameManager::RemovePopupView(const std::string& popupName) {
  // Tickets still queued for this view are dropped by PumpPopups when they reach the front.
  popups.erase(popupName);
}

// True while the popup is up and also while a ticket for it still waits its turn.
bool GameManager::IsPopupPending(const std::string& popupName) const {
  return IsViewActive(popupName) ||
         std::ranges::find(tickets, popupName, &PopupTicket::popupBoxName) != tickets.end();
}

bool GameManager::IsViewActive(const std::string& popupName) const {
  const auto found = popups.find(popupName);
  return found != popups.end() && found->second && found->second->IsActiveSelf();
}

bool GameManager::MayShow(const PopupTicket& ticket) const {
  // Such a ticket shows beside other popups and waits only for its own view, which can hold one
  // message at a time, and for the one named in waitPopupName.
  if (ticket.dontCheckOthers) {
    return !IsViewActive(ticket.popupBoxName) && !IsViewActive(ticket.waitPopupName);
  }
  return std::ranges::none_of(popups,
                              [this](const auto& view) { return IsViewActive(view.first); });
}

// Shows at most one ticket a frame, in order: one that must wait holds back all behind it.
Routine GameManager::PumpPopups() {
  while (true) {
    // While holdPopup is set, tickets pile up in order and nothing is lost.
    while (!holdPopup && !tickets.empty()) {
      const Ticket ticket = tickets.front();
      const auto view = popups.find(ticket->popupBoxName);
      // A ticket with no view to show it is thrown away without running its actions, and the next
      // is tried in the same frame; otherwise it would block the queue for good.
      if (view == popups.end() || !view->second) {
        tickets.pop_front();
        continue;
      }
      if (MayShow(*ticket)) {
        // Taken off the queue before it is shown, so a view that fails is not tried again every
        // frame.
        tickets.pop_front();
        // One broken view must not end all popups for the rest of the run.
        RunGuarded([&] { Present(*ticket, *view->second); }, [&] { return ticket->popupBoxName; });
      }
      // Reached whether the ticket was shown or must wait, so the next look at the queue comes a
      // frame later.
      break;
    }
    co_await NextFrame();
  }
}

bool GameManager::WaitBoxShowing() const {
  return waitBox->IsActiveSelf() || waitBox_invisible->IsActiveSelf();
}

void GameManager::CountInvisibleBlock(int change) {
  // Blocks are counted so that they can overlap: after two calls with 1 and one with -1 the count
  // is 1 and the box stays. Each caller must take back what it added.
  invisibleWaitboxCnt += change;
  waitBox_invisible->SetActive(invisibleWaitboxCnt > 0);
}

void GameManager::ShowBattleLoading(const MasterDungeon* md) {
  // The screens beneath are left for a battle: what they foresaw for their own later use goes.
  Compositor::Get().ForgetForeseenLarge();
  // The page is given its dungeon before it is switched on and faded in, so that it does not
  // appear with old contents.
  battleLoading->Apply(md);
  battleLoading->SetActive(true);
  battleLoading->Fade(true);
}

void GameManager::HideBattleLoading() {
  // A failed battle start calls this whether or not the page was put up, so without it there is
  // nothing to do.
  if (battleLoading->IsActiveSelf()) {
    battleLoading->Abandon();
  }
}

void GameManager::BattleLoadingFinished() {
  if (battleLoading->IsActiveSelf()) {
    battleLoading->OnLoadingFinished();
  } else {
    // With no page to finish, the step that follows it is called directly, so that it is not
    // skipped.
    BattleLoadingOffed();
  }
}

void GameManager::ShowCashShop() {
  // The menu's own shop goes first; outside the menu the hub's is used, and with neither nothing
  // happens.
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->ShowCashShop();
  } else if (cashShop) {
    cashShop->SetActive(true);
  }
}

void GameManager::ShowKingdomShop() {
  // Loaded additively, so the scene that the player came from stays beneath the shop.
  LoadScene("KingdomShop", LoadMode::Additive);
}

void GameManager::ShowMailBox() {
  if (mailBox) {
    mailBox->SetActive(true);
  }
}

void GameManager::ShowOptionPanel() {
  // The panel is built on first use and kept, so later calls only reset its transform and show it
  // again.
  if (!optionPanelInst) {
    optionPanelInst = Instantiate(LoadTemplate(optionPanelTemplate), uiRoot);
  }
  ClientUtil::InitTransform(optionPanelInst);
  PlaySound(audioPopup);
  optionPanelInst->SetActive(true);
}

void GameManager::ShowAskFriend() {
  if (!Preferences::HasKey(FRIEND_HELPER_KEY)) {
    return;
  }
  const std::string stored = Preferences::GetString(FRIEND_HELPER_KEY);
  // Deleted before it is read, so the question comes once per stored helper and an unreadable
  // record is not tried again at the next call.
  Preferences::DeleteKey(FRIEND_HELPER_KEY);
  std::shared_ptr<FriendUserInfo> helper;
  try {
    helper =
        FriendUserInfo::FromReply(ToValue(Util::DeserializeJson<FriendUserInfo>(stored)).AsDict());
  } catch (const Error& error) {
    LogWarning("The last helper cannot be read: {}", error.what());
    return;
  }
  PlaySound(audioPopup);
  friendAsk->Get<AskFriendBox>()->Open(helper);
}

void GameManager::ShowMarket() {
  Device::OpenLink(MasterTable::Instance().Constants().AndroidMarketURL);
  // Any visit to the store page ends the review requests, also one that began with
  // GoToBattleScene's version mismatch.
  SetAskReviewCount(kReviewDone);
}

void GameManager::ShowStmRecharge() {
  PlaySound(audioPopup);
  stmRecharge->SetActive(true);
}

}  // namespace orvalen
