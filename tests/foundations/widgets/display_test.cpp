#include "foundations/widgets/clipboard.h"
#include "foundations/widgets/followers.h"
#include "foundations/widgets/loaders.h"
#include "foundations/widgets/movers.h"
#include "foundations/widgets/screen_fitters.h"
#include "foundations/widgets/tween_helpers.h"
#include "foundations/widgets/widgets_test.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/screen.h"
#include "platform/render/screen_effects.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"

namespace orvalen {
namespace {

using DisplayTest = WidgetsTest;

TEST_F(DisplayTest, FittersActOnlyOnScreensNarrowerThanNineBySixteen) {
  const std::tuple<int, float, float, bool> cases[] = {{1920, -700, 1, false},
                                                       {2160, -770, 50.0f / 56, true}};
  for (const auto& [height, z, share, isLong] : cases) {
    Resize(1080, height);
    const Ref<Node> screen = Show(
        R"(<Camera id="eye" at="0 0 -700" fieldOfView="90"><AdjustCameraPos/><AdjustDisplayRatio/></Camera>
        <Widget name="Wall"><AdjustHeightByCameraPos targetCamera="#eye" targetWidget="."/></Widget><CheckLongDisplay name="Extra"/>)");
    EXPECT_NEAR(Find("eye")->LocalPosition().z, z, 0.01);
    EXPECT_FLOAT_EQ(Find<Camera>("eye")->viewport.height, share);
    EXPECT_NEAR(Find<Camera>("eye")->viewport.Center().y, 0.5, 1e-6);
    EXPECT_NEAR(Find<Widget>("Wall")->Height(), -2 * z, 0.1);
    EXPECT_EQ(screen->Find("Extra")->IsActive(), isLong);
    screen->DestroyNow();
  }
}

// Given room, a node is kept only where the screen adds at least that much height to the canvas,
// whatever its shape: 1080 x 2000 is narrower than 9:16 but adds only 49 units.
TEST_F(DisplayTest, ANodeThatNeedsRoomIsKeptOnlyWhereTheScreenAddsIt) {
  for (const auto& [width, height, kept] :
       {std::tuple(1080, 2000, false), {720, 1400, true}, {1280, 720, false}, {640, 1136, false}}) {
    Resize(width, height);
    const Ref<Node> screen = Show(R"(<CheckLongDisplay name="Hint" room="92"/>)");
    EXPECT_EQ(screen->Find("Hint")->IsActive(), kept) << width << "x" << height;
    screen->DestroyNow();
  }
}

// The window keeps its height on the canvas and on a wide screen, takes half of what a tall one
// adds up to its limit, and gives it back when the screen is the canvas again; what fills it
// follows at once. A grid of three rows, which has no height, shares the same growth between the
// gaps of its rows, however often the screen changes.
TEST_F(DisplayTest, AWindowGrowsWithATallScreenUpToItsLimit) {
  Show(R"(<Panel name="Window" size="600 1000"><GrowWithScreen share="0.5" most="150"/>
          <Image name="List" sprite="white" fill="20 100 20 50"/>
          <Grid name="Rows" cell="100 80" maxPerLine="2"><GrowWithScreen share="0.5" most="150"/>
            <Widget name="A"/><Widget name="B"/><Widget name="C"/><Widget name="D"/><Widget name="E"/>
          </Grid></Panel>
          <Panel name="Above" size="600 800"><GrowWithScreen share="1" most="170" leave="96"/></Panel>)");
  // 1080 x 2340 shows 1,386.7 units of height, 1080 x 2880 1,706.7.
  // The panel above something that needs the first 96 units takes what a screen adds past them.
  const std::tuple<int, int, float, float> cases[] = {
      {640, 1136, 1000, 800},  {720, 1400, 1054.22f, 812.44f}, {1080, 2340, 1125.33f, 954.67f},
      {1080, 2880, 1150, 970}, {1280, 720, 1000, 800},         {640, 1136, 1000, 800}};
  for (const auto& [width, height, windowHeight, aboveHeight] : cases) {
    Resize(width, height);
    Step();
    EXPECT_NEAR(Find<Panel>("Window")->Height(), windowHeight, 0.01) << width << "x" << height;
    EXPECT_NEAR(Find<Panel>("Above")->Height(), aboveHeight, 0.01) << width << "x" << height;
    EXPECT_NEAR(Find<Image>("List")->Height(), windowHeight - 150, 0.01);
    EXPECT_NEAR(Find("Rows/A")->LocalPosition().y - Find("Rows/E")->LocalPosition().y,
                160 + windowHeight - 1000, 0.01);
    EXPECT_EQ(Find("Rows/A")->LocalPosition().y, Find("Rows/B")->LocalPosition().y);
  }
}

// A list filled after it has shown, as a page fills its rows from the server's reply, still shares
// the growth between its rows' gaps, however many come.
TEST_F(DisplayTest, AGridFilledLaterSharesTheGrowthBetweenItsRows) {
  Show(R"(<Grid name="Rows" flow="Down" cell="100 80"><GrowWithScreen share="0.5" most="150"/>
            <Widget name="A"/></Grid>)");
  Resize(1080, 2340);
  Step();
  for (const int rows : {3, 5}) {
    while (std::ssize(Find("Rows")->Children()) < rows) {
      Instantiate(Find("Rows/A"), Find("Rows"));
    }
    Step();
    const std::vector<Ref<Node>> children = Find("Rows")->Children();
    EXPECT_NEAR(children.front()->LocalPosition().y - children.back()->LocalPosition().y,
                80 * (rows - 1) + 125.33f, 0.01)
        << rows;
  }
}

// The art of a well that grows scales up as a thing of the given height would grow, from the scale
// that it was given, to its limit, and back again when the screen is the canvas again.
TEST_F(DisplayTest, ArtScalesWithATallScreenUpToItsLimit) {
  Show(
      R"(<Widget name="Art" scale="2"><ScaleWithScreen share="0.5" height="250" most="1.4"/></Widget>)");
  // 720 x 1400 adds 108.4 units of height, 1080 x 2340 250.7, 1080 x 2880 570.7.
  const std::pair<int, int> sizes[] = {{640, 1136},  {720, 1400}, {1080, 2340},
                                       {1080, 2880}, {1280, 720}, {640, 1136}};
  const float scales[] = {2, 2 * 1.21689f, 2 * 1.4f, 2 * 1.4f, 2, 2};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    Resize(sizes[i].first, sizes[i].second);
    Step();
    EXPECT_NEAR(Find("Art")->LocalScale().x, scales[i], 1e-3)
        << sizes[i].first << "x" << sizes[i].second;
    EXPECT_EQ(Find("Art")->LocalScale().x, Find("Art")->LocalScale().y);
  }
}

TEST_F(DisplayTest, ThePerformanceSettingChangesThePictureButNotTheWindow) {
  Resize(1440, 2560);
  for (const auto& [setting, width] : {std::pair(0, 720), {2, 1152}, {7, 1440}, {-1, 1440}}) {
    performanceSetting = setting;
    ResolutionChanger::Apply();
    EXPECT_EQ(Screen::Width(), width);
    EXPECT_THAT(Screen::WindowSize(), IsAt(1440, 2560));
  }
}

TEST_F(DisplayTest, ABlurGrowsAndShrinksAndIsOffWhenGone) {
  Show(
      R"(<Node name="Eye"><ScreenBlur blurSize="0" enabled="false"/><BlurControl blur="." isOn="true"/></Node>)");
  const Ref<ScreenBlur> blur = Find<ScreenBlur>("Eye");
  Step(20);
  EXPECT_EQ(blur->blurSize, 3);
  Find<BlurControl>("Eye")->isOn = false;
  Step(9);
  EXPECT_TRUE(blur->IsEnabled());
  Step();
  EXPECT_FALSE(blur->IsEnabled());
}

TEST_F(DisplayTest, AShakeEndsAtTheRestPoseUnlessItIsStopped) {
  Show(R"(<CameraShake name="Eye" at="10 20"/>)");
  const Ref<CameraShake> shake = Find<CameraShake>("Eye");
  shake->DoShake(0.1f, 0.01f);
  Step(2);
  shake->StopShake();
  Step(20);
  EXPECT_THAT(PlaceOf("Eye"), testing::Not(IsAt(10, 20)));
  shake->DoShake(0.1f, 0.01f);
  Step(20);
  EXPECT_THAT(PlaceOf("Eye"), IsAt(10, 20));
  EXPECT_FALSE(shake->Shaking);
}

// Shaking the picture leaves the node at rest and looks from the poses that moving it would have
// taken, one for one, until the shake ends at the rest pose or is stopped.
TEST_F(DisplayTest, AShakenPictureLooksFromThePosesOfAShakenNode) {
  std::vector<Mat4> moved;
  for (const bool picture : {false, true}) {
    const std::string name = picture ? "Still" : "Moved";
    Show(fmt::format(R"(<Camera name="{}" at="10 20"><CameraShake picture="{}"/></Camera>)", name,
                     picture));
    const Ref<Camera> eye = Find<Camera>(name);
    const Mat4 rest = eye->ViewProjection();
    Random::Seed(7);
    eye->node().Get<CameraShake>()->DoShake(0.05f, 0.01f);
    for (int frame = 0; frame < 8; ++frame) {
      Step();
      if (!picture) {
        moved.push_back(eye->ViewProjection());
        continue;
      }
      EXPECT_THAT(PlaceOf(name), IsAt(10, 20));
      EXPECT_EQ(eye->ViewProjectionAtRest(), rest);
      // The same, but for the rounding of a pose read back from the node's matrix.
      float apart = 0;
      for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
          apart = std::max(
              apart, std::abs(eye->ViewProjection()[column][row] - moved[frame][column][row]));
        }
      }
      EXPECT_LT(apart, 1e-5f) << frame;
    }
    EXPECT_NE(moved.front(), rest);
    EXPECT_EQ(eye->ViewProjection(), rest);
    EXPECT_FALSE(eye->shake);
    if (picture) {
      // Stopped halfway, it looks from its node again, not from the last tremor.
      eye->node().Get<CameraShake>()->DoShake(0.05f, 0.01f);
      Step(2);
      EXPECT_TRUE(eye->shake);
      eye->node().Get<CameraShake>()->StopShake();
      EXPECT_FALSE(eye->shake);
      Step();
      EXPECT_EQ(eye->ViewProjection(), rest);
    }
  }
}

TEST_F(DisplayTest, FollowersArriveHideWithTheirTargetAndSinusBobs) {
  Load(R"(<Scene><Node id="goal" at="5 0"/>
            <PositionFollow name="Arrives" target="#goal" DieAfterArrive="true"/>
            <PositionFollow name="Hovers" target="#goal" DieAfterArrive="true" offset="0 1" damping="0"/>
            <Sinus name="Buoy" rot="0 0 -90" SinusSpeed="60" SinusSpeedoffset="30"/></Scene>)");
  const Ref<Node> hovers = Find("Hovers");
  EXPECT_THAT(Vec2(hovers->Position()), IsAt(5, 1));
  EXPECT_LT(Find("Arrives")->Position().x, 1);
  RunFor(1);
  EXPECT_THAT(Vec2(Find("Buoy")->Position()), IsAt(0.5, 0));
  EXPECT_FALSE(Find("Arrives")->Get<PositionFollow>());
  Find("goal")->SetActive(false);
  Step();
  EXPECT_FALSE(hovers->IsActive());
}

TEST_F(DisplayTest, WidgetsMirrorColourDepthTextAndSliderSteps) {
  Show(
      R"(<Widget id="lead" name="Lead" color="#FF000000"/><Panel id="panel" name="Panel" depth="7"/>
          <Widget name="Half"><HalfColorFollower follow="#lead"/><DepthFollower widget="." follow="#panel"/></Widget>
          <Label name="Text" text="a"><UILabelShadow/><Label name="Shadow"/></Label>
          <Node id="slider" use="Slider" steps="5" value="0.5"/>
          <SliderState name="States" slider="#slider"><Node/><Node/><Node/><Node/><Node/></SliderState>
          <Widget id="band" name="Band" width="390"/><Grid name="Grid"><GridColumnCountAuto standard="#band" target="."/></Grid>)");
  EXPECT_EQ(Find<Widget>("Half")->GetColor(), (Color{1, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Find<Widget>("Half")->depth, 7);
  EXPECT_EQ(Find<Grid>("Grid")->maxPerLine, 3);
  const auto shownStates = [this] {
    std::string flags;
    for (const Ref<Node>& child : Find("States")->Children()) {
      flags += child->IsActive() ? '1' : '0';
    }
    return flags;
  };
  EXPECT_EQ(shownStates(), "00100");

  Find<Label>("Text")->SetText("b");
  Find<Slider>("slider")->SetValue(1);
  Find("Lead")->DestroyNow();
  Step();
  EXPECT_EQ(TextOf("Shadow"), "b");
  EXPECT_EQ(shownStates(), "00001");
  EXPECT_FALSE(Find("Half")->Get<ColorFollower>());
}

TEST_F(DisplayTest, TweenHelpersStartRewindAndStopTheirTweeners) {
  Show(
      R"(<Image name="Ring" sprite="ring"><TweenerGroup tweens="."/><FilledTweener sprite="." to="1" updateTable="true"/></Image>
          <TweenRewinder name="Rewinds"><PositionTweener name="Slides" to="100 0"/></TweenRewinder>
          <Widget name="Fades"><OnOffAlpha/></Widget>)");
  const Ref<TweenerGroup> group = Find<TweenerGroup>("Ring");
  EXPECT_FALSE(group->IsTweening());
  group->StartTween();
  Find<OnOffAlpha>("Fades")->Hide();
  Step(30);
  EXPECT_NEAR(Find<Image>("Ring")->fillAmount, 0.5, 0.01);
  EXPECT_FALSE(Find<FilledTweener>("Ring")->updateTable);
  EXPECT_EQ(Find<Widget>("Fades")->Alpha(), 0);
  RunFor(1);
  EXPECT_FALSE(group->IsTweening());

  const Ref<Node> slides = Find("Slides");
  slides->Parent()->SetActive(false);
  EXPECT_EQ(slides->LocalPosition().x, 0);
  slides->Parent()->SetActive(true);
  Step(30);
  EXPECT_NEAR(slides->LocalPosition().x, 50, 1);
}

TEST_F(DisplayTest, RewoundParticlesHoldOneMoment) {
  Show(
      R"(<Particles name="Sparks" rate="10" duration="9" life="9"><ParticleRewinder force="true" time="2.05"/>
          <SetRendererSortingLayer sortingLayerName="Top" sortingOrder="3"/></Particles>)");
  const Ref<Particles> sparks = Find<Particles>("Sparks");
  RunFor(1);
  const int held = sparks->Count();
  EXPECT_NEAR(held, 20, 1);
  EXPECT_EQ(sparks->sortingLayer.Name(), "Top");
  Find<ParticleRewinder>("Sparks")->force = false;
  RunFor(1);
  EXPECT_NEAR(sparks->Count(), held + 10, 1);
}

TEST_F(DisplayTest, PicturesAreLoadedAndTakeTurns) {
  Show(R"(<Picture name="Packed"><UITextureLoader tex="." strTex="Backdrop/Night"/></Picture>
          <Picture name="Asked"><TextureLoader/></Picture>
          <Picture name="Slides"><TexturePicker target="." delay="1"/></Picture>)");
  const TexturePtr night = Find<Picture>("Packed")->texture;
  ASSERT_TRUE(night);
  Find<TextureLoader>("Asked")->SetTexture("Backdrop/Night", Find<Picture>("Asked"),
                                           TextureFilter::Bilinear);
  Find<TexturePicker>("Slides")->textures = {night, Texture::White()};
  RunFor(1.1f);
  EXPECT_EQ(Find<Picture>("Asked")->texture, night);
  EXPECT_FALSE(Find("Asked")->Get<TextureLoader>());
  EXPECT_EQ(Find<Picture>("Slides")->texture, Texture::White());
  RunFor(1);
  EXPECT_EQ(Find<Picture>("Slides")->texture, night);
}

TEST_F(DisplayTest, ABufferLoaderWarmsThePool) {
  AddAsset("templates/Puff.xml", "<Node/>");
  Show(R"(<PoolManager name="Pool"/><BufferLoader name="Loader" pool="@Puff"/>)");
  EXPECT_EQ(Find("Loader")->ChildCount(), 1);
}

TEST_F(DisplayTest, AClickCopiesTheLabelAndSaysSo) {
  Show(R"(<Label name="Code" text="AB-12"><CopyToClipboard/></Label>)");
  Tap("Code");
  EXPECT_EQ(EditorBoard::GetText(), "AB-12");
  EXPECT_THAT(toasts, testing::ElementsAre(TextTable::Get("COPYED_TO_CLIPBOARD")));
}

}  // namespace
}  // namespace orvalen
