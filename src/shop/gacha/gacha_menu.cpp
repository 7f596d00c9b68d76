/*
 * Builds the shop's page of draws and keeps its event line, guarantee counts and broadcast ticker
 * up to date. GachaMenu filters and sorts the shop rows, clones a box for each at start, and
 * refreshes the event line on a timer while enabled. GachaDetailInfoBox redraws the player's
 * counts both on user-data broadcasts and on its own timer. GachaBroadcaster first waits for the
 * server time, then runs two routines that share the queue q_: Fetch adds lines from the backend,
 * and Poll shows them one by one.
 */
#include "shop/gacha/gacha_menu.h"

#include <algorithm>
#include <random>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "backend/client/backend_client.h"
#include "backend/user_action_analyzer.h"
#include "cards/table/main_card_table.h"
#include "data/gacha.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/core/text_table.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "shop/cash_box.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(GachaMenu, FIELD(gachaBoxTemplate), FIELD(gachaBoxTemplateDia9), FIELD(grid),
          FIELD(scrollView), FIELD(detailInfo), FIELD(eventName), FIELD(eventTimer),
          HANDLER(StartScouter), HANDLER(EndScouter));
COMPONENT(GachaDetailInfoBox, FIELD(currentGuaranteeCounter), FIELD(guaranteeBar),
          FIELD(avoidOverlapTooltip), FIELD(avoidOverlapGrid), FIELD(avoidOverlapEltTemplate));
COMPONENT(GachaBroadcaster, FIELD(label), OPTIONAL(bar), FIELD(gapMin));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kBroadcastShortest = 4;
constexpr float kBroadcastSpan = 10;
constexpr float kBroadcastIdle = 10;
constexpr int kMostRecords = 1000;
constexpr float kStoryRecheck = 2;

bool StoryPlays() {
  return EventSceneController::Instance()->IsPlaying();
}

}  // namespace

void GachaMenu::UpdateEvent(std::string_view checkAtb, const Ref<Label>& eventName,
                            const Ref<Label>& eventTimer) {
  const DateTime now = Util::GetServerTime();
  for (const EnchantEvent& event : Hub().GetCurrEvent()) {
    // Time left is measured against the server's clock, and an event that ends this very moment is
    // already passed over.
    const TimeSpan left = DateTime(event.EndDate) - now;
    if (event.Atb != checkAtb || left.ticks <= 0) {
      continue;
    }
    eventName->SetText(Format(GetLocalStr(event.Title), event.Param2));
    eventTimer->SetText(ClientUtil::GetRemainTimeStr(left));
    eventName->SetActive(true);
    return;
  }
  eventName->SetActive(false);
}

std::vector<int> GachaMenu::ListedItems() {
  const MasterTable& tables = MasterTable::Instance();
  const std::vector<EnchantEvent> events = Hub().GetCurrEvent();
  std::vector<int> items;
  for (const MasterShopItem& item : tables.Shop) {
    // An event can list a draw whose row is not enabled: with the action ShowGacha, Param1
    // "ShopItem" and Param2 205, item 205 appears while the event is among the current ones.
    const bool shownByEvent = std::ranges::any_of(events, [&](const EnchantEvent& event) {
      return event.Action == "ShowGacha" && event.Param1 == "ShopItem" &&
             static_cast<int>(event.Param2) == item.ID;
    });
    if (item.ShopType == "GachaShop" && (item.Enabled || shownByEvent)) {
      items.push_back(item.ID);
    }
  }
  // Higher priority comes first and the lower ID breaks a tie: IDs 3, 1 and 2 with priorities 5, 5
  // and 9 come out as 2, 1, 3.
  std::ranges::stable_sort(items, [&](int a, int b) {
    const int pa = tables.Shop[a].UIPriority;
    const int pb = tables.Shop[b].UIPriority;
    return pa != pb ? pa > pb : a < b;
  });
  return items;
}

void GachaMenu::OnWake() {
  gachaBoxTemplate->SetActive(false);
  gachaBoxTemplateDia9->SetActive(false);
}

void GachaMenu::OnStart() {
  const MasterTable& tables = MasterTable::Instance();
  int index = 0;
  for (const int id : ListedItems()) {
    const MasterShopItem& item = tables.Shop[id];
    const GachaTable* draw = Gacha::DrawOf(item);
    // The null test comes first because an item may have no draw table; such an item takes the
    // plain template.
    const bool dia9 = draw && item.ProductType.starts_with("MultiGacha") && draw->MatchingBonus;
    const Ref<Node> copy = Instantiate(dia9 ? gachaBoxTemplateDia9 : gachaBoxTemplate, grid);
    ClientUtil::InitTransform(copy);
    copy->SetName("GachaBox" + std::to_string(index++));
    copy->SetActive(true);
    const Ref<CashBox> box = copy->Get<CashBox>();
    box->Apply(item);
    box->AddPasserToButton(nullptr, scrollView);
    boxList.push_back(box);
  }
  // The boxes are laid out before the scroll view is reset, so that the reset works on the
  // finished grid.
  grid->Reposition();
  scrollView->ResetPosition();
}

void GachaMenu::OnEnabled() {
  // Paired with CancelCall in OnDisabled, so the event line is refreshed only while the page is
  // open.
  CallEvery(0, 1, &GachaMenu::RefreshEvent);
  detailInfo->UpdateInfo(Hub().user);
  UserActionAnalyzer::Instance()->OnFirstDayEvent("OpenGachaMenuAtWill");
  if (MainCardTable::obj) {
    MainCardTable::obj->MoveCam(MainCardTable::CamPos::Gacha, 0);
  }
}

void GachaMenu::OnDisabled() {
  CancelCall(&GachaMenu::RefreshEvent);
  // Leaving the page with the scouter on would otherwise keep the main menu grey.
  SetScouter(false);
  if (MainCardTable::obj) {
    MainCardTable::obj->MoveCam(MainCardTable::CamPos::Default, 0);
  }
}

void GachaMenu::SetScouter(bool show) {
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->SetScouter(show);
  }
  for (const Ref<CashBox>& box : boxList) {
    if (box) {
      box->SetScouter(show);
    }
  }
}

void GachaMenu::RefreshEvent() {
  UpdateEvent("Gacha", eventName, eventTimer);
  grid->Reposition();
}

void GachaDetailInfoBox::OnWake() {
  avoidOverlapEltTemplate->SetActive(false);
}

void GachaDetailInfoBox::OnEnabled() {
  // The broadcast brings changes at once; the timer below also catches changes to the user data
  // that come without one.
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &GachaDetailInfoBox::UpdateInfo);
  CallEvery(0.1f, 1, &GachaDetailInfoBox::Refresh);
}

void GachaDetailInfoBox::OnDisabled() {
  CancelCall(&GachaDetailInfoBox::Refresh);
}

void GachaDetailInfoBox::Refresh() {
  UpdateInfo(Hub().user);
}

void GachaDetailInfoBox::UpdateInfo(const UserInfo& user) {
  const int reduction = Gacha::LegendStandardReduction();
  const int standard = Gacha::LegendStandard();
  // Without a standard nothing is promised, and nothing is shown.
  if (standard <= 0) {
    currentGuaranteeCounter->SetText("");
    guaranteeBar->SetValue(0);
  } else {
    currentGuaranteeCounter->SetText(
        reduction != 0
            ? Format("{0} / [FFFF00]{1}[-]({2})", user.LegendGuaranteeCount, standard, reduction)
            : Format("{0} / {1}", user.LegendGuaranteeCount, standard));
    // The cast keeps this from being an integer division: 30 of 120 fills the bar to 0.25, where
    // integers would give 0.
    guaranteeBar->SetValue(static_cast<float>(user.LegendGuaranteeCount) / standard);
  }
  // Pips are made as the target first calls for them and reused on later calls. With a target of 5
  // and a count of 2, pips 0 and 1 are lit and 2 to 4 are not.
  for (int i = 0; i < user.TargetLegendAvoidOverlapCount; ++i) {
    if (i >= std::ssize(createdElts)) {
      const Ref<Node> pip = Instantiate(avoidOverlapEltTemplate, avoidOverlapGrid);
      ClientUtil::InitTransform(pip);
      pip->SetActive(true);
      createdElts.push_back(pip);
    }
    if (const Ref<Node> on = createdElts[i]->Find("On")) {
      on->SetActive(i < user.LegendAvoidOverlapCount);
    }
  }
  avoidOverlapGrid->Reposition();
  avoidOverlapTooltip->SetActive(user.TargetLegendAvoidOverlapCount > 0);
  if (const Ref<TooltipBtn> tooltip = avoidOverlapTooltip->Get<TooltipBtn>()) {
    tooltip->descTextOverride = true;
    // The inner Format makes a text such as "2 / 5", which then fills the one argument of the
    // localized description.
    tooltip->desc = Format(
        GetLocalStr("NEW_LEGEND_GUARANTEE_DESC"),
        Format("{0} / {1}", user.LegendAvoidOverlapCount, user.TargetLegendAvoidOverlapCount));
  }
}

void GachaBroadcaster::OnStart() {
  if (bar) {
    bar->SetActive(false);
  }
  StartRoutine(Begin());
}

Routine GachaBroadcaster::Begin() {
  // Fetch reckons its time window from the server's clock, so neither routine starts before that
  // clock is set.
  while (!Util::TimeUpdated()) {
    co_await Seconds(3);
  }
  // Replaces the default gap before Fetch starts, since Fetch uses it both for the query and for
  // its wait.
  gapMin = static_cast<float>(MasterTable::Instance().Constants().GachaBroadcastGap);
  StartRoutine(Fetch());
  StartRoutine(Poll());
}

Routine GachaBroadcaster::Fetch() {
  // Each line needs its text template and the card's name, so both tables must be loaded before
  // the first query.
  while (!TextTable::Has("GACHA_RESULT_BROADCAST")) {
    co_await Seconds(1);
  }
  while (MasterTable::Instance().MasterCard.empty()) {
    co_await Seconds(2);
  }
  while (true) {
    while (StoryPlays()) {
      co_await Seconds(kStoryRecheck);
    }
    // The window reaches back as far as the loop waits between queries: with a gap of 5, each
    // query covers the last five minutes. Time spent waiting for a story does not widen it.
    const BackendTask query = BackendClient::Current().Find(
        {.className = "GachaCongrats",
         .greaterThan = {{"createdAt",
                          ToValue(Util::GetServerTime() - TimeSpan::FromMinutes(gapMin))}},
         .limit = kMostRecords});
    co_await query;
    // A failed query adds no lines, and the next try comes after the usual gap.
    if (!query.IsFaulted()) {
      const List& records = query.Result().AsList();
      const auto& cards = MasterTable::Instance().MasterCard;
      // Walked from the back, so the last record of the reply is the first to be queued.
      for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const Dict& fields = record->AsDict()["fields"].AsDict();
        const int cardID = fields["MasterCardID"].ToInt();
        // Records without a nickname, or with a card that the table doesn't know, are dropped
        // before the lookup by ID.
        if (fields.Contains("Nickname") && cards.Has(cardID)) {
          q_.push_back(Format(GetLocalStr("GACHA_RESULT_BROADCAST"), cards[cardID].GetName(),
                              fields["Nickname"].ToString()));
        }
      }
    }
    co_await Seconds(gapMin * 60);
  }
}

// The more lines wait, the sooner the next: never under four seconds, never over ten.
Routine GachaBroadcaster::Poll() {
  while (true) {
    // A story has the screen to itself, and what was said before it is old news after.
    if (StoryPlays()) {
      q_.clear();
      co_await Seconds(kStoryRecheck);
      continue;
    }
    if (q_.empty()) {
      // A line that comes meanwhile is shown at once: a new player's first look finds the
      // residents' draws there already.
      const double since = Clock::Time();
      // Wakes on a new line, on a story or after ten seconds. The loop then starts over, so the
      // story check comes before any line is shown.
      co_await Until([this, since] {
        return !q_.empty() || StoryPlays() || Clock::Time() - since >= kBroadcastIdle;
      });
      continue;
    }
    if (bar) {
      bar->SetActive(true);
    }
    label->SetText(q_.front());
    q_.pop_front();
    // Going off and on again restarts whatever the label starts on being enabled, once for each
    // line.
    label->SetActive(false);
    label->SetActive(true);
    // The size is taken after the pop. With 4 still waiting and r = 0.5, 6 * 0.5 = 3 is raised to
    // 4 seconds; with none waiting and r = 0.9 it is 9. From 6 waiting lines on, it is 4 whatever
    // r is.
    const float r = Random::Range(0.0f, 1.0f);
    co_await Seconds(
        std::max(kBroadcastShortest, (kBroadcastSpan - static_cast<float>(q_.size())) * r));
  }
}

}  // namespace orvalen
