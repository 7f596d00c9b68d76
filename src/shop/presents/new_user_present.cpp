/*
 * Draws the calendar of presents and takes the one that is due. UpdateUI fills the tiles from the
 * table and the player's day, while UpdateTimer runs every second and switches between the take
 * button and a countdown to the next server day. RecieveItem checks the same conditions again
 * before it asks the server, and OnReceived redraws both parts. Table rows are looked up from 0
 * and the player's day counts from 1, so day 1 is row 0.
 */
#include "shop/presents/new_user_present.h"

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(NewUserPresentItem, FIELD(title), FIELD(box), FIELD(img), FIELD(label), FIELD(label2),
          FIELD(selected), FIELD(received), FIELD(arrow));
COMPONENT(NewUserPresent, FIELD(tiles), FIELD(takeBtn), FIELD(takeBtnLabel), FIELD(timer),
          FIELD(futureItemColor), FIELD(pastItemColor), HANDLER(RecieveItem));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kToastHeight = 48;

const Table<MasterNewUserPresent>& Days() {
  return MasterTable::Instance().NewUserPresent;
}

}  // namespace

void NewUserPresentItem::Apply(const MasterNewUserPresent& mnup, int day, Color futureColor,
                               Color pastColor) {
  title->SetText(Format(GetLocalStr("CODE_DAY"), mnup.Day));
  label->SetText(mnup.GetName());
  label2->SetText(mnup.GetDesc());
  // Today's box keeps its own colours under white; the tints mark the days before and after it.
  box->SetColor(mnup.Day == day ? Color::White() : mnup.Day < day ? pastColor : futureColor);
  img->node().SetLocalScale(Vec3(mnup.ImgScale));
  // Only the first reward is pictured, and a day without one leaves the box as it was.
  if (!mnup.Reward.empty()) {
    img->SetBox(mnup.Reward[0]);
    // The name below says what it is and how much, so the box says nothing.
    img->gemNum->SetText("");
  }
  received->SetActive(mnup.Day < day);
  selected->SetActive(mnup.Day == day);
}

// Set on waking and not on taking, so a calendar closed with its present untaken does not open by
// itself again.
void NewUserPresent::OnWake() {
  *shown = true;
}

void NewUserPresent::OnEnabled() {
  UpdateUI();
  CallEvery(0, 1, &NewUserPresent::UpdateTimer);
}

// A calendar with more tiles than days hides the rest.
void NewUserPresent::UpdateUI() {
  const int day = Hub().user.NewUserPresentDay;
  const std::vector<Ref<Node>> items = tiles->Children();
  for (size_t i = 0; i < items.size(); ++i) {
    const bool used = Days().Has(static_cast<int>(i));
    items[i]->SetActive(used);
    if (used) {
      const Ref<NewUserPresentItem> item = items[i]->Get<NewUserPresentItem>();
      item->Apply(Days()[static_cast<int>(i)], day, futureItemColor, pastItemColor);
      // The arrow leads only to the next day beside it, not off the end of a row.
      item->arrow->SetActive(i + 1 < items.size() && Days().Has(static_cast<int>(i) + 1) &&
                             items[i + 1]->LocalPosition().y == items[i]->LocalPosition().y);
    }
  }
  takeBtnLabel->SetText(Format(GetLocalStr("CODE_TAKE_NEW_USER_PRESENT"), day));
}

void NewUserPresent::UpdateTimer() {
  const bool taken = Util::IsServerToday(Hub().user.NewUserPresentTakenDate);
  // With seven rows, 0 to 6, day 7 still finds row 6, and day 8 finds none, so the calendar is
  // over.
  const bool over = !Days().Has(Hub().user.NewUserPresentDay - 1);
  takeBtn->SetEnabled(!taken && !over);
  // The label and the countdown take turns, so just one of them is visible.
  takeBtnLabel->SetActive(!taken);
  timer->SetActive(taken);
  if (taken) {
    const DateTime now = Util::GetServerTime();
    const TimeSpan left = now.Date().AddDays(1) - now;
    timer->SetText(Format("{0:D2}:{1:D2}:{2:D2}", static_cast<int>(left.TotalHours()),
                          left.Minutes(), left.Seconds()));
  }
}

// After the last day nothing is asked of the server.
void NewUserPresent::RecieveItem() {
  const UserInfo& user = Hub().user;
  // This test comes before the one for today, so a player who has finished is not told to come
  // back tomorrow.
  if (!Days().Has(user.NewUserPresentDay - 1)) {
    return;
  }
  if (Util::IsServerToday(user.NewUserPresentTakenDate)) {
    Hub().Toast(GetLocalStr("TOAST_MERLINS_LEGACY_TOMORROW"), kToastHeight);
    return;
  }
  GameServer::Instance()->CallCloudFuncWithoutParam("ReqNewUserPresent",
                                                    KeepAlive(&NewUserPresent::OnReceived));
}

// One frame later the reply's player is in place.
void NewUserPresent::OnReceived(bool success, Dict reply) {
  if (!success) {
    Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
    return;
  }
  if (takeBtn) {
    CallAfter(0, [this] {
      UpdateUI();
      // Called directly so that the button changes along with the tiles, without waiting for the
      // next tick.
      UpdateTimer();
    });
  }
}

}  // namespace orvalen
