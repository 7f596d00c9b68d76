/*
 * Drives the stock controls with simulated fingers, keys and wheel turns, then checks pixels,
 * positions and handler calls. Most tests build a small screen from markup, look up its parts by
 * name and let time run between the steps. Places are measured from the middle of the screen with
 * y upwards, and this is where most of the expected numbers come from.
 */
#include "platform/services/device.h"
#include "platform/ui/controls/long_press.h"
#include "platform/ui/controls/press_events.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/controls/text_input.h"
#include "platform/ui/controls/toggle.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/ui_test.h"

namespace orvalen {
namespace {

class ControlsTest : public UiTest {
 protected:
  void CountCalls(Handlers& handlers) {
    // The Screen panel is given as the handler's owner, while the count lives in the fixture.
    handlers.Add(Find<Panel>("Screen"), [this] { ++calls; });
  }

  // Twenty rows, 100 apart, in a window that is 500 high.
  Ref<ScrollView> ShowList() {
    std::string rows;
    for (int i = 0; i < 20; ++i) {
      rows += fmt::format(R"(<Node name="Row{}" use="SecondaryButton" size="300 100"/>)", i);
    }
    Show(fmt::format(
        R"(<ScrollView name="List" size="400 500"><Grid name="Grid" flow="Down" cell="100">{}</Grid></ScrollView>)",
        rows));
    return Find<ScrollView>("List");
  }

  // Nothing sets this back within a test, so the expected counts are running totals over every
  // handler that was added.
  int calls = 0;
};

TEST_F(ControlsTest, AButtonShowsItsStateAndIsDeadWhileDisabled) {
  Show(
      R"(<Node name="Ok" use="PrimaryButton"/><Image name="Tiny" sprite="white" at="0 300"><Button/></Image>)");
  const Ref<Button> button = Find<Button>("Ok");
  CountCalls(button->onClick);
  const Pixel normal = PixelAt({0, 0});
  Press("Ok");
  EXPECT_NE(PixelAt({0, 0}), normal);
  Release();
  EXPECT_EQ(PixelAt({0, 0}), normal);
  EXPECT_EQ(calls, 1);

  // Switched off while hidden, it hears nothing of it until it is shown again.
  button->SetActive(false);
  button->SetEnabled(false);
  button->SetActive(true);
  EXPECT_NE(PixelAt({0, 0}), normal);
  TapAt({0, 0});
  // A click from code is refused too, not just one from a finger.
  button->Click();
  EXPECT_EQ(calls, 1);

  const Ref<Button> copy = Instantiate(button, Find("Screen"));
  // The copy doesn't carry over the handler added to the original: with both, the single tap below
  // would raise the count to 3.
  CountCalls(copy->onClick);
  copy->SetEnabled(true);
  TapAt({0, 0});
  EXPECT_EQ(PixelAt({0, 0}), normal);
  EXPECT_EQ(calls, 2);

  CountCalls(Find<Button>("Tiny")->onClick);
  // This is 34 units right of and above the image's centre at (0, 300).
  TapAt({34, 334});
  EXPECT_EQ(calls, 3);
}

// One that is not ready looks as a disabled one does, yet still answers, to say what it lacks.
TEST_F(ControlsTest, AButtonThatIsNotReadyLooksDisabledAndStillClicks) {
  Show(R"(<Node name="Ok" use="PrimaryButton"/><Node name="Off" use="PrimaryButton" at="0 200"/>)");
  const Ref<Button> button = Find<Button>("Ok");
  CountCalls(button->onClick);
  Find<Button>("Off")->SetEnabled(false);
  const Pixel normal = PixelAt({0, 0});
  // The second button supplies the disabled look, so the test needs no fixed colour.
  const Pixel disabled = PixelAt({0, 200});
  ASSERT_NE(normal, disabled);

  button->SetReady(false);
  EXPECT_EQ(PixelAt({0, 0}), disabled);
  Press("Ok");
  EXPECT_NE(PixelAt({0, 0}), normal);
  Release();
  EXPECT_EQ(PixelAt({0, 0}), disabled);
  EXPECT_EQ(calls, 1);

  button->SetReady(true);
  EXPECT_EQ(PixelAt({0, 0}), normal);
  TapAt({0, 0});
  EXPECT_EQ(calls, 2);
}

TEST_F(ControlsTest, ALongPressNeedsAStillFingerForItsWholeTime) {
  Show(
      R"(<Node name="Row" use="SecondaryButton" size="300 100"><LongPress seconds="0.5"/></Node>)");
  CountCalls(Find<LongPress>("Row")->onLongPress);
  Hold("Row", 0.4f);
  EXPECT_EQ(calls, 0);
  Press("Row");
  // The finger is down for 0.7 seconds in all, longer than the 0.5 required, so only its movement
  // can be what prevents the call.
  MoveBy({0, 60}, 0.2f);
  RunFor(0.5f);
  Release();
  EXPECT_EQ(calls, 0);
  Hold("Row", 0.6f);
  // The extra second would reveal a press that fires again.
  RunFor(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(ControlsTest, PressEventsFollowTheFingerDownAndUp) {
  Show(R"(<Widget name="Stats" size="300 100" touch="true"><PressEvents/></Widget>)");
  const Ref<PressEvents> events = Find<PressEvents>("Stats");
  std::string heard;
  events->onDown.Add(events, [&heard] { heard += "down "; });
  events->onUp.Add(events, [&heard] { heard += "up"; });
  Press("Stats");
  EXPECT_EQ(heard, "down ");
  Release();
  EXPECT_EQ(heard, "down up");
}

TEST_F(ControlsTest, TabsAreExclusiveAndCheckboxesFlip) {
  Show(
      R"(<Node name="A" use="Tab" on="true" page="#pageA" at="-100 0"/><Node name="B" use="Tab" at="100 0"/>
          <Node name="Check" use="Checkbox" at="0 200"/><Label id="pageA" name="Page" text="First" at="0 -200"/>)");
  Tap("B");
  // The second tap must leave B on: a tab can't be switched off by tapping it, unlike a checkbox.
  Tap("B");
  EXPECT_TRUE(Find<Toggle>("B")->IsOn());
  EXPECT_FALSE(Find<Toggle>("A")->IsOn());
  EXPECT_FALSE(ShowsText("First"));

  const Ref<Toggle> check = Find<Toggle>("Check");
  CountCalls(check->onChange);
  Tap("Check");
  EXPECT_TRUE(IsVisible("Mark"));
  // The mark follows, but onChange stays silent, so the count remains 1.
  check->SetOnQuietly(false);
  EXPECT_FALSE(IsVisible("Mark"));
  EXPECT_EQ(calls, 1);
}

TEST_F(ControlsTest, ASliderFollowsTheFingerInItsSteps) {
  Show(R"(<Node name="Slider" use="Slider" width="438" steps="5"/>)");
  const Ref<Slider> slider = Find<Slider>("Slider");
  CountCalls(slider->onChange);
  // Five steps give the values 0, 0.25, 0.5, 0.75 and 1 over a travel of 400 units, from -200 to
  // 200. A press at -90 is (-90 + 200) / 400 = 0.275, which rounds to 0.25 and puts the thumb at
  // -100.
  PressAt({-90, 0});
  EXPECT_EQ(slider->GetValue(), 0.25f);
  EXPECT_THAT(PlaceOf("Thumb"), IsAt(-100, 0));
  MoveBy({400, 50});
  Release();
  EXPECT_EQ(slider->GetValue(), 1);
  // One call for each value reached: 0.25 on the press, then 0.5, 0.75 and 1 on the way. Moving on
  // past the end adds none.
  EXPECT_EQ(calls, 4);
}

TEST_F(ControlsTest, ATextFieldEditsWholeCharactersWithinItsLimit) {
  Show(R"(<Node name="Field" use="TextField" characterLimit="8"/>)");
  const Ref<TextInput> input = Find<TextInput>("Field");
  CountCalls(input->onSubmit);
  Tap("Field");
  Type("a한[-]");
  // Backspace at the very start removes nothing. Right then steps over "a", and Delete takes the
  // whole Hangul syllable, not one of its bytes.
  PressKey(EditKey::Home);
  PressKey(EditKey::Backspace);
  PressKey(EditKey::Right);
  PressKey(EditKey::Delete);
  Input::Post({.kind = InputEvent::Kind::Composition, .text = "ㄱ"});
  Step();
  // Text still being composed is displayed at the caret but isn't part of the value yet.
  EXPECT_EQ(TextOf("Field"), "aㄱ[-]");
  EXPECT_EQ(input->Text(), "a[-]");

  Type("글");
  // The field holds "a글[-]", five characters of its eight, so three more fit. The line break is
  // dropped and "123" goes in at the caret. The brackets count as plain characters here, not as
  // markup.
  Device::SetClipboardText("1\n2345");
  PressKey(EditKey::Paste);
  PressKey(EditKey::Enter);
  EXPECT_EQ(input->Text(), "a글123[-]");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Input::WantsText());

  input->allow = TextInput::Allow::Digits;
  // The filter applies to text set from code as well.
  input->SetText("4 x2");
  EXPECT_EQ(input->Text(), "42");
}

TEST_F(ControlsTest, ALongTextScrollsToKeepTheCaretInTheField) {
  Show(R"(<Node name="Field" use="TextField" width="200"/>)");
  Tap("Field");
  Type("The quick brown fox jumps to the end");
  EXPECT_THAT(TextOf("Field"), testing::AllOf(testing::EndsWith("the end"),
                                              testing::Not(testing::HasSubstr("quick"))));
  // The field reaches from -100 to 100, so the caret is still inside it.
  EXPECT_LT(PlaceOf("Caret").x, 80);
}

TEST_F(ControlsTest, ADraggableMovesItsTargetAlongItsAxes) {
  Show(R"(<Node name="Small" scale="0.5"><Node id="piece" at="20 20"/></Node>
          <Widget name="Handle" size="100"><Draggable target="#piece" axes="1 0"/></Widget>)");
  DragBy("Handle", {100, 80});
  // The parent's scale puts the piece at (10, 10) on screen. The drag counts in screen units, so x
  // grows by the full 100, and the axes leave y alone.
  EXPECT_THAT(PlaceOf("piece"), IsAt(110, 10));
}

TEST_F(ControlsTest, DraggingARowScrollsItsListWithoutClickingAndAFlingRunsOn) {
  const Ref<ScrollView> list = ShowList();
  CountCalls(Find<Button>("Row3")->onClick);
  // The window's top is at 250, and half a row below it is 200. Row n therefore starts at 200 -
  // 100n, which puts Row6 at -400, outside the window.
  EXPECT_THAT(PlaceOf("Row0"), IsAt(0, 200));
  EXPECT_FALSE(CanTap("Row6"));

  Press("Row3");
  MoveBy({30, 200});
  // Resting the finger before letting go takes the speed out of the drag, so the list stays where
  // it was put. The fling further down leaves out this pause.
  RunFor(0.5f);
  Release();
  RunFor(1);
  EXPECT_THAT(PlaceOf("Row3"), IsAt(0, 100));
  EXPECT_THAT(list->BoundsIn(*Find("Screen")).Center(), IsAt(0, 0));

  DragBy("Row3", {0, 100}, 0.1f);
  EXPECT_GT(list->Momentum().y, 0);
  RunFor(3);
  EXPECT_GT(PlaceOf("Row3").y, 350);
  EXPECT_EQ(calls, 0);
}

TEST_F(ControlsTest, AListComesToRestWithinItsEnds) {
  const Ref<ScrollView> list = ShowList();
  // Pulls the list past its top end, from where it has to come back.
  DragBy("Row0", {0, -300});
  RunFor(2);
  EXPECT_THAT(PlaceOf("Row0"), IsAt(0, 200));

  TurnWheel("Row2", -100);
  RunFor(2);
  EXPECT_THAT(PlaceOf("Row19"), IsAt(0, -200));

  list->ScrollTo(Find("Row10"), true);
  EXPECT_THAT(PlaceOf("Row10"), IsAt(0, 0));
  list->SetEnabled(false);
  DragBy("Row10", {0, 100});
  EXPECT_THAT(PlaceOf("Row10"), IsAt(0, 0));

  // With the pivot at the bottom, the resting position shows the last row instead of the first.
  list->contentPivot = Pivot::Bottom;
  list->ResetPosition();
  EXPECT_THAT(PlaceOf("Row19"), IsAt(0, -200));
}

// The marker along the right edge shows only for content that the window cannot hold: the room kept
// around the content, as when five rows fill a window of five, is no reason to scroll.
TEST_F(ControlsTest, AListShowsWhereItIsScrolledOnlyWhenItsContentDoesNotFit) {
  const auto markerShows = [this](int rows) {
    std::string grid;
    for (int i = 0; i < rows; ++i) {
      grid += fmt::format(R"(<Widget name="Row{}" size="300 100"/>)", i);
    }
    Show(fmt::format(
        R"(<ScrollView name="List" size="400 500" padding="6"><Grid name="Grid" flow="Down" cell="100">{}</Grid></ScrollView>)",
        grid));
    Find<ScrollView>("List")->ResetPosition();
    RunFor(0.5f);
    // The marker runs a little in from the window's right edge, at x = 200.
    const Pixel edge = PixelAt({192, 200});
    // The window ends at y = -250, so this point lies below it and shows the bare background.
    const Pixel outside = PixelAt({192, -300});
    return edge != outside;
  };
  EXPECT_FALSE(markerShows(5));
  EXPECT_TRUE(markerShows(6));
}

TEST_F(ControlsTest, ASnappingListCentresTheNearestChild) {
  ShowList();
  const Ref<ScrollSnap> snap = Find("Grid")->Add<ScrollSnap>();
  // Row0 can be centred although a plain list would pull it back to 200: snapping reaches beyond
  // the usual ends.
  snap->CenterOn(Find("Row0"));
  RunFor(2);
  EXPECT_THAT(PlaceOf("Row0"), IsAt(0, 0));

  Press("Row0");
  // Row n now stands at 370 - 100n, so Row3 is at 70 and Row4 at -30, which is nearer to the
  // middle.
  MoveBy({0, 370});
  RunFor(0.5f);
  Release();
  RunFor(2);
  ASSERT_TRUE(snap->Centered());
  EXPECT_THAT(PlaceOf(snap->Centered()), IsAt(0, 0));
  EXPECT_EQ(snap->Centered()->Name(), "Row4");
}

}  // namespace
}  // namespace orvalen
