/*
 * Checks the shop's pages and the menu buttons tied to it: swiping between pages, the tooltip of
 * running memberships, the newcomer's presents and the banner of a short-lived package. Text and
 * choice are tested directly with a given user and time, and what appears on screen is tested in a
 * running game. Where a test changes the user by hand it must announce the change through
 * RadioStation, which is what makes the screen follow.
 */
#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "platform/ui/controls/toggle.h"
#include "shop/packages/membership_box.h"
#include "shop/packages/package_item.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;
using ShopMenuTest = GameTest;

// A swipe that starts on a box's button turns the market's pages, as one beside the list does.
TEST_F(ShopMenuTest, ASwipeFromABoxTurnsThePage) {
  SignIn();
  Tap("Shop");
  const MasterShopItem* gold = MasterTable::Instance().Shop.Find(
      [](const MasterShopItem& row) { return row.ShopType == "GoldShop" && row.Enabled; });
  ASSERT_NE(gold, nullptr);
  // The box is named after the row's ID, so the row is looked up in the table instead of fixing a
  // number here.
  const std::string buy = "ShopBox" + std::to_string(gold->ID) + "/Buy";
  Wait(buy);
  RunFor(1);
  const int cash = Hub().user.Cash;
  // The finger goes down on the buy button and moves 360 to the left; the page must turn without
  // the button taking this for a click.
  DragBy(buy, {-360, 0});
  RunFor(1);
  EXPECT_TRUE(Find<Toggle>("PackageTab")->IsOn());
  EXPECT_EQ(Hub().user.Cash, cash) << "a swipe buys nothing";
}

TEST_F(ShopMenuTest, TheCirclesTooltipListsThoseRunningInOrderWithTheirTimeLeft) {
  const DateTime now = DateTime::FromCalendar(2030, 3, 4, 12);
  UserInfo user;
  // A user whose dates were never set has nothing running, which gives an empty text and not a
  // heading.
  EXPECT_EQ(MembershipTooltip::Build(user, now), "");
  user.GoldMemberDate = now + TimeSpan::FromHours(5);
  const std::string gold = GetLocalStr("DailyGoldMemberShip") + " [999999](" +
                           ClientUtil::GetRemainTimeStr(TimeSpan::FromHours(5)) + ")[-]\n" +
                           GetLocalStr("TOOLTIP_GOLD_MEMEBERSHIP");
  EXPECT_EQ(MembershipTooltip::Build(user, now), gold);
  user.DiamondMemberDate = now + TimeSpan::FromDays(3);
  // Ended one second before now, so it must be left out, though it has a date.
  user.ChainLoginBoostDate = now - TimeSpan::FromSeconds(1);
  const std::string both = MembershipTooltip::Build(user, now);
  EXPECT_EQ(both.find(GetLocalStr("DailyDiaMemberShip")), 0u);
  // The extra 2 stands for the two line breaks between entries: the text must end with a blank
  // line and then exactly the entry gold had alone. The diamond entry comes first.
  EXPECT_EQ(both.substr(both.size() - gold.size() - 2), "\n\n" + gold);
  EXPECT_EQ(both.find(GetLocalStr("ChainLoginBoost")), std::string::npos);
}

// Held on the circles' page, it shows what runs; with nothing running it is not offered.
TEST_F(ShopMenuTest, TheCirclesTooltipIsOfferedWhileACircleRuns) {
  SignIn();
  Tap("Shop");
  Tap("MemberTab");
  RunFor(1.5f);
  EXPECT_FALSE(IsVisible("RunningCircles"));
  Hub().user.GoldMemberDate = Util::GetServerTime() + TimeSpan::FromDays(2);
  RadioStation::UserDataUpdated(Hub().user);
  RunFor(0.2f);
  ASSERT_TRUE(IsVisible("RunningCircles"));
  Press("RunningCircles");
  RunFor(0.5f);
  ASSERT_TRUE(Find<TooltipBtn>("RunningCircles")->IsShowing());
  EXPECT_TRUE(ShowsText(GetLocalStr("TOOLTIP_GOLD_MEMEBERSHIP")));
  Release();
}

// The week's button goes once its last present is taken.
TEST_F(ShopMenuTest, ThePresentsButtonGoesOnceTheFirstWeekIsOver) {
  SignIn();
  EXPECT_TRUE(IsVisible("Presents"));
  const int days = MasterTable::Instance().NewUserPresent.size();
  // One past the number of presents in the table, so the last one counts as taken.
  Hub().user.NewUserPresentDay = days + 1;
  RadioStation::UserDataUpdated(Hub().user);
  EXPECT_FALSE(IsVisible("Presents"));
}

// A package on sale for less than a hundred days, and not bought, has its banner on the menu until
// its time is up.
TEST_F(ShopMenuTest, AShortLivedPackageHasItsBannerUntilItsTimeIsUp) {
  SignIn();
  EXPECT_FALSE(IsVisible("LimitedOffer"));
  Table<MasterPackageItem>& packages = MasterTable::Instance().Package;
  // The table is shared by the whole process, so its rows are copied here and put back at the end
  // of the test.
  const std::vector<MasterPackageItem> kept = packages.rows();
  std::vector<MasterPackageItem> rows = kept;
  const DateTime now = Util::GetServerTime();
  const auto special = std::ranges::find(rows, 2, &MasterPackageItem::PackageType);
  ASSERT_NE(special, rows.end());
  special->OpenTime = now - TimeSpan::FromDays(90);
  // Counted from opening to closing: 90 days and 20 seconds is short enough, 100 days and 20
  // seconds is not.
  special->CloseTime = now + TimeSpan::FromSeconds(20);
  packages.Replace(rows);
  // Choose returns a pointer into the table itself, so it is compared with the table's row and not
  // with the edited copy.
  EXPECT_EQ(LimitedPackage::Choose(Hub().user, now), &packages[special->ID]);
  UserInfo bought = Hub().user;
  // Purchases are recorded by the shop item's ID, not the package's own. The user is a copy, so
  // the hub's user can still be offered the package.
  bought.PackagePurchaseHistory.push_back(special->ShopItemID);
  EXPECT_EQ(LimitedPackage::Choose(bought, now), nullptr);
  special->OpenTime = now - TimeSpan::FromDays(100);
  packages.Replace(rows);
  EXPECT_EQ(LimitedPackage::Choose(Hub().user, now), nullptr) << "a hundred days is not short";
  special->OpenTime = now - TimeSpan::FromDays(99);
  packages.Replace(rows);

  // The menu is built afresh with the edited table, now at 99 days, so that the banner has a
  // reason to appear.
  Launch();
  SignIn();
  ASSERT_TRUE(IsVisible("LimitedOffer/Limited"));
  EXPECT_FALSE(TextOf("LimitedOffer/Left").empty());
  // Runs past the closing time, which lies 20 seconds after the moment taken above.
  RunFor(22);
  EXPECT_FALSE(IsVisible("LimitedOffer/Limited"));
  packages.Replace(kept);
}

}  // namespace
}  // namespace orvalen
