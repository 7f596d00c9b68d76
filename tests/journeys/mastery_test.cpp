#include "app/menu/main_menu_controller.h"
#include "battle/view/game_view.h"
#include "cards/mastery/mastery_menu.h"
#include "data/tables/master_table.h"
#include "drive/sight.h"
#include "foundations/radio_station.h"
#include "journeys/autopilot.h"
#include "platform/core/format.h"
#include "platform/ui/image.h"

namespace orvalen {
namespace {

constexpr int kFire = static_cast<int>(CombinationType::Fire);

class MasteryJourney : public AutopilotTest {
 protected:
  static UserInfo& Me() { return Hub().user; }

  std::vector<std::vector<int>> ServerPages() {
    std::vector<std::vector<int>> pages;
    server().service().EditPlayer(Me().objectId,
                                  [&](Player& player) { pages = player.user.MasteryPage; });
    return pages;
  }

  void Arrange(const std::function<void(UserInfo&)>& edit) {
    server().service().EditPlayer(Me().objectId, [&edit](Player& player) { edit(player.user); });
    SignIn();
  }

  void OpenMasteries() {
    Tap("Masteries");
    RunFor(0.6f);
  }

  void Turn(const char* arrow) {
    Tap(fmt::format("PageTurns/{}", arrow));
    RunFor(0.8f);
  }
};

// A kind at its top says it is mastered, with no arrow pointing to a next figure that it has not.
TEST_F(MasteryJourney, AMasteredKindShowsNoArrowToANextLevel) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 60;
    user.MasteryPage.at(0).at(kFire) = 10;
  });
  OpenMasteries();
  Tap("Page1/Kinds/Fire");
  RunFor(0.3f);
  EXPECT_TRUE(IsVisible("Page1/Completed"));
  EXPECT_FALSE(IsVisible("Page1/Arrow"));
  Tap("Page1/Kinds/Water");
  RunFor(0.3f);
  EXPECT_FALSE(IsVisible("Page1/Completed"));
  EXPECT_TRUE(IsVisible("Page1/Arrow"));
}

// A tall screen makes the page taller, from under the account bar to above the swipe's hint, with
// its arrows at its top, its buttons at its foot and every kind between them.
TEST_F(MasteryJourney, ATallScreenGrowsThePageBetweenTheBars) {
  Resize(1080, 2340);
  SignIn();
  OpenMasteries();
  const auto area = [this](const char* name) { return *Sight::DrawnArea(*Find(name)); };
  const Rect page = area("Page1/Front");
  EXPECT_GT(page.height, 840 * 1.1f);
  EXPECT_LE(page.y + page.height, area("AccountBar").y);
  const Rect hint = area("DragGuide/Hint");
  EXPECT_GE(page.y, hint.y + hint.height);
  EXPECT_GE(hint.y, area("MainButtons/Masteries").y + area("MainButtons/Masteries").height * 0.5f);
  EXPECT_TRUE(page.Contains(area("PageTurns/Next").Center()));
  EXPECT_TRUE(page.Contains(area("Page1/Clear").Center()));
  const Rect last = area("Page1/Kinds/Earth");
  EXPECT_GE(last.y, area("Page1/Clear").y + area("Page1/Clear").height);
  EXPECT_LE(area("Page1/Kinds/Double").y + area("Page1/Kinds/Double").height,
            area("Page1/Levels").y);
  Turn("Next");
  EXPECT_TRUE(CanTap("PageTurns/Previous"));
}

// The swipe's hint stands between the page and the tabs, clear of both and of the adventure's
// dome, on every screen that has room for it; one only a little taller than the canvas, or wider,
// shows none.
TEST_F(MasteryJourney, TheSwipesHintNeverMeetsThePageOrTheTabs) {
  const std::tuple<int, int, bool> sizes[] = {
      {640, 1136, false}, {750, 1334, false}, {1080, 2000, false}, {720, 1400, true},
      {1080, 2160, true}, {1080, 2340, true}, {1440, 3200, true},  {1280, 720, false}};
  for (const auto& [width, height, shown] : sizes) {
    Resize(width, height);
    SignIn();
    OpenMasteries();
    const auto area = [this](const char* name) { return *Sight::DrawnArea(*Find(name)); };
    const Rect page = area("Page1/Front");
    const Rect bar = area("MainButtons/Plate");
    const Rect dome = area("MainButtons/Adventure");
    const std::string at = fmt::format("{}x{}", width, height);
    // The page stands clear of the tabs whether or not a hint shows.
    EXPECT_GE(page.y, bar.y + bar.height * 0.85f) << at;
    ASSERT_EQ(IsVisible("DragGuide/Hint"), shown) << at;
    if (shown) {
      const Rect hint = area("DragGuide/Hint");
      const float unit = bar.width / 640;
      EXPECT_GE(hint.y, std::max(bar.y + bar.height, dome.y + dome.height) + 20 * unit) << at;
      EXPECT_LE(hint.y + hint.height, page.y - 4 * unit) << at;
    }
  }
}

// Levels are kept on the device until the menu closes, whichever pages were turned meanwhile.
TEST_F(MasteryJourney, PointsSpentSurviveTurningClosingAndARestartAndReachTheBattle) {
  SignIn();
  Arrange([](UserInfo& user) { user.Level = 6; });
  EXPECT_EQ(TextOf("Masteries/Badge/Label"), "5");
  OpenMasteries();
  EXPECT_EQ(TextOf("Page1/Points/Left"), "5");
  Tap("Page1/Kinds/Fire");
  Tap("Page1/Upgrade");
  Tap("Page1/Upgrade");
  EXPECT_EQ(Me().MasteryPage.at(0).at(kFire), 2);
  EXPECT_EQ(TextOf("Page1/Points/Left"), "3");
  EXPECT_EQ(TextOf("Masteries/Badge/Label"), "3");
  // The third level waits for level 8.
  EXPECT_FALSE(CanTap("Page1/Upgrade"));
  EXPECT_EQ(TextOf("Page1/Limit/Text"), "Needs level 8");

  Turn("Next");
  Turn("Previous");
  Turn("Previous");
  Turn("Next");
  EXPECT_EQ(ServerPages().at(0).at(kFire), 0);
  EXPECT_EQ(TextOf("Page1/Points/Left"), "3");

  Tap("Cards");
  WaitUntil([this] { return ServerPages().at(0).at(kFire) == 2; }, "the pages to be sent");

  SignIn();
  EXPECT_EQ(Me().MasteryPage.at(0).at(kFire), 2);
  PlayUntil([] { return GameView::gv && GameView::master; }, "a battle");
  const BattleUser& side = GameView::State().User;
  ASSERT_EQ(side.MasteryLevel.size(), UserInfo::kMasteryKinds);
  EXPECT_EQ(side.MasteryLevel[kFire], 2);
  EXPECT_DOUBLE_EQ(GameMaster::GetCardCombination(CombinationType::Fire, side.MasteryLevel[kFire],
                                                  nullptr, Job::None, JobCategory::None)
                       .ValueToMul,
                   1.84);
}

// The server's record is changed behind the menu's back: a needless send would undo that.
TEST_F(MasteryJourney, OpeningAndClosingWithoutAChangeSendsNothingButAChoiceIsSent) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 10;
    user.MasteryPage = {std::vector(UserInfo::kMasteryKinds, 0), {1, 1, 0, 0, 0, 0, 0, 0}};
  });
  OpenMasteries();
  server().service().EditPlayer(Me().objectId,
                                [](Player& player) { player.user.MasteryPage[0][1] = 1; });
  Tap("Cards");
  RunFor(1);
  EXPECT_EQ(ServerPages().at(0).at(1), 1);

  SignIn();
  OpenMasteries();
  Turn("Next");
  EXPECT_EQ(TextOf("Page2/Points/Left"), "7");
  Tap("Page2/Use");
  EXPECT_EQ(Me().MasteryPageIndex, 1);
  EXPECT_TRUE(IsVisible("Page2/InUse"));
  EXPECT_FALSE(IsVisible("Page2/Use"));
  Tap("Cards");
  RunFor(1);
  SignIn();
  EXPECT_EQ(Me().MasteryPageIndex, 1);
}

// A page bought has its first row chosen, so Raise works at once; the covered page ignores Use.
TEST_F(MasteryJourney, ABoughtPageIsReadyAtOnceAndAClearedOneGivesItsPointsBack) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 10;
    user.Cash = 60;
    user.Gold = 250;
    user.MasteryPage = {{1, 1, 0, 0, 0, 0, 0, 0}};
  });
  OpenMasteries();
  Turn("Next");
  EXPECT_TRUE(IsVisible("Page2/Locked"));
  EXPECT_EQ(TextOf("Page2/Locked/Buy/Price"), "50");
  Tap("Page2/Buy");
  EXPECT_TRUE(ShowsText("Buy a mastery page for 50 Diamonds?"));
  Tap("Yes");
  WaitUntil([] { return Me().MasteryPage.size() == 2; }, "the second page");
  RunFor(0.3f);
  EXPECT_EQ(Me().Cash, 10);
  EXPECT_FALSE(IsVisible("Page2/Locked"));
  Tap("Page2/Upgrade");
  EXPECT_EQ(Me().MasteryPage.at(1).at(0), 1);

  Turn("Previous");
  Tap("Page1/Clear");
  EXPECT_TRUE(ShowsText("Take back every point on this page for 200 gold?"));
  Tap("Yes");
  WaitUntil([] { return Me().Gold == 50; }, "the clearing");
  EXPECT_EQ(Me().MasteryPage.at(0), std::vector(UserInfo::kMasteryKinds, 0));
  EXPECT_EQ(Me().MasteryPage.at(1).at(0), 1);
  EXPECT_EQ(ServerPages(), Me().MasteryPage);
}

// The menu may close while the purchase is on its way. The page is then owned when it opens again,
// and is not offered for sale a second time.
TEST_F(MasteryJourney, APageBoughtAsTheMenuClosesIsOwnedWhenItOpensAgain) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 10;
    user.MasteryPage = {{1, 1, 0, 0, 0, 0, 0, 0}};
  });
  OpenMasteries();
  Turn("Next");
  ASSERT_TRUE(IsVisible("Page2/Locked"));
  const Ref<CombinationMenu> page = Find<CombinationMenu>("Page2");
  Tap("Cards");
  RunFor(0.6f);
  // The answer, as the standard handling leaves the player after it.
  Me().MasteryPage.push_back(std::vector(UserInfo::kMasteryKinds, 0));
  page->OnUnlocked(true, ParseJson(R"({"ErrNo": "0", "BoughtIndex": "1"})").AsDict());
  OpenMasteries();
  EXPECT_FALSE(IsVisible("Page2/Locked"));
  EXPECT_EQ(TextOf("Page2/Title"), "Mastery page 2");
}

// The deck bar switches pages at once, and shows the levels of the page in use.
TEST_F(MasteryJourney, TheDeckBarChoosesAPageAndTheServerKeepsTheChoice) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 10;
    user.MasteryPage = {std::vector(UserInfo::kMasteryKinds, 0), {3, 0, 0, 0, 0, 0, 0, 0}};
  });
  Tap("Cards");
  WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
  Tap("Presets");
  Wait("MasterySlots/Mastery2");
  RunFor(0.5f);
  EXPECT_FALSE(CanTap("MasterySlots/Mastery1"));
  EXPECT_FALSE(IsVisible("MasterySlots/Mastery3"));
  Tap("MasterySlots/Mastery2");
  EXPECT_EQ(Me().MasteryPageIndex, 1);
  EXPECT_EQ(TextOf("MasteryChooser/Number"), "2");
  EXPECT_EQ(Find<Image>("Levels/Double/Point3")->SpriteName(), "MasteryPoint_2");
  EXPECT_EQ(Find<Image>("Levels/Double/Point4")->SpriteName(), "MasteryPoint_1");
  WaitUntil(
      [this] {
        int index = 0;
        server().service().EditPlayer(
            Me().objectId, [&](Player& player) { index = player.user.MasteryPageIndex; });
        return index == 1;
      },
      "the choice to reach the server");
}

// A record may name a page that it does not hold; the badge then has nothing to count.
TEST_F(MasteryJourney, TheBadgeCountsThePointsLeftOnlyOnAPageThatExists) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 10;
    user.MasteryPage = {{3, 0, 0, 0, 0, 0, 0, 0}};
  });
  EXPECT_TRUE(IsVisible("Masteries/Badge"));
  EXPECT_EQ(TextOf("Masteries/Badge/Label"), "6");
  Me().MasteryPageIndex = 1;
  RadioStation::MasteryDataUpdated();
  RunFor(0.1f);
  EXPECT_FALSE(IsVisible("Masteries/Badge"));
}

// A page chosen with Use waits on the device; clearing another page must not take the choice back.
TEST_F(MasteryJourney, ClearingAPageKeepsAChoiceNotYetSent) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 10;
    user.Gold = 500;
    user.MasteryPage = {{2, 0, 0, 0, 0, 0, 0, 0}, std::vector(UserInfo::kMasteryKinds, 0)};
  });
  OpenMasteries();
  Turn("Next");
  Tap("Page2/Use");
  Turn("Previous");
  Tap("Page1/Clear");
  Tap("Yes");
  WaitUntil([] { return Me().Gold == 300; }, "the clearing");
  RunFor(0.3f);
  EXPECT_EQ(Me().MasteryPageIndex, 1);
  int stored = -1;
  server().service().EditPlayer(Me().objectId,
                                [&](Player& player) { stored = player.user.MasteryPageIndex; });
  EXPECT_EQ(stored, 1);
}

}  // namespace
}  // namespace orvalen
