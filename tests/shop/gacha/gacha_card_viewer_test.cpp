/*
 * Checks how drawn cards travel over time, by running a small scene written inline instead of a
 * whole game. The tests copy the inactive Card template into the Fan's holders, bind each copy
 * with Apply, start a movement, and let the clock run before they read positions, turns and
 * scales. Apply comes first because it gives the card its holder, the large card it starts over
 * and the glow to copy. The last test needs no scene, as it calls a plain function.
 */
#include "shop/gacha/gacha_card_viewer.h"

#include "platform/ui/label.h"
#include "support/driven_test.h"

namespace orvalen {
namespace {

// Ten holders of a fan, the large card that drawn cards start over, and a drawn card to copy.
class GachaCardViewerTest : public DrivenTest {
 protected:
  GachaCardViewerTest() {
    Load(R"(<Scene><Node name="Screen" use="UiScreen">
      <Node name="Fan">
        <Node name="S0"/><Node name="S1"/><Node name="S2"/><Node name="S3"/><Node name="S4"/>
        <Node name="S5"/><Node name="S6"/><Node name="S7"/><Node name="S8"/><Node name="S9"/>
      </Node>
      <Node name="Rows" at="0 -10"/>
      <Panel name="Large" size="240 320" scale="1.2" at="0 100"/>
      <Widget name="Card" size="120 160" touch="true" active="false">
        <Button/>
        <GachaCardViewer texture="./Face" backSide="./Back" effRoot="./Effect" button="."
                         sameCountLabel="./Count"/>
        <Node name="Effect"/>
        <Picture name="Face" size="120 160"/>
        <Node name="Back"/>
        <Label name="Count" at="0 -92"/>
      </Widget>
      <Node name="Glow" active="false">
        <Node name="CardGlow"/><Node name="Sparkle"/><Node name="BigCARDRays"/>
      </Node>
    </Node></Scene>)");
  }

  Ref<Node> Template(std::string_view name) { return Find<Node>("Screen")->Find(name); }

  // Draws `n` cards into the holders from `first` on.
  std::vector<Ref<GachaCardViewer>> Draw(int n, int first = 0) {
    std::vector<Ref<GachaCardViewer>> viewers;
    // The holders are taken in the order they stand in the scene, so index i is both the number
    // given to Apply and the holder S<i>; first + n must stay within the ten.
    const std::vector<Ref<Node>> slots = Find<Node>("Fan")->Children();
    for (int i = first; i < first + n; ++i) {
      const Ref<GachaCardViewer> viewer =
          Instantiate(Template("Card"), slots[i])->Get<GachaCardViewer>();
      auto card = std::make_shared<CardInfo>();
      card->MasterCardID = 1;
      viewer->Apply(i, card, slots[i], *Find<Node>("Large"), Template("Glow"), true);
      viewers.push_back(viewer);
    }
    return viewers;
  }
};

TEST_F(GachaCardViewerTest, CardsStartOverTheLargeCardFanOutAndEndInThreeRows) {
  const std::vector<Ref<GachaCardViewer>> one = Draw(1);
  // Half as wide as the card face, and so at twice its scale.
  const Ref<Node> large = Find<Node>("Large");
  EXPECT_NEAR(one[0]->node().WorldScale().x / large->WorldScale().x, 2, 1e-4f);
  EXPECT_NEAR(one[0]->node().Position().y, large->Position().y, 1e-6f);
  one[0]->Move();
  RunFor(1);
  // The position is relative to the holder, so a lone card comes to rest almost on it and stands
  // straight.
  EXPECT_NEAR(glm::distance(one[0]->node().LocalPosition(), Vec3(0, -0.5f, 0)), 0, 1e-4f);
  EXPECT_NEAR(one[0]->node().LocalAngles().z, 0, 1e-4f);
  // The next draw starts at S0 again, so the lone card has to be gone first or that holder would
  // carry two.
  one[0]->node().Destroy();
  Step();

  const std::vector<Ref<GachaCardViewer>> seven = Draw(7);
  for (const Ref<GachaCardViewer>& viewer : seven) {
    viewer->Move();
  }
  RunFor(1);
  // The fan mirrors about its middle: of the indices 0 to 6, card 3 stands straight and the two
  // ends lean 12.5 degrees to opposite sides.
  EXPECT_NEAR(seven[0]->node().LocalAngles().z, 12.5f, 1e-3f);
  EXPECT_NEAR(seven[3]->node().LocalAngles().z, 0, 1e-3f);
  EXPECT_NEAR(seven[6]->node().LocalAngles().z, -12.5f, 1e-3f);
  EXPECT_NEAR(seven[0]->node().LocalScale().x, 1, 1e-4f);

  std::vector<Ref<GachaCardViewer>> nine = seven;
  // Starting at 7 fills S7 and S8, so the seven cards already fanned out keep their holders and
  // only two are new.
  std::ranges::copy(Draw(2, 7), std::back_inserter(nine));
  for (int i = 0; i < 9; ++i) {
    nine[i]->Reposition(i, Find<Node>("Rows"));
  }
  // Read before any time passes: the effect is off as soon as the card sets out, and is expected
  // back after the run below.
  EXPECT_FALSE(nine[4]->effRoot->IsActiveSelf());
  RunFor(1);
  const struct {
    int index;
    // Three to a row, columns 140 apart and rows 200 apart around the centre: index 8 is row 2,
    // column 2, so one column right and two hundred down, (140, -200).
    Vec3 at;
  } cells[] = {{0, {-140, 200, 0}}, {4, {0, 0, 0}}, {8, {140, -200, 0}}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.index);
    EXPECT_NEAR(glm::distance(nine[cell.index]->node().LocalPosition(), cell.at), 0, 1e-3f);
    EXPECT_NEAR(nine[cell.index]->node().LocalAngles().z, 0, 1e-3f);
    EXPECT_NEAR(nine[cell.index]->node().LocalScale().x, 1.1f, 1e-4f);
  }
  EXPECT_TRUE(nine[4]->effRoot->IsActiveSelf());

  nine[8]->GoToHome({0, -520, 0}, 0.1f);
  EXPECT_TRUE(nine[8]->backSide->IsActiveSelf());
  // Adds up the 0.1 passed to GoToHome, both constants and a margin of 0.1. The card destroys
  // itself at the end, which leaves the reference empty.
  RunFor(0.1f + GachaCardViewer::MOVE_HOME_DELAY + GachaCardViewer::MOVE_HOME_TIME + 0.1f);
  EXPECT_FALSE(nine[8]);
}

// A pair's count sits between the two, turned back a little; a triple's over the middle one.
TEST_F(GachaCardViewerTest, ARepeatCountGathersOverTheMiddleOfItsGroup) {
  const std::vector<Ref<GachaCardViewer>> cards = Draw(5);
  const struct {
    std::vector<Ref<GachaCardViewer>> group;
    Ref<GachaCardViewer> middle;
    float dx;
    float turn;
  } cases[] = {{{cards[0], cards[1]}, cards[0], 28, -1.5f},
               {{cards[2], cards[3], cards[4]}, cards[3], -28, 1.5f}};
  for (const auto& group : cases) {
    Node& label = group.group.front()->sameCountLabel->node();
    const Vec3 before = label.LocalPosition();
    group.group.front()->SetSameCountSibling(group.group);
    RunFor(1);
    EXPECT_EQ(label.Parent(), group.middle->node());
    EXPECT_NEAR(label.LocalPosition().x, before.x + group.dx, 1e-3f);
    EXPECT_NEAR(label.LocalPosition().y, before.y, 1e-3f);
    EXPECT_NEAR(label.LocalAngles().z, group.turn, 1e-3f);
  }
}

TEST_F(GachaCardViewerTest, ALowTierKeepsOnlyThePartsOfItsEffectNamedForTheCard) {
  const Ref<GachaCardViewer> card = Draw(1).front();
  // The copy of Glow that Apply hung under the effect root.
  const Ref<Node> effect = card->effRoot->Children().front();
  EXPECT_TRUE(effect->Find("CardGlow")->IsActiveSelf());
  // The name is matched anywhere in it and without regard to case, which is why CARD in capitals
  // also counts.
  EXPECT_TRUE(effect->Find("BigCARDRays")->IsActiveSelf());
  EXPECT_FALSE(effect->Find("Sparkle")->IsActiveSelf());
}

// The card leans away from the touch: more when touched high, and turned from the side touched.
TEST(GachaCardLean, LeansAwayFromTheTouch) {
  const Vec2 screen = {640, 1136};
  // The first angle runs from 10 at y = 0 to 35 at full height, the second from 50 at x = 0 to -50
  // at full width; the centre of the screen gives the halves, 22.5 and 0.
  EXPECT_EQ(TiltAwayFrom({0, 0}, screen), Vec3(10, 50, 0));
  EXPECT_EQ(TiltAwayFrom({640, 1136}, screen), Vec3(35, -50, 0));
  EXPECT_EQ(TiltAwayFrom({320, 568}, screen), Vec3(22.5f, 0, 0));
}

}  // namespace
}  // namespace orvalen
