#include "cards/deck/card_list_spinner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/ui/update_blink.h"
#include "platform/scene/layers.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "support/driven_test.h"

namespace orvalen {
namespace {

// Three pages around a turning node, and the hint that asks the player to drag them.
class CardListSpinnerTest : public DrivenTest {
 protected:
  CardListSpinnerTest() {
    Load(R"(<Scene><Node name="Screen" use="UiScreen">
      <Node name="Carousel">
        <CardListSpinner targetTransform="./Turner" pages="./Turner/P0 ./Turner/P1 ./Turner/P2"
                         backs="./Turner/B0 ./Turner/B1 ./Turner/B2" dragGuideblinker="../Hint"/>
        <Node name="Turner">
          <Node name="P0" at="0 0 -100"/><Node name="P1" at="-87 0 50" rot="0 120 0"/>
          <Node name="P2" at="87 0 50" rot="0 240 0"/>
          <Node name="B0"/><Node name="B1"/><Node name="B2"/>
        </Node>
      </Node>
      <Node name="Hint"><UpdateBlink type="DragCardList" objBlink="./Mark"/><Node name="Mark"/></Node>
    </Node></Scene>)");
    spinner = Find<CardListSpinner>("Carousel");
    spinner->onPageChanged = [this](int page) { changes.push_back(page); };
    spinner->Init();
  }

  Ref<CardListSpinner> spinner;
  std::vector<int> changes;
};

TEST_F(CardListSpinnerTest, PagesWrapBothWaysAndOnlyTheFrontOneIsLive) {
  EXPECT_TRUE(spinner->pages[0]->IsActiveSelf());
  EXPECT_FALSE(spinner->pages[1]->IsActiveSelf());
  spinner->SetPage(-1, true);
  EXPECT_EQ(spinner->page, 2);
  EXPECT_EQ(spinner->target, -240);
  Step();
  EXPECT_TRUE(spinner->pages[2]->IsActiveSelf());
  EXPECT_FALSE(spinner->pages[0]->IsActiveSelf());
  spinner->ToLeft();
  EXPECT_EQ(spinner->page, 0);
  RunFor(10);
  EXPECT_TRUE(spinner->pages[0]->IsActiveSelf());
  EXPECT_FALSE(spinner->pages[2]->IsActiveSelf());
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  // Turning to the page shown already tells no one.
  spinner->SetPage(3, false);
  EXPECT_EQ(changes.size(), 2u);
}

// A turn slows as it comes near its page, and the last fraction of a pixel is taken at once: the
// pages then stand still.
TEST_F(CardListSpinnerTest, ATurnComesToRestOnItsPage) {
  const Ref<Node> turner = Find("Carousel/Turner");
  spinner->rotSpeed = 8;  // The card list's.
  spinner->ToLeft();
  RunFor(0.5f);
  const float halfway = turner->LocalAngles().y;
  EXPECT_GT(std::abs(halfway - spinner->target), 1);
  RunFor(0.7f);
  const float settled = turner->LocalAngles().y;
  EXPECT_NEAR(settled, spinner->target, 1e-3);
  Step();
  EXPECT_EQ(turner->LocalAngles().y, settled);
}

TEST_F(CardListSpinnerTest, AShortDragSpringsBackAndOnlyATurnRetiresTheHint) {
  Step();
  EXPECT_TRUE(Find<UpdateBlink>("Hint")->objBlink->IsActiveSelf());
  spinner->Drag(100);
  spinner->DragEnd();
  EXPECT_EQ(spinner->page, 0);
  EXPECT_EQ(spinner->target, 0);
  EXPECT_EQ(Preferences::GetInt("DragCardList"), 0);
  EXPECT_TRUE(Find<UpdateBlink>("Hint")->objBlink->IsActiveSelf());

  spinner->ToRight();
  EXPECT_EQ(spinner->page, 2);
  EXPECT_EQ(Preferences::GetInt("DragCardList"), 1);
  EXPECT_FALSE(Find<UpdateBlink>("Hint")->objBlink->IsActiveSelf());
}

// A page of two cards, a button that takes presses and a mark that pulses, with the card list's
// hint swing.
class PhotographedSwingTest : public DrivenTest {
 protected:
  PhotographedSwingTest() {
    Load(R"(<Scene><Node name="Screen" use="UiScreen">
      <Node name="Carousel">
        <CardListSpinner targetTransform="./Turner" pages="./Turner/P0" rotSpeed="8"/>
        <CardListSpinnerSwing curve="0=0 0.3=1 0.65=-0.4 1=0" delay="0.6" duration="0.9"
                              maxAngle="14" photograph="true"/>
        <Node name="Turner">
          <Widget name="P0" size="400 500" oneSided="true">
            <Image name="Plate" sprite="white" color="#336699 0.9" fill="0"/>
            <Image name="Card" sprite="white" color="#CC3300" size="120 160" at="-90 60">
              <Image name="Face" sprite="white" color="#FFCC00" size="80 80"/>
            </Image>
            <Image name="Button" sprite="white" color="#22AA44" size="120 160" at="90 60"><Button/></Image>
            <Image name="Mark" sprite="white" color="#FFFFFF" size="40" at="0 -160">
              <ScaleTweener from="1" to="1.2" duration="0.5" repeat="PingPong"/>
            </Image>
          </Widget>
        </Node>
      </Node>
    </Node></Scene>)");
    swing = Find<CardListSpinnerSwing>("Carousel");
    Find<Button>("Button")->onClick.Add(swing, [this] { ++clicks; });
  }

  Ref<CardListSpinnerSwing> swing;
  int clicks = 0;
};

TEST_F(PhotographedSwingTest, ThePageSwingsAsOnePictureAndIsItselfAgainOnceStill) {
  RunFor(0.5f);
  EXPECT_FALSE(swing->ShowsPhoto());
  const Bitmap before = Capture();
  const Pixel card = PixelAt({-90, 30});
  RunFor(0.15f);
  ASSERT_TRUE(swing->ShowsPhoto());
  // The picture stands for the page's layers; what takes presses or moves by itself stays live.
  const int ui = LayerByName("UI");
  EXPECT_NE(Find("Carousel/Turner/P0/Card")->Layer(), ui);
  EXPECT_NE(Find("Carousel/Turner/P0/Card/Face")->Layer(), ui);
  EXPECT_EQ(Find("Carousel/Turner/P0/Button")->Layer(), ui);
  EXPECT_EQ(Find("Carousel/Turner/P0/Mark")->Layer(), ui);
  // Turned only a few degrees, the card still shows where it was, from the picture.
  EXPECT_EQ(PixelAt({-90, 30}), card);

  // The swing ends 1.5 s after the page opened, and the page comes to rest soon after.
  RunFor(2.35f);
  EXPECT_FALSE(swing->ShowsPhoto());
  EXPECT_EQ(Find("Carousel/Turner/P0/Card")->Layer(), ui);
  EXPECT_FALSE(Find("Carousel/Turner/P0")->FindDescendant("Photo"));
  // Whole pulses of the mark after the first picture.
  RunFor(0.5f);
  const Bitmap after = Capture();
  EXPECT_TRUE(
      std::equal(before.Data(), before.Data() + before.Width() * before.Height(), after.Data()));
}

TEST_F(PhotographedSwingTest, ATouchDuringTheSwingReachesThePage) {
  RunFor(0.7f);
  ASSERT_TRUE(swing->ShowsPhoto());
  Press("Button");
  EXPECT_FALSE(swing->ShowsPhoto());
  Release();
  EXPECT_EQ(clicks, 1);
  // The swing goes on, live.
  RunFor(0.2f);
  EXPECT_FALSE(swing->ShowsPhoto());
  EXPECT_NE(Find<CardListSpinner>("Carousel")->targetForswing, 0);
}

// Two pages a third of a turn apart, as the card list's three stand: the second one's back faces
// the player behind the first page, and shows a little through its plate.
class SwingOverABackTest : public DrivenTest {
 protected:
  void LoadPages(int backWidth) {
    Load(fmt::format(R"(<Scene><Node name="Screen" use="UiScreen">
      <Node name="Carousel">
        <CardListSpinner targetTransform="./Turner" pages="./Turner/P0/Front ./Turner/P1/Front"
                         backs="./Turner/P0/Back ./Turner/P1/Back" rotSpeed="8"/>
        <CardListSpinnerSwing curve="0=0 0.3=1 0.65=-0.4 1=0" delay="0.6" duration="0.9"
                              maxAngle="14" photograph="true"/>
        <Node name="Turner">
          <Node name="P0">
            <Widget name="Front" size="400 500" depth="10" oneSided="true">
              <Image name="Plate" sprite="white" color="#336699 0.9" fill="0"/>
            </Widget>
            <Widget name="Back" size="400 500" rot="0 180 0" oneSided="true" active="false"/>
          </Node>
          <Node name="P1" rot="0 120 0">
            <Widget name="Front" size="400 500" depth="10" oneSided="true"/>
            <Widget name="Back" size="{} 500" rot="0 180 0" oneSided="true" active="false">
              <Image name="Plate" sprite="white" color="#F0E0C0 0.6" fill="0"/>
            </Widget>
          </Node>
        </Node>
      </Node>
    </Node></Scene>)",
                     backWidth));
    swing = Find<CardListSpinnerSwing>("Carousel");
  }

  // The picture holds the back as it stood, and lets it go with the page.
  void SwingsHolding(bool held) {
    const int ui = LayerByName("UI");
    RunFor(0.5f);
    const Pixel through = PixelAt({0, 0});
    RunFor(0.15f);
    ASSERT_TRUE(swing->ShowsPhoto());
    EXPECT_EQ(Find("Carousel/Turner/P1/Back/Plate")->Layer() != ui, held);
    const Pixel shown = PixelAt({0, 0});
    EXPECT_LE(std::max({std::abs(shown.r - through.r), std::abs(shown.g - through.g),
                        std::abs(shown.b - through.b)}),
              2)
        << "the back shows through the page as it did";
    RunFor(2.35f);
    EXPECT_FALSE(swing->ShowsPhoto());
    EXPECT_EQ(Find("Carousel/Turner/P1/Back/Plate")->Layer(), ui);
  }

  Ref<CardListSpinnerSwing> swing;
};

TEST_F(SwingOverABackTest, ThePictureHoldsTheBackThatLiesWithinThePage) {
  LoadPages(400);
  SwingsHolding(true);
}

TEST_F(SwingOverABackTest, ABackThatReachesBeyondThePageStaysLive) {
  LoadPages(1400);
  SwingsHolding(false);
}

}  // namespace
}  // namespace orvalen
