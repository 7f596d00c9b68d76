/*
 * Turns the pages of the market and fills each page's list with boxes. Shop keeps drum and tabs in
 * step: a tab turns the drum through ShowPage, and a turn of the drum comes back through ShowTabs.
 * ShopPanel copies its template for the shop rows that its filters accept, then lays out the grid
 * and resets the scroll view.
 */
#include "shop/shop_menu.h"

#include <utility>

#include "app/ui/update_blink.h"
#include "backend/user_action_analyzer.h"
#include "cards/deck/card_list_spinner.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/server_time.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/toggle.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "shop/cash_box.h"
#include "shop/gacha/gacha_menu.h"

namespace orvalen {

COMPONENT(Shop, FIELD(eventName), FIELD(eventTimer), OPTIONAL(cashShopGrid), FIELD(spinner),
          FIELD(tabs), HANDLER(ShowCash), HANDLER(ShowPackage), HANDLER(ShowMembership));
COMPONENT(ShopPanel, FIELD(shopBoxTemplate), FIELD(grid), FIELD(scrollView), OPTIONAL(swipeChecker),
          FIELD(shopTypeAndProduct));

namespace {

constexpr float kEventGridDrop = -34;

}  // namespace

void Shop::OnEnabled() {
  CallEvery(0.1f, 1, &Shop::UpdateEvent);
  UserActionAnalyzer::Instance()->OnFirstDayEvent("OpenShopAtWill");
}

void Shop::OnStart() {
  spinner->Init();
  spinner->onPageChanged = IfAlive(&Shop::ShowTabs);
  // Read and reset in one step, so a page asked for through OpenAt serves a single opening and the
  // next one starts at 0.
  const int first = std::exchange(*firstPage, 0);
  spinner->SetPage(first, true);
  ShowTabs(first);
}

// A turn by a tab teaches the drum as well as a swipe does.
void Shop::ShowPage(int page) {
  spinner->SetPage(page, false);
  ShowTabs(page);
  if (const Ref<UpdateBlink>& guide = spinner->dragGuideblinker) {
    // The flag is stored before the guide is told to update, so that the guide can find it.
    Preferences::SetInt(UpdateBlink::TypeName(guide->type), 1);
    guide->UpdateDragGuide();
  }
}

void Shop::ShowTabs(int page) const {
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (const Ref<Toggle> tab = tabs[i]->Get<Toggle>()) {
      // Set quietly, since a toggle that reported this change could lead back to ShowPage.
      tab->SetOnQuietly(static_cast<int>(i) == page);
    }
  }
}

void Shop::UpdateEvent() {
  GachaMenu::UpdateEvent("Shop", eventName, eventTimer);
  if (cashShopGrid) {
    // Reads the label after GachaMenu has updated it: the grid sits 34 units lower while the
    // event's name is up, and at 0 otherwise.
    cashShopGrid->SetLocalPosition({0, eventName->IsActiveSelf() ? kEventGridDrop : 0, 0});
  }
}

void ShopPanel::OnStart() {
  shopBoxTemplate->SetActive(false);
  SetPanel();
}

void ShopPanel::SetPanel() {
  const int today = Util::GetServerTime().Day();
  for (const std::string& filter : shopTypeAndProduct) {
    // "A, B" asks for shop type "A" and product type "B". A lone "A" leaves the product empty,
    // which lets every product type through. A row that two filters accept gets a box from each.
    const std::vector<std::string> parts = Split(filter, ',');
    const std::string shopType = parts.empty() ? "" : std::string(Trim(parts[0]));
    const std::string productType = parts.size() > 1 ? std::string(Trim(parts[1])) : "";
    for (const MasterShopItem& item : MasterTable::Instance().Shop) {
      // A day of -1 fits any date, and ForceOn lets a row through that is not enabled.
      if (item.ShopType != shopType || (item.DayLimitation != -1 && item.DayLimitation != today) ||
          (!productType.empty() && productType != item.ProductType) ||
          (!item.Enabled && !item.ForceOn)) {
        continue;
      }
      const Ref<Node> copy = Instantiate(shopBoxTemplate, grid);
      ClientUtil::SetLayerRecursive(copy, node().Layer(), true);
      ClientUtil::InitTransform(copy);
      copy->SetName("ShopBox" + std::to_string(item.ID));
      copy->SetActive(true);
      const Ref<CashBox> box = copy->Get<CashBox>();
      box->Apply(item);
      box->AddPasserToButton(swipeChecker, scrollView);
    }
  }
  grid->Reposition();
  scrollView->ResetPosition();
}

}  // namespace orvalen
