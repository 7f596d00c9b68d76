/*
 * Checks counts, gauges and tooltips by building small screens from markup, setting values or
 * pressing widgets, and reading back the text and bounds that result. Both suites are aliases of
 * one fixture, which is also the widgets' host and so supplies the deck count of 17. A Ref tests
 * false once its object is destroyed, which is how the tooltip tests see that a box has gone.
 */
#include "foundations/widgets/count.h"

#include "data/tables/master_table.h"
#include "foundations/widgets/tooltip.h"
#include "foundations/widgets/widgets_test.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

namespace orvalen {
namespace {

using CountTest = WidgetsTest;
using TooltipTest = WidgetsTest;

TEST_F(CountTest, RoundsHalfToEvenAndShowsItsDecimals) {
  Show(R"(<Label name="Number"><Count text="."/></Label>)");
  const Ref<Count> count = Find<Count>("Number");
  // 2.5 and 3.5 together tell half-to-even from half-up, which would give 3 and 4. 1.125 is exact
  // in binary, so it is a true tie and goes to 1.12; -0.2 must lose its sign along with its
  // digits.
  const std::tuple<double, int, std::string_view> cases[] = {
      {2.5, 0, "2 / 10"}, {3.5, 0, "4 / 10"}, {-0.2, 0, "0 / 10"}, {1.125, 2, "1.12 / 10.00"}};
  for (const auto& [value, decimals, expected] : cases) {
    count->digitCnt = decimals;
    count->SetGauge(value, 10, true);
    EXPECT_EQ(TextOf("Number"), expected);
  }
  count->indicateMax = false;
  count->SetPrefix("x");
  count->SetSuffix("!");
  Step();
  EXPECT_EQ(TextOf("Number"), "x1.12!");
}

TEST_F(CountTest, AGroupedCountShowsItsThousandsApartAndStillRoundsHalfToEven) {
  Show(R"(<Label name="Number"><Count text="." grouped="true"/></Label>)");
  const Ref<Count> count = Find<Count>("Number");
  const std::tuple<double, int, std::string_view> cases[] = {{1234, 0, "1,234 / 12,000"},
                                                             {1234567.5, 0, "1,234,568 / 12,000"},
                                                             {2.5, 0, "2 / 12,000"},
                                                             {-1500, 0, "-1,500 / 12,000"},
                                                             {1000.125, 2, "1,000.12 / 12,000.00"}};
  for (const auto& [value, decimals, expected] : cases) {
    count->digitCnt = decimals;
    count->SetGauge(value, 12000, true);
    EXPECT_EQ(TextOf("Number"), expected);
  }
}

TEST_F(CountTest, ArrivesInItsFixedTimeOrBySteppingAShareOfTheWay) {
  Show(R"(<Label name="Number"><Count text="." indicateMax="false" fixedTime="0.5"/></Label>)");
  const Ref<Count> count = Find<Count>("Number");
  count->SetGauge(100, 100, false);
  // At 60 frames a second, 15 steps are 0.25 s, half of fixedTime, so the count stands at half of
  // 100.
  Step(15);
  EXPECT_EQ(TextOf("Number"), "50");
  Step(15);
  EXPECT_EQ(count->mValue, 100);

  count->aniType = Count::AniType::Lerp;
  count->fixedTime = 0;
  count->aniSpeed = 0.25f;
  // One step covers aniSpeed's share of the way: 100 + (500 - 100) * 0.25 = 200.
  count->SetTargetValue(500);
  Step();
  EXPECT_EQ(TextOf("Number"), "200");
  // The value is not cut to the maximum of 1, and it has more digits than a float can hold
  // exactly.
  count->SetGauge(123456789, 1, false);
  RunFor(3);
  EXPECT_EQ(TextOf("Number"), "123456789");
}

TEST_F(CountTest, AGaugeStaysInRangeAndReportsEachArrivalAtFullOnce) {
  Show(R"(<Node name="Gauge" use="GaugeBar"/>)");
  const Ref<Gauge> gauge = Find<Gauge>("Gauge");
  int arrivals = 0;
  gauge->onFull = [&arrivals] { ++arrivals; };
  gauge->SetGauge(150, 100, false);
  RunFor(0.3f);
  EXPECT_NEAR(gauge->bar->GetValue(), 0.5, 0.03);
  RunFor(1);
  // A maximum of zero leaves the gauge as it was: the text stays at the 100 that 150 was cut to,
  // and no second arrival is reported.
  gauge->SetGauge(5, 0, true);
  EXPECT_EQ(TextOf("Gauge"), "100 / 100");
  EXPECT_EQ(arrivals, 1);

  // A level-up refills the gauge from within the callback.
  gauge->onFull = [&] {
    ++arrivals;
    gauge->SetGauge(0.0, 30.0, 200.0);
  };
  // Three numbers give start, target and maximum. The target of 120 raises the maximum of 100, the
  // start of -20 shows as an almost empty bar, and on arrival the callback's own call replaces it
  // all with 30 of 200.
  gauge->SetGauge(-20.0, 120.0, 100.0);
  EXPECT_EQ(TextOf("Gauge"), "120 / 120");
  EXPECT_LT(gauge->bar->GetValue(), 0.05f);
  RunFor(2);
  EXPECT_EQ(arrivals, 2);
  EXPECT_EQ(TextOf("Gauge"), "30 / 200");

  gauge->inverse = true;
  RunFor(1);
  EXPECT_FLOAT_EQ(gauge->bar->GetValue(), 0.85f);

  // A boss's health shows its thousands apart, as the rest of the game's figures do.
  gauge->grouped = true;
  gauge->SetGauge(34554.0, 34554.0, 36000.0);
  Step();
  EXPECT_EQ(TextOf("Gauge"), "34,554 / 36,000");
}

TEST_F(TooltipTest, ShowsBesideItsWidgetOnlyWhileHeld) {
  TextTable::Merge("KEY,English\nDECK_TIP,{0} of {1} cards left\n");
  Show(
      R"(<Widget name="Deck" size="200" scale="0.5"><TooltipBtn TOOLTIP_STRING="DECK_TIP" param="DeckCount" param2="27" y="top" isVertical="true"/></Widget>
          <Widget name="Mute" size="100" at="0 -300"><TooltipBtn/></Widget>)");
  const Ref<TooltipBtn> button = Find<TooltipBtn>("Deck");
  Press("Deck");
  // A second press while the first is held must not open a second box.
  button->OnPress(true);
  Step();
  EXPECT_EQ(World::Current().FindAll<UserTooltip>().size(), 1U);
  EXPECT_EQ(TextOf("Tooltip"), "17 of 27 cards left");
  const Ref<Panel> box = Find<Panel>("Tooltip");
  const Rect bounds = box->BoundsIn(*Find("Screen"));
  // The widget reaches 200 * 0.5 / 2 = 50 above its centre, so the box starts 2.5 above its edge.
  EXPECT_NEAR(bounds.y, 52.5, 0.01);
  EXPECT_NEAR(bounds.width, box->Width(), 0.01);
  Release();
  Step();
  EXPECT_FALSE(box);

  Press("Mute");
  EXPECT_FALSE(IsVisible("Tooltip"));
}

TEST_F(TooltipTest, EscapesTheClippingOfItsListAndStaysOnTheScreen) {
  Show(R"(<ScrollView name="List" size="100" at="260 0"><Widget name="Item" size="100">
            <TooltipBtn TOOLTIP_STRING="A few words that wrap at the given width" descWidth="150" x="right"/>
          </Widget></ScrollView>)");
  Press("Item");
  Step();
  const Ref<UserTooltip> box = Find<UserTooltip>("Tooltip");
  EXPECT_FALSE(box->Get<Panel>()->Clipping());
  EXPECT_GT(box->desc->LineCount(), 1);
  // The item's right edge is at 260 + 50 = 310, only 10 short of the screen's edge, so the box is
  // pulled back to end at 320.
  EXPECT_NEAR(box->Get<Panel>()->BoundsIn(*Find("Screen")).Max().x, 320, 0.01);

  const Ref<Node> follower = box->follower;
  Find("Item")->SetActive(false);
  Step();
  EXPECT_FALSE(follower);
}

TEST_F(TooltipTest, DescribesACardAndItsSkills) {
  MasterTable tables;
  const ScopedTables scope(tables);
  tables.UpdateTableFromJson(
      "MasterSkill", R"([{"ID": 0}, {"ID": 1, "Name": "Juggle", "Desc": "Throws things"}])", "1");
  MasterCard card;
  card.Name = "Jester";
  card.Tier = 2;
  card.Job = "Wild";
  card.Element = "Fire";
  card.Skill1 = 1;
  // Slot 2 stays unset and slot 3 repeats slot 1: the text lists the skill twice, with no line for
  // the gap.
  card.Skill3 = 1;
  TooltipBtn& button = *Node::Create("Card")->Add<TooltipBtn>();
  // Without loaded texts the keys appear as themselves. This has to come before Apply, which
  // builds the string.
  TextTable::Clear();
  button.Apply(card);
  EXPECT_EQ(StripMarkup(button.TOOLTIP_STRING),
            "Jester (CARD_TIER_2, SCNDT_Wild_Job, SCNDT_Fire)\n\n[LABEL_SKILL_COUNT]\nJuggle : "
            "Throws things\nJuggle : Throws things");
}

}  // namespace
}  // namespace orvalen
