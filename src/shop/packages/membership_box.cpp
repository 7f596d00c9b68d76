/*
 * Shows the player's timed memberships and the boxes earned through diamonds. One part lists the
 * running memberships in a tooltip, one sells or extends a single membership and counts down its
 * end, and one shows progress towards the next box and opens those earned. They read the hub's
 * player record and measure time left by server time. The two boxes redraw on the player-data
 * event, while the tooltip watches for changes in a routine of its own.
 */
#include "shop/packages/membership_box.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "backend/game_server.h"
#include "data/presents.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/core/reflect.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/label.h"
#include "shop/cash_box.h"
#include "shop/gacha/card_gacha_get_view.h"

namespace orvalen {

REFLECT_ENUM(MembershipBox::Type, MEMBER(Dia), MEMBER(Gold), MEMBER(Login));
COMPONENT(MembershipBox, FIELD(type), FIELD(buyBtn), FIELD(addBuy), OPTIONAL(addBuyPrice),
          FIELD(timeLabel));
COMPONENT(MembershipTooltip, FIELD(tooltip));
COMPONENT(DiaAccumBox, FIELD(boxCnt), FIELD(accumGauge), FIELD(accumText), FIELD(claimBtn),
          HANDLER(Claim));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kToastHeight = 100;

DateTime EndOf(const UserInfo& user, MembershipBox::Type type) {
  switch (type) {
    case MembershipBox::Type::Dia:
      return user.DiamondMemberDate;
    case MembershipBox::Type::Gold:
      return user.GoldMemberDate;
    case MembershipBox::Type::Login:
      return user.ChainLoginBoostDate;
  }
  return {};
}

// Gives the product type by which OnEnabled finds the membership's row in the shop table.
constexpr std::string_view ProductOf(MembershipBox::Type type) {
  switch (type) {
    case MembershipBox::Type::Dia:
      return kDiamondMembership;
    case MembershipBox::Type::Gold:
      return kGoldMembership;
    case MembershipBox::Type::Login:
      return kChainLoginBoost;
  }
  return {};
}

struct RunningMembership {
  std::string_view title;
  std::string_view desc;
  DateTime UserInfo::* end;
};

// The order here is the order in the tooltip. Both its text and the test for a running membership
// go through this table, so a new entry reaches both; the box's EndOf and ProductOf are separate.
constexpr RunningMembership kRunning[] = {
    {"DailyDiaMemberShip", "TOOLTIP_DIA_MEMEBERSHIP", &UserInfo::DiamondMemberDate},
    {"DailyGoldMemberShip", "TOOLTIP_GOLD_MEMEBERSHIP", &UserInfo::GoldMemberDate},
    {"ChainLoginBoost", "TOOLTIP_LOGIN_MEMEBERSHIP", &UserInfo::ChainLoginBoostDate},
};

}  // namespace

std::string MembershipTooltip::Build(const UserInfo& user, DateTime now) {
  std::string text;
  for (const RunningMembership& membership : kRunning) {
    const DateTime end = user.*membership.end;
    // A membership still counts at the very moment of its end, just as in Refresh. The two tests
    // must agree, or the tooltip's visibility and the routine's idea of it would differ.
    if (now > end) {
      continue;
    }
    if (!text.empty()) {
      text += "\n\n";
    }
    text += fmt::format("{} [999999]({})[-]\n{}", GetLocalStr(membership.title),
                        ClientUtil::GetRemainTimeStr(end - now), GetLocalStr(membership.desc));
  }
  return text;
}

void MembershipTooltip::OnEnabled() {
  StartRoutine(Refresh());
}

// Once a second while it shows, and otherwise as soon as it is held, or a membership begins or
// ends.
Routine MembershipTooltip::Refresh() {
  while (true) {
    Rewrite();
    co_await Seconds(1);
    // Sleeps while nothing would change. When the last membership ends, nothing runs but the node
    // is still active, so the wait ends and Rewrite hides it; with none running and the node
    // hidden, it goes on waiting.
    co_await Until([this] {
      const DateTime now = Util::GetServerTime();
      const bool running = std::ranges::any_of(kRunning, [&](const RunningMembership& membership) {
        return now <= Hub().user.*membership.end;
      });
      return tooltip->IsShowing() || running != tooltip->node().IsActiveSelf();
    });
  }
}

void MembershipTooltip::Rewrite() {
  tooltip->TOOLTIP_STRING = Build(Hub().user, Util::GetServerTime());
  tooltip->desc = tooltip->TOOLTIP_STRING;
  tooltip->descTextOverride = true;
  // An empty text hides the tooltip. Refresh compares this same flag with the memberships to
  // notice a beginning or an end.
  tooltip->node().SetActive(!tooltip->TOOLTIP_STRING.empty());
}

// The box shows the market's row of its kind, with whatever price the table gives it.
void MembershipBox::OnEnabled() {
  if (const Ref<CashBox> offer = Get<CashBox>()) {
    const auto& shop = MasterTable::Instance().Shop;
    // Takes the first shop row of the product type; without one, the offer keeps its present look.
    const auto row = std::ranges::find(shop, ProductOf(type), &MasterShopItem::ProductType);
    if (row != shop.end()) {
      offer->Apply(*row);
      // Extending costs what joining does.
      if (addBuyPrice) {
        // Read from the label that Apply has just filled, so it must come after that call.
        addBuyPrice->SetText(offer->itemPrice->Text());
      }
    }
  }
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &MembershipBox::UpdateBox);
  // The event reports only later updates, so the first drawing is done by hand.
  UpdateBox(Hub().user);
}

void MembershipBox::UpdateBox(UserInfo& user) {
  targetTime = EndOf(user, type);
  // Replaces the running countdown, so a renewed membership doesn't leave two loops writing the
  // same label. The new end is stored first because the routine reads it.
  RestartRoutine(timer_, UpdateTimer());
}

Routine MembershipBox::UpdateTimer() {
  while (true) {
    // Worked out anew from server time on each pass, so delays between passes don't add up.
    const TimeSpan left = targetTime - Util::GetServerTime();
    const bool runs = left.ticks > 0;
    buyBtn->SetActive(!runs);
    addBuy->SetActive(runs);
    timeLabel->SetActive(runs);
    // The buttons have already turned back to the first purchase. The countdown ends here, and
    // UpdateBox starts it again on the next player update.
    if (!runs) {
      co_return;
    }
    timeLabel->SetText(
        Format(GetLocalStr("MEMBERSHIP_RUNS_FOR"), ClientUtil::GetRemainTimeStr(left)));
    co_await Seconds(1);
  }
}

void DiaAccumBox::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &DiaAccumBox::UpdateInfo);
  UpdateInfo(Hub().user);
}

void DiaAccumBox::UpdateInfo(UserInfo& user) {
  boxCnt->SetText("x" + ToText(user.SuperBoxCnt, "N0"));
  const int perBox = MasterTable::Instance().Constants().ReqDiaCntToBox;
  // Avoids a division by zero; gauge and text then stay as they were. With 300 of 1200 collected,
  // the gauge gets 0.25 and the text reads "300 / 1200".
  if (perBox > 0) {
    accumGauge->SetValue(static_cast<float>(user.CurrentSuperBoxProgress) /
                         static_cast<float>(perBox));
    accumText->SetText(Format("{0} / {1}", user.CurrentSuperBoxProgress, perBox));
  }
  claimBtn->SetEnabled(user.SuperBoxCnt > 0);
}

// The reveal opens at once, and waits there for the card.
void DiaAccumBox::Claim() {
  if (Hub().user.SuperBoxCnt < 1) {
    Hub().Toast(GetLocalStr("NO_DIA_BOX_REMAINING"), kToastHeight);
    return;
  }
  // Comes before the call and the scene, so the reveal is already expecting a card when either
  // arrives.
  CardGachaGetView::Expect();
  GameServer::Instance()->CallCloudFunc("OpenSuperBox", KeepAlive(&DiaAccumBox::OnClaim));
  LoadScene("GachaGetView", LoadMode::Additive);
}

void DiaAccumBox::OnClaim(bool success, Dict reply) {
  // With a main menu, the menu handles the reply. Without one, the reveal gets the success flag
  // and empty values, so its wait is answered in either case.
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->OnGachaAck(success, reply);
  } else {
    CardGachaGetView::Deliver(success, {}, false, {});
  }
  if (!success) {
    Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
  }
}

}  // namespace orvalen
