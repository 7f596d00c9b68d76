/*
 * Loads small scenes of panels, images, grids and tables and checks them by pixel colour, by place
 * on the screen and by what a tap reaches. Most tests put their elements under one screen node
 * with Show, find them by name, change them and look again. Places count from the screen's centre
 * with y upwards, so a centred image of 400 spans -200 to 200.
 */
#include "platform/render/gl/device.h"
#include "platform/ui/image.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_test.h"
#include "support/picture_difference.h"

namespace orvalen {
namespace {

using WidgetTest = UiTest;

TEST_F(WidgetTest, DrawsByPanelThenDepthThenTreeOrder) {
  Show(
      R"(<Panel name="Raised" depth="1"><Image name="Red" sprite="white" size="100" color="#FF0000" depth="-5"/></Panel>
          <Image name="Green" sprite="white" size="200" color="#00FF00" depth="1"/>
          <Panel name="Plain"><Image name="Blue" sprite="white" size="400" color="#0000FF"/></Panel>
          <Image name="Later" sprite="white" size="50" color="#FFFF00" at="150 0"/>)");
  // Red's own depth of -5 would put it under Green's 1, but its panel's depth counts first. At x
  // 80 Red has ended, and Green's depth beats the later Blue, whose panel is given no depth. Later
  // lies over Blue by tree order.
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({80, 0}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({-150, 0}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({150, 0}), HasColor("#FFFF00"));
}

TEST_F(WidgetTest, PanelsAddedAtRunTimeFadeAndClipBothPictureAndPresses) {
  Show(R"(<Image name="Back" sprite="white" color="black" fill="0"/>
          <Widget name="Outer" alpha="0.5"><Node name="Inner"><Image name="Box" sprite="white" size="400" touch="true"/></Node></Widget>)");
  EXPECT_THAT(PixelAt({150, 0}), HasColor("#808080"));

  const Ref<Panel> panel = Find("Inner")->Add<Panel>();
  panel->SetAlpha(0.5f);
  panel->SetSize({100, 100});
  panel->clip = true;
  // The two alphas multiply: 0.5 * 0.5 * 255 is about 64, or 40 in hex. The clip ends at 50, so x
  // 150 shows Back although Box reaches 200.
  EXPECT_THAT(PixelAt({40, 0}), HasColor("#404040"));
  EXPECT_THAT(PixelAt({150, 0}), HasColor("#000000"));
  TapAt({150, 0});
  EXPECT_FALSE(Input::Selected());
  TapAt({40, 0});
  EXPECT_TRUE(Input::Selected() == Find("Box"));

  panel->SetAlpha(0);
  EXPECT_FALSE(CanTap("Box"));
}

TEST_F(WidgetTest, AFlippedCardShowsItsOtherFace) {
  Show(R"(<Panel name="Card" oneSided="true">
            <Image name="Front" sprite="white" size="100" color="#FF0000" flipX="true"/>
            <Image name="Back" sprite="white" size="100" color="#0000FF" rot="0 180 0"/>
          </Panel>)");
  // Back comes later in the tree and would cover Front if its averted face were drawn. Front's
  // flipX mirrors it without turning it away. Turning the card by 180 degrees brings Back to 360,
  // facing the viewer.
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
  Find("Card")->SetLocalAngles({0, 180, 0});
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#0000FF"));
}

TEST_F(WidgetTest, FillsShowTheirShareAndSlicedCornersKeepTheirSize) {
  Show(
      R"(<Image name="Back" sprite="white" color="black" fill="0"/><Image name="Box" sprite="white" size="400" fillAmount="0.3"/>)");
  const Ref<Image> image = Find<Image>("Box");
  // Each pair lies on either side of the fill's edge. A straight fill covers 0.3 * 400 = 120
  // units, so from the left it ends at -80. Clockwise covers 108 degrees from the top, which at x
  // 190 ends near y -62.
  const std::tuple<FillMode, Vec2, Vec2> cases[] = {
      {FillMode::LeftToRight, {-90, 0}, {-70, 0}},   {FillMode::RightToLeft, {90, 0}, {70, 0}},
      {FillMode::BottomToTop, {0, -90}, {0, -70}},   {FillMode::TopToBottom, {0, 90}, {0, 70}},
      {FillMode::Clockwise, {190, -50}, {190, -75}},
  };
  for (const auto& [mode, inside, outside] : cases) {
    image->fillMode = mode;
    EXPECT_THAT(PixelAt(inside), HasColor("#FFFFFF")) << static_cast<int>(mode);
    EXPECT_THAT(PixelAt(outside), HasColor("#000000")) << static_cast<int>(mode);
  }

  image->SetSprite("round");
  image->fillMode = FillMode::LeftToRight;
  image->fillAmount = 1;
  // The corner is cut away 2 units in from both edges but filled 8 units in, so its curve has not
  // been stretched with the image.
  EXPECT_THAT(PixelAt({198, 198}), HasColor("#000000"));
  EXPECT_THAT(PixelAt({192, 192}), HasColor("#FFFFFF"));
  image->SetSprite("no such sprite");
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#000000"));
}

TEST_F(WidgetTest, ARoundSpriteIsFilledOnlyWhereItShows) {
  Show(R"(<Image name="Back" sprite="white" color="black" fill="0"/>
          <Image name="Rays" sprite="rays" size="400" color="#E2B04A" alpha="0.4" rot="0 0 20"/>)");
  const Ref<Image> rays = Find<Image>("Rays");
  gl::Device& device = gl::Device::Get();
  Bitmap drawn[2];
  double blended[2] = {};
  for (const bool round : {false, true}) {
    rays->round = round;
    device.countFill = true;
    // Drops what was counted before, so that the next TakeFill covers this capture alone.
    device.TakeFill();
    drawn[round] = Capture();
    device.countFill = false;
    blended[round] = device.TakeFill()[gl::Device::kBlended];
  }
  // Drawn whole at first, and then again where the rays' shapes changed.
  EXPECT_LE(LargestDifference(drawn[0], drawn[1]), 1);
  EXPECT_GT(blended[1], 0);
  EXPECT_LT(blended[1], blended[0] * 0.85);
}

TEST_F(WidgetTest, AnchorsFollowTheirFrameAndTheScreenAlsoInCopies) {
  Show(R"(<Widget name="Bar" height="100" anchor="Top" fill="20 *">
            <Widget name="Corner" size="10" anchor="BottomRight" at="-5 5"/>
            <Widget name="Inset" fill="10 20 30 40"/>
          </Widget>)");
  // Bar is 640 - 2 * 20 = 600 wide with its lower edge at 568 - 100 = 468, which puts Corner at
  // 300 - 5 and 468 + 5. Inset's fill reads left, top, right, bottom: 600 - 10 - 30 = 560.
  EXPECT_THAT(PlaceOf("Corner"), IsAt(295, 473));
  EXPECT_THAT(Find<Widget>("Inset")->Size(), IsAt(560, 40));
  EXPECT_THAT(PlaceOf("Inset"), IsAt(-10, 528));

  const Ref<Node> copy = Instantiate(Find("Corner"), Find("Bar"));
  Resize(640, 1400);
  Find<Widget>("Bar")->SetHeight(200);
  Step();
  EXPECT_THAT(PlaceOf("Corner"), IsAt(295, 505));
  EXPECT_THAT(PlaceOf(copy), IsAt(295, 505));
}

TEST_F(WidgetTest, GridsAndTablesLeaveNoGapForHiddenOrDyingChildren) {
  Show(R"(<Grid name="Grid" cell="100 50" maxPerLine="2" sortByName="true">
            <Node name="D"/><Node name="B" active="false"/><Node name="C"/><Node name="A"/>
          </Grid>
          <TableLayout name="TableLayout" flow="Down" gap="0 10" pivot="TopLeft" cellPivot="Left">
            <Widget name="Doomed" size="500"/>
            <Widget name="Tall" size="40 100"/>
            <Widget name="Wide" size="200 20" pivot="BottomRight" scale="2"/>
          </TableLayout>)");
  EXPECT_THAT(PlaceOf("A"), IsAt(-50, 0));
  EXPECT_THAT(PlaceOf("C"), IsAt(50, 0));
  EXPECT_THAT(PlaceOf("D"), IsAt(-50, -50));

  Find("Doomed")->Destroy();
  Find<TableLayout>("TableLayout")->Reposition();
  // Doomed takes no room even in the frame that destroys it. Wide starts below Tall's 100 and the
  // gap of 10, is 20 * 2 = 40 high, and is placed by its bottom right corner, hence -150.
  EXPECT_THAT(PlaceOf("Tall"), IsAt(20, -50));
  EXPECT_THAT(PlaceOf("Wide"), IsAt(400, -150));
}

TEST_F(WidgetTest, AnItemThatShowsOrHidesItselfMovesTheOthersAtTheEndOfTheFrame) {
  Show(R"(<Grid name="Column" cell="0 80" flow="Down" pivot="Bottom">
            <Node name="High"/><Node name="Middle"><LayoutItem/></Node><Node name="Low"/>
          </Grid>)");
  EXPECT_THAT(PlaceOf("Low"), IsAt(0, 0));
  EXPECT_THAT(PlaceOf("High"), IsAt(0, 160));

  const Ref<Node> middle = Find("Middle");
  middle->SetActive(false);
  // The others move at the end of the frame, so their places are right only after a step.
  Step();
  EXPECT_THAT(PlaceOf("High"), IsAt(0, 80));

  middle->SetActive(true);
  Step();
  EXPECT_THAT(PlaceOf("Middle"), IsAt(0, 80));
  EXPECT_THAT(PlaceOf("High"), IsAt(0, 160));
}

// With ORVALEN_SHOTS set to a folder, this also saves every page there.
TEST_F(WidgetTest, EveryPageOfTheGalleryDrawsAndAnswersAtEverySize) {
  const char* folder = std::getenv("ORVALEN_SHOTS");
  for (const auto& [width, height] : {std::pair(640, 1136), {1080, 2340}, {1280, 720}}) {
    Resize(width, height);
    OpenScene("Gallery");
    for (const std::string page : {"Text", "Art", "List", "Controls"}) {
      Tap(page + "Tab");
      EXPECT_TRUE(IsVisible(page + "Page"));
      EXPECT_EQ(IsVisible("Primary"), page == "Controls");
      EXPECT_EQ(Capture().Width(), width);
      if (folder) {
        RunFor(1);
        Shot(fmt::format("{}/gallery_{}_{}x{}.png", folder, page, width, height));
      }
    }
    Tap("Close");
    Tap("No");
    // Controls was the last page opened, so Primary has to answer again once No has been tapped.
    EXPECT_TRUE(CanTap("Primary"));
  }
}

}  // namespace
}  // namespace orvalen
