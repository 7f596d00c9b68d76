/*
 * Drives a grid that keeps a node per item but builds cells only for the lines near the window,
 * binding them as the list scrolls. Each cell is labelled with its index, so the text on screen
 * tells which items are bound, while a counter tells how often binding ran. After a change of
 * length, a few steps pass before anything is read.
 */
#include "foundations/widgets/scroll_grid.h"

#include "foundations/widgets/widgets_test.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {
namespace {

// Four cells across and five down.
class ScrollGridTest : public WidgetsTest {
 protected:
  ScrollGridTest() {
    AddAsset("templates/Cell.xml", R"(<Label size="100"/>)");
    Show(
        R"(<Node name="List" use="LongList" size="408 508" item="@Cell" cellWidth="100" cellHeight="100" scale="0.1"/>)");
    grid = Find<ScrollGridOnScreen>("List");
    view = Find<ScrollView>("List");
  }

  // The list is set up while its window is still growing.
  void Fill(int count) {
    grid->Init(count, [this](Node& cell, int index) {
      cell.Get<Label>()->SetText(fmt::format("<{}>", index));
      ++bindings;
    });
    Find("List")->SetLocalScale(1);
    Step(3);
  }

  int CountNamed(std::string_view name) const {
    return static_cast<int>(std::ranges::count_if(
        grid->node().Children(), [name](const Ref<Node>& child) { return child->Name() == name; }));
  }

  Ref<ScrollGridOnScreen> grid;
  Ref<ScrollView> view;
  int bindings = 0;
};

TEST_F(ScrollGridTest, AThousandItemsScrollWithOnlyTheVisibleLinesAlive) {
  Fill(1000);
  EXPECT_EQ(grid->node().ChildCount(), 1000);
  EXPECT_TRUE(ShowsText("<0>") && ShowsText("<19>"));

  view->SetOffset(view->Offset() + Vec2(0, 1000));
  Step();
  bindings = 0;
  Step(5);
  EXPECT_EQ(bindings, 0);
  Press("Tile48/Cell");
  MoveBy({0, 100});
  RunFor(0.5f);
  Release();
  EXPECT_EQ(bindings, 4);

  view->SetOffset(view->Restricted({0, 1e6}));
  Step();
  EXPECT_TRUE(ShowsText("<980>") && ShowsText("<999>"));
  // 28 labels are seven lines of four, two more than the window's five.
  EXPECT_EQ(World::Current().FindAll<Label>().size(), 28U);
}

TEST_F(ScrollGridTest, AShortListGetsFillersAndASpacerThatFillsTheWindow) {
  Fill(3);
  EXPECT_EQ(CountNamed("Temp"), 1);
  EXPECT_EQ(CountNamed("BottomArea"), 1);
  EXPECT_THAT(PlaceOf("Tile0"), IsAt(-150, 194));
  EXPECT_GE(WidgetBounds(view->node(), view->node())->height, view->Height());

  grid->UpdateLength(8);
  Step(3);
  // Eight items end on a full line and still get a whole line of fillers, 4 - 8 % 4 = 4, where
  // three items got 4 - 3 = 1.
  EXPECT_EQ(CountNamed("Temp"), 4);
  EXPECT_EQ(CountNamed("BottomArea"), 1);

  grid->UpdateLength(0);
  Step(3);
  EXPECT_TRUE(grid->AllObj().empty());
}

// The spacer lets a short list's last row be scrolled clear of the window's foot, which is no
// reason to show the marker along its edge.
TEST_F(ScrollGridTest, OnlyAListLongerThanItsWindowShowsWhereItIsScrolled) {
  const auto markerShows = [this](int count) {
    Fill(count);
    RunFor(0.5f);
    // The marker runs a little in from the window's right edge, at x = 192.
    return PixelAt({192, 235}) != PixelAt({150, 235});
  };
  EXPECT_FALSE(markerShows(3));
  // 15 items are four lines, 400 units in a window of 508; 24 are six lines, 600 units.
  EXPECT_FALSE(markerShows(15));
  EXPECT_TRUE(markerShows(24));
  EXPECT_TRUE(markerShows(1000));
}

TEST_F(ScrollGridTest, ShrinkingFromTheFarEndAndLosingAnObjectLeaveEveryItemShown) {
  Fill(100);
  // The far end of 25 lines lies well past a list of two, so after shrinking the grid must bring
  // the first items back into view.
  view->SetOffset(view->Restricted({0, 1e6}));
  Step();
  grid->UpdateLength(6);
  Step(3);
  grid->AllObj().front()->Destroy();
  Step(4);
  EXPECT_EQ(grid->AllObj().size(), 6U);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(ShowsText(fmt::format("<{}>", i))) << i;
  }
}

TEST_F(ScrollGridTest, DoesNothingBeforeInitAndStandsStillAfterBeingHidden) {
  grid->UpdateLength(5);
  grid->Init(5, nullptr);
  EXPECT_EQ(grid->node().ChildCount(), 0);

  Fill(100);
  // Hiding puts the grid back to Start, where it stays, even when shown again, until
  // ResetGridChild is called.
  grid->SetActive(false);
  grid->SetActive(true);
  Step(3);
  EXPECT_EQ(grid->State(), ScrollGridOnScreen::EState::Start);
  grid->ResetGridChild();
  Step();
  EXPECT_EQ(grid->State(), ScrollGridOnScreen::EState::Update);
}

}  // namespace
}  // namespace orvalen
