/*
 * Covers swipes over a scrolling list, a combo box, and effects that show only while their widget
 * is inside an area. The swipe tests log callbacks as letters, L and R for swipes and E for a drag
 * that ends without one, so one string shows both what fired and in which order.
 */
#include "foundations/widgets/clipping_checker.h"
#include "foundations/widgets/combo_box.h"
#include "foundations/widgets/swipe_checker.h"
#include "foundations/widgets/widgets_test.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {
namespace {

// A sideways swipe area over a list that scrolls up and down.
class SwipeTest : public WidgetsTest {
 protected:
  SwipeTest() {
    Resize(1080, 2340);
    Show(R"(<Widget name="Measure" fill="0"><SwipeCheckerHelper fullScreenWidget="."/></Widget>
            <ScrollView id="list" name="List" size="600"><SwipeChecker scrollViews="#list"/><Widget name="Page" size="600 3000"/></ScrollView>)");
    const Ref<SwipeChecker> checker = Find<SwipeChecker>("List");
    checker->onLeft.Add(checker, [this] { events += "L"; });
    checker->onRight.Add(checker, [this] { events += "R"; });
    checker->onDragEnd.Add(checker, [this] { events += "E"; });
    checker->onDrag.Add(checker, [this] { ++steps; });
  }

  std::string events;
  int steps = 0;
};

TEST_F(SwipeTest, AQuickOrALongMoveIsASwipe) {
  // Distance, then pause in seconds. A quick 50 is a swipe and a quick 12 is not; after a pause of
  // a second speed no longer helps, so 190 falls short while 250 is far enough.
  const std::tuple<float, float, std::string_view> cases[] = {
      {50, 0, "R"}, {-50, 0, "L"}, {12, 0, "E"}, {190, 1, "E"}, {250, 1, "R"}, {-250, 1, "L"}};
  for (const auto& [distance, pause, expected] : cases) {
    PressAt({0, 0});
    MoveBy({distance, 0});
    RunFor(pause);
    Release();
    EXPECT_EQ(std::exchange(events, ""), expected) << distance;
  }
}

TEST_F(SwipeTest, AMoveWithinOneFrameHasNoSpeed) {
  const Vec2 middle = Screen::Size() / 2.0f;
  Input::Post({.kind = InputEvent::Kind::Down, .position = middle});
  // Both events land in one frame, which leaves no time to take a speed from. 100 pixels are about
  // 59 canvas units (640 / 1080 each), enough for a swipe when moved at speed.
  Input::Post({.kind = InputEvent::Kind::Up, .position = middle + Vec2(100, 0)});
  Step(2);
  EXPECT_EQ(events, "E");
}

TEST_F(SwipeTest, ADragGoesToTheListOrToTheSwipeButNotToBoth) {
  const Ref<ScrollView> list = Find<ScrollView>("List");
  const float start = list->Offset().y;
  PressAt({0, 0});
  // Starting upwards gives the drag to the list: the swipe's steps stop here, and the 250 sideways
  // that follow make no swipe.
  MoveBy({0, 60});
  const int stepsAtHandOver = steps;
  MoveBy({250, 100});
  Release();
  EXPECT_EQ(events, "E");
  EXPECT_EQ(steps, stepsAtHandOver);
  EXPECT_GT(list->Offset().y, start + 150);

  list->ResetPosition();
  PressAt({0, 0});
  MoveBy({60, 0});
  MoveBy({60, 200});
  Release();
  // The E is left over from the first drag, as events is not cleared in between.
  EXPECT_EQ(events, "ER");
  EXPECT_NEAR(list->Offset().y, start, 1);
}

TEST_F(SwipeTest, APopupThatOpensOrClosesCancelsTheDrag) {
  // The second pass starts with the first one's popup still open, so that it can close during a
  // drag.
  for (const bool opens : {true, false}) {
    PressAt({0, 0});
    MoveBy({100, 0});
    if (opens) {
      topPopup = Node::Create("Popup");
    } else {
      topPopup->DestroyNow();
    }
    MoveBy({150, 0});
    Release();
    EXPECT_EQ(std::exchange(events, ""), "E");
    EXPECT_FALSE(Find<ScrollView>("List")->IsDragging());
  }
}

TEST_F(WidgetsTest, AComboBoxPicksAnEntryAndReplaysItsOpening) {
  Show(R"(<Node name="Element" use="ComboBox" text="Any" listHeight="236"><Override of="grid">
            <Node name="Fire" use="ComboEntry" text="Fire"/><Node name="Water" use="ComboEntry" text="Water"/>
          </Override></Node>)");
  const Ref<ComboBox> combo = Find<ComboBox>("Element");
  std::vector<int> picks;
  combo->onValueChanged.Add(combo, [&] { picks.push_back(combo->selectedIndex); });
  EXPECT_EQ(TextOf("Element"), "Any");
  Tap("Element");
  Tap("Water");
  EXPECT_EQ(TextOf("Element"), "Water");

  combo->Open();
  EXPECT_EQ(combo->dropDownBack->Height(), 0);
  RunFor(0.2f);
  EXPECT_EQ(combo->dropDownBack->Height(), 236);
  EXPECT_THAT(PlaceOf("Water/Label"), IsAt(0, PlaceOf("Water").y));
  EXPECT_EQ(Find<Label>("Water")->effect, TextEffect::Outline);
  EXPECT_EQ(Find<Label>("Fire")->effect, TextEffect::None);
  Tap("All");
  // Entries count from 0, so Water is 1; All gives -1.
  EXPECT_THAT(picks, testing::ElementsAre(1, -1));

  Tap("Element");
  TapAt({0, 400});
  EXPECT_FALSE(IsVisible("All"));
}

TEST_F(WidgetsTest, AnEffectShowsOnlyWhileItsWidgetIsWhollyInside) {
  Show(
      R"(<Widget name="Area" size="200"><ClippingChecker/></Widget><Widget name="Item" size="50"/><Node name="Effect"/>)");
  const Ref<Node> effect = Find("Effect");
  const Ref<ClippingChecker> checker = Find<ClippingChecker>("Area");
  checker->Add(Find<Widget>("Item"), effect);
  // The area reaches 100 from its centre and the item 25, so the item is wholly inside up to 75
  // either way.
  for (const float y : {80.0f, 70.0f, -80.0f}) {
    Find("Item")->SetLocalY(y);
    Step();
    EXPECT_EQ(effect->IsActive(), y == 70);
  }
  // The item still lies outside at -80, so an effect that stays on shows that the checker has let
  // go of it.
  checker->Remove(Find<Widget>("Item"), effect);
  effect->SetActive(true);
  Step();
  EXPECT_TRUE(effect->IsActive());
}

}  // namespace
}  // namespace orvalen
