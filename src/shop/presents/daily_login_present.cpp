/*
 * Shows the run of login days and collects today's diamonds as part of closing the popup.
 * OnEnabled registers OnReqBtn_ as the popup's close routine, so the request to the server starts
 * from a close. OnReward then rejects that close to leave the result on view, and WaitForReward is
 * what holds the close routine until the reply is in. CheckDay runs every second and sets takeBtn,
 * whose active state OnReqBtn_ reads as "not taken yet". The booster and membership buttons share
 * Offer, which asks first and then buys.
 */
#include "shop/presents/daily_login_present.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "data/presents.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"

namespace orvalen {

COMPONENT(DailyLoginPresent, BASE(NotiPopupView), FIELD(chainLoginText), FIELD(informText),
          FIELD(date), FIELD(diaList), FIELD(takeBtn), FIELD(presentBar), FIELD(closeBtn),
          HANDLER(OnReqBtn), HANDLER(OnBoosterBtn), HANDLER(OnDiaMemberBtn),
          HANDLER(OnGoldMemberBtn));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kBarFirstDay = 0.1f;
// Added for each day after the first: day 3 puts the bar at 0.1 + 2 * 0.225 = 0.55, and day 5
// fills it at 1.0.
constexpr float kBarPerDay = 0.225f;
constexpr float kComingDayScale = 0.8f;
constexpr float kComingDayAlpha = 0.5f;
constexpr Color kComingDay = {0.55f, 0.55f, 0.6f, 1};
constexpr Color kBoosted = {0.55f, 1, 0.55f, 1};

std::string UntilMidnight() {
  const DateTime now = Util::GetServerTime();
  // Measured to the start of the next server day: at 21:30:15 the text is 02:29:45.
  const TimeSpan left = now.Date().AddDays(1) - now;
  return Format("{0:D2}:{1:D2}:{2:D2}", static_cast<int>(left.TotalHours()), left.Minutes(),
                left.Seconds());
}

}  // namespace

void DailyLoginPresent::OnEnabled() {
  NotiPopupView::OnEnabled();
  WaitForReward = false;
  if (pop) {
    pop->RegisterCloseRoutine(this, &DailyLoginPresent::OnReqBtn_);
  }
  ShowDays();
  // The first call comes at once, and the later ones also notice when the server's day changes
  // while the panel is open.
  CallEvery(0, 1, &DailyLoginPresent::CheckDay);
}

void DailyLoginPresent::OnDisabled() {
  // Pairs with the registration in OnEnabled, so a disabled panel leaves no close routine behind.
  if (pop) {
    pop->UnregisterCloseRoutine(Ref<Component>(this));
  }
}

// Day i of the run is lit once the run has reached it; the boost shows every day doubled.
void DailyLoginPresent::ShowDays() {
  const UserInfo& user = Hub().user;
  // A run of 0 is shown as day 1, which also keeps the bar from starting below its first step.
  const int run = std::max(user.ChainLogin, 1);
  const bool boosted = IsLoginBoosted(user, Util::GetServerTime());
  const std::vector<Ref<Node>> days = diaList->Children();
  const std::vector<Ref<Node>> captions = date->Children();
  for (size_t i = 0; i < days.size(); ++i) {
    const bool reached = static_cast<int>(i) < run;
    if (const Ref<Node> marker = days[i]->Find("Marker")) {
      marker->SetActive(reached);
    }
    if (const Ref<Label> amount = days[i]->Find("Amount")->Get<Label>()) {
      amount->SetText(ToText(ChainLoginCashOfDay(static_cast<int>(i) + 1, boosted), "N0"));
      // The two tints multiply, and white leaves the other as it is. A coming day under the boost
      // therefore gets both, while a reached day without it stays white.
      amount->SetColor((reached ? Color::White() : kComingDay) *
                       (boosted ? kBoosted : Color::White()));
    }
    if (i < captions.size()) {
      const Ref<Label> caption = captions[i]->Get<Label>();
      // The last caption gets a "+" because it stands for that day and all later ones.
      caption->SetText(Format(GetLocalStr("LABEL_DATE"), i + 1) +
                       (i + 1 == captions.size() ? "+" : ""));
      captions[i]->SetLocalScale(Vec3(reached ? 1 : kComingDayScale));
      caption->SetAlpha(reached ? 1 : kComingDayAlpha);
    }
  }
  // The bar stops at the last day drawn, while the text below gives the full run: with five days
  // and a run of 8, the bar stands at day 5 and the text says 8.
  const int shownDays = std::min(run, static_cast<int>(days.size()));
  presentBar->SetValue(static_cast<float>(shownDays - 1) * kBarPerDay + kBarFirstDay);
  chainLoginText->SetText(Format(GetLocalStr("LABEL_CHAIN_LOGIN_COUNT"), run));
}

void DailyLoginPresent::CheckDay() {
  const bool taken = Util::IsServerToday(Hub().user.LoginGiftTakenTime);
  informText->SetActive(taken);
  // OnReqBtn_ takes this state as its answer to whether diamonds are due, so hiding the button for
  // another reason would also stop the request.
  takeBtn->SetActive(!taken);
  if (taken) {
    informText->SetText(Format(GetLocalStr("LABEL_LEFT_TIME"), UntilMidnight()));
    closeBtn->SetActive(true);
  }
}

// The button only closes the popup; the diamonds are requested by the close routine, as with any
// other way of closing.
void DailyLoginPresent::OnReqBtn() {
  if (pop) {
    pop->Close();
  }
}

// Runs before every close: while today's diamonds are untaken, closing takes them.
Routine DailyLoginPresent::OnReqBtn_() {
  // Set before the call goes out, since OnReward clears it and the wait below ends on that.
  WaitForReward = takeBtn->IsActiveSelf();
  if (!WaitForReward) {
    co_return;
  }
  const CloudCall call = GameServer::Instance()->CallCloudFuncWithoutParam(
      "ReqTodayChainLoginReward", KeepAlive(&DailyLoginPresent::OnReward));
  // Under maintenance no handler runs, and the call's end is the end of the wait.
  co_await Until([this, call] { return !WaitForReward || call.IsDone(); });
  WaitForReward = false;
}

// The panel stays open on the countdown; the next close finds nothing to take.
void DailyLoginPresent::OnReward(bool success, Dict /*reply*/) {
  if (success && pop) {
    // Rejected before WaitForReward is cleared, because the close goes on once the waiting routine
    // ends. After a failed request nothing is rejected and the panel closes.
    pop->RejectClose();
    CheckDay();
    ShowDays();
  }
  if (closeBtn) {
    closeBtn->SetActive(true);
  }
  WaitForReward = false;
}

void DailyLoginPresent::Offer(std::string_view question, std::string_view productType) {
  const auto& shop = MasterTable::Instance().Shop;
  const auto row = std::ranges::find(shop, productType, &MasterShopItem::ProductType);
  // A product that is missing from the shop or switched off is not offered, and the button then
  // does nothing.
  if (row == shop.end() || !row->Enabled) {
    return;
  }
  // The question may stay open for a while, so the ID is captured and the row looked up again on
  // the answer, in case the table has been replaced meanwhile.
  const int id = row->ID;
  Hub().ShowYesNoPopUpBox(GetLocalStr(question), [id] {
    const MasterShopItem& item = MasterTable::Instance().Shop[id];
    if (Hub().OnUsing(item.CurrencyAmount, item.CurrencyType)) {
      GameServer::Instance()->BuyItem(id, [](bool success, const Dict& reply) {
        if (!success) {
          Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
        }
      });
    }
  });
}

void DailyLoginPresent::OnBoosterBtn() {
  Offer("ASK_BUY_LOGIN_BOOSTER", kChainLoginBoost);
}

void DailyLoginPresent::OnDiaMemberBtn() {
  Offer("ASK_JOIN_DIAMEMBER", kDiamondMembership);
}

void DailyLoginPresent::OnGoldMemberBtn() {
  Offer("ASK_JOIN_GOLDMEMBER", kGoldMembership);
}

}  // namespace orvalen
