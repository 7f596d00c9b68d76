/*
 * Fills shop rows with packages, sells them and keeps their clocks running. PackageItemList makes
 * or reuses a row for each package on sale and passes it the table row through Apply; the item
 * keeps just the shop item's ID and looks the package up again when needed. UpdateTime has to
 * follow Apply, because a running cool-down overrides the buttons that Apply has set. A purchase
 * goes from OnBuy through BuyConfirm to OnBought, and updated user data reaches an enabled item
 * through Refresh. LimitedPackage chooses a single package and fills its item through the same
 * Apply.
 */
#include "shop/packages/package_item.h"

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "backend/game_server.h"
#include "data/packages.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/lists.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "shop/mail/mail_box.h"

namespace orvalen {

COMPONENT(PackageItem, FIELD(buyBtn), FIELD(boughtBlock), OPTIONAL(tagOn), OPTIONAL(tagOff),
          FIELD(title), FIELD(desc), OPTIONAL(desc2), FIELD(price), OPTIONAL(remain),
          FIELD(cooltime), OPTIONAL(bgTex), OPTIONAL(detailBtn), HANDLER(OnBuy),
          HANDLER(ShowDetail));
COMPONENT(PackageItemList, FIELD(packageType), FIELD(itemTemplate), FIELD(grid));
COMPONENT(LimitedPackage, OPTIONAL(item), OPTIONAL(timer));

namespace {

using ClientUtil::GetLocalStr;

// Compared with whole days: with 99 days and some hours left the countdown still shows, with 100
// days it does not.
constexpr int kDaysWithoutCountdown = 99;
constexpr Color kBoughtTint = {0.7f, 0.7f, 0.7f, 1};
constexpr std::string_view kLevelUpPackage = "LevelUpPackage";
// The special packages, and those of them that are sold for a short while.
constexpr int kSpecialPackages = 2;
constexpr int kSpecialPackagesToo = 1002;

std::string SeenKey(int type) {
  return "OldPackageItems" + std::to_string(type);
}

}  // namespace

// ---- One package ----

void PackageItem::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &PackageItem::Refresh);
  // UpdateTime does nothing on an inactive row, so the timers have to be started when the row is
  // shown.
  UpdateTime();
}

// Null before the first Apply, and when no package is found for the ID. The pointer leads into a
// table that can be replaced, so fetch it again after a wait rather than keep it across one.
const MasterPackageItem* PackageItem::Package() const {
  return shopItemID_ ? PackageOfShopItem(*shopItemID_) : nullptr;
}

void PackageItem::Refresh(UserInfo& /*user*/) {
  if (const MasterPackageItem* package = Package()) {
    Apply(*package);
    UpdateTime();
  }
}

void PackageItem::Apply(const MasterPackageItem& mpi) {
  shopItemID_ = mpi.ShopItemID;
  const MasterShopItem& msi = MasterTable::Instance().Shop[mpi.ShopItemID];
  const UserInfo& user = Hub().user;
  title->SetText(mpi.GetName());
  desc->SetText(mpi.GetDesc());
  if (desc2) {
    desc2->SetText(Util::IsNullOrEmptyOrNone(mpi.Desc2) ? "" : GetLocalStr(mpi.Desc2));
  }
  price->SetText(ToText(msi.CurrencyAmount, "N0"));
  const bool bought = Contains(user.PackagePurchaseHistory, mpi.ShopItemID);
  // A past purchase closes the package only if it is Unconsumable. Any other keeps its buy button
  // here, and UpdateCooltime may still hide it.
  const bool soldOut = bought && msi.Unconsumable;
  // A reused row starts enabled: a package without requirements has nothing to disable it.
  buyBtn->SetActive(!soldOut);
  boughtBlock->SetActive(soldOut);
  // Unmet requirements disable the button but leave it in view, whereas a sold-out package loses
  // it altogether.
  buyBtn->SetEnabled(MeetsPackageRequirements(msi, user));
  if (tagOn) {
    tagOn->SetActive(!soldOut);
  }
  if (tagOff) {
    tagOff->SetActive(soldOut);
  }
  if (detailBtn) {
    detailBtn->SetActive(msi.ProductType == kLevelUpPackage);
  }
  if (bgTex) {
    ClientUtil::LoadTexture(
        "ShopItemIcon/" + (Util::IsNullOrEmptyOrNone(mpi.Img) ? std::string("Package") : mpi.Img),
        bgTex);
    bgTex->SetColor(soldOut ? kBoughtTint : Color::White());
  }
}

// Restarting through the handles leaves one routine per timer, however often the row is refilled.
void PackageItem::UpdateTime() {
  if (!IsActive()) {
    return;
  }
  // UpdateRemainTime uses the label without testing it, so it may start only when there is one.
  if (remain) {
    RestartRoutine(remainTimer_, UpdateRemainTime());
  }
  RestartRoutine(cooltimeTimer_, UpdateCooltime());
}

Routine PackageItem::UpdateRemainTime() {
  remain->SetActive(false);
  co_await Until([this] { return Package() != nullptr; });
  TimeSpan left = DateTime(Package()->CloseTime) - Util::GetServerTime();
  // The routine ends here with the label hidden. With 120 days left, for example, nothing counts
  // down until UpdateTime runs again.
  if (left.Days() > kDaysWithoutCountdown) {
    co_return;
  }
  remain->SetActive(true);
  while (left.ticks > 0) {
    remain->SetText(ClientUtil::GetRemainTimeStr(left));
    co_await Seconds(1);
    const MasterPackageItem* package = Package();
    // A package that has gone from the table counts as having no time left, so its row ends as an
    // expired one does.
    left = package ? DateTime(package->CloseTime) - Util::GetServerTime() : TimeSpan{};
  }
  // The row hides itself first, then the list is built again from what is still on sale and closes
  // the gap. An item outside a list just hides.
  node().SetActive(false);
  if (const Ref<PackageItemList> list = node().GetInParents<PackageItemList>()) {
    list->BuildItems();
  }
}

// A weekly package waits for its next week, whatever the history says.
Routine PackageItem::UpdateCooltime() {
  cooltime->SetActive(false);
  co_await Until([this] { return Package() != nullptr; });
  // The ID has a value here, because Package() returns null without one. The end is read once; a
  // purchase made later counts only when Refresh restarts this routine.
  std::optional<DateTime> end = PackageCooldownEnd(Hub().user, *shopItemID_);
  if (!end) {
    co_return;
  }
  // These undo what Apply has just set: a package that can be bought again would otherwise show
  // its buy button during the cool-down.
  buyBtn->SetActive(false);
  boughtBlock->SetActive(true);
  cooltime->SetActive(true);
  while (Util::GetServerTime() < *end) {
    cooltime->SetText(Format(GetLocalStr("PACKAGE_CHANGE"),
                             ClientUtil::GetRemainTimeStr(*end - Util::GetServerTime())));
    co_await Seconds(1);
  }
  // Apply works the buttons out afresh from the history, so a package that is sold out for good
  // stays blocked after the wait.
  if (const MasterPackageItem* package = Package()) {
    Apply(*package);
  }
  cooltime->SetActive(false);
}

void PackageItem::ShowDetail() {
  const MasterPackageItem* package = Package();
  const Ref<MainMenuController> menu = MainMenuController::obj;
  if (package && menu) {
    menu->ShowLevelupPack(MasterTable::Instance().Shop[package->ShopItemID].ProductValue);
  }
}

// Nothing is sent to the server from here. OnUsing has to accept the price first, then the player
// has to confirm, and BuyConfirm makes the request.
void PackageItem::OnBuy() {
  const MasterPackageItem* package = Package();
  if (!package) {
    return;
  }
  const MasterShopItem& msi = MasterTable::Instance().Shop[package->ShopItemID];
  if (Hub().OnUsing(msi.CurrencyAmount, msi.CurrencyType)) {
    Hub().ShowYesNoPopUpBox(Format(GetLocalStr("BUY_CONFIRM"), package->GetName()),
                            IfAlive(&PackageItem::BuyConfirm));
  }
}

void PackageItem::BuyConfirm() {
  if (shopItemID_) {
    GameServer::Instance()->BuyItem(*shopItemID_, KeepAlive(&PackageItem::OnBought));
  }
}

// The contents are in the mailbox now.
void PackageItem::OnBought(bool success, Dict reply) {
  if (!success) {
    // The error code in the reply serves as the key of the text shown.
    Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
    return;
  }
  GameServer::Instance()->CallCloudFuncNonBlock("FetchUserMail", &MailBox::OnFetchMail);
  Hub().Toast(GetLocalStr("PACKAGE_SENT_BY_MAIL"));
}

// ---- The short-lived package ----

const MasterPackageItem* LimitedPackage::Choose(const UserInfo& user, DateTime now) {
  // Both ends of the sale period are inclusive, but its length must be strictly under kMostDays: a
  // sale of 99 days and 23 hours qualifies, one of exactly 100 days does not. A single purchase
  // rules a package out, even one that could be bought again.
  return MasterTable::Instance().Package.Find([&](const MasterPackageItem& row) {
    const DateTime open = row.OpenTime;
    const DateTime close = row.CloseTime;
    return (row.PackageType == kSpecialPackages || row.PackageType == kSpecialPackagesToo) &&
           row.Enabled && open <= now && now <= close &&
           close - open < TimeSpan::FromDays(kMostDays) &&
           !Contains(user.PackagePurchaseHistory, row.ShopItemID);
  });
}

void LimitedPackage::OnEnabled() {
  const MasterPackageItem* package = Choose(Hub().user, Util::GetServerTime());
  if (!package) {
    node().SetActive(false);
    return;
  }
  if (item) {
    item->Apply(*package);
  }
  // The closing time goes in by value, so the countdown does not depend on the table row after
  // this call.
  StartRoutine(UpdateTimer(package->CloseTime));
}

// The test is of the time computed a step before, so that the banner goes a second after zero.
Routine LimitedPackage::UpdateTimer(DateTime closeTime) {
  TimeSpan left = closeTime - Util::GetServerTime();
  while (left.ticks > 0) {
    left = closeTime - Util::GetServerTime();
    if (timer) {
      timer->SetText(ClientUtil::GetRemainTimeStr(left));
    }
    co_await Seconds(1);
  }
  node().SetActive(false);
}

// ---- The list ----

std::vector<int> PackageItemList::Seen(int type) {
  const std::string stored = Preferences::GetString(SeenKey(type));
  if (stored.empty()) {
    return {};
  }
  // Stored text that cannot be parsed counts as nothing seen, so a damaged preference costs no
  // more than the memory of what was shown.
  try {
    return FromJson<std::vector<int>>(stored);
  } catch (const Error&) {
    return {};
  }
}

void PackageItemList::OnEnabled() {
  itemTemplate->SetActive(false);
  BuildItems();
}

void PackageItemList::BuildItems() {
  const std::vector<const MasterPackageItem*> packages = PackagesOnSale(packageType, Hub().user);
  std::vector<int> shown;
  for (size_t i = 0; i < packages.size(); ++i) {
    // Rows are created only when there are too few. With five rows and three packages, the first
    // three are refilled and the last two hidden below; with six packages, one row is added.
    if (i == created.size()) {
      const Ref<Node> row = Instantiate(itemTemplate, grid);
      ClientUtil::InitTransform(row);
      created.push_back(row->Get<PackageItem>());
    }
    created[i]->node().SetName("Package" + std::to_string(packages[i]->ShopItemID));
    // The row must be active before UpdateTime, which returns at once on an inactive one.
    created[i]->node().SetActive(true);
    created[i]->Apply(*packages[i]);
    created[i]->UpdateTime();
    shown.push_back(packages[i]->ShopItemID);
  }
  for (size_t i = packages.size(); i < created.size(); ++i) {
    created[i]->node().SetActive(false);
  }
  // This replaces the stored list instead of adding to it, so a package that has left the sale is
  // forgotten and counts as unseen if it returns. It is stored before BlinkUpdated, so that a
  // reader of Seen finds the new list from then on.
  Preferences::SetString(SeenKey(packageType), ToJson(shown));
  RadioStation::BlinkUpdated();
  grid->Reposition();
}

}  // namespace orvalen
