/*
 * Loads small scenes from markup to test two moving parts of the card pages without signing in.
 * The first is a box that turns between pages and keeps the buttons of the hidden ones disabled;
 * the second is a star that replays its tween and later takes another node as its child.
 */
#include "cards/manage/card_manage_box_spinner.h"
#include "platform/motion/tweener.h"
#include "platform/ui/controls/button.h"
#include "support/driven_test.h"

namespace orvalen {
namespace {

using PageBoxTest = DrivenTest;

TEST_F(PageBoxTest, OnlyTheFrontPagesButtonsWorkAndTurningToItAgainChangesNothing) {
  Load(R"(<Scene><Node name="Screen" use="UiScreen">
    <Node name="Box">
      <CardManageBoxSpinner targetTransform="./Turner" boxList="./Turner/P0 ./Turner/P1 ./Turner/P2 ./Turner/P3"/>
      <Node name="Turner">
        <Node name="P0"><Node name="A" use="PrimaryButton"/></Node>
        <Node name="P1"><Node name="B" use="PrimaryButton"/></Node>
        <Node name="P2"><Node name="C" use="PrimaryButton"/></Node>
        <Node name="P3"/>
      </Node>
    </Node></Node></Scene>)");
  const Ref<CardManageBoxSpinner> box = Find<CardManageBoxSpinner>("Box");
  const auto enabled = [this](const char* name) { return Find<Button>(name)->IsEnabled(); };
  EXPECT_TRUE(enabled("A"));
  EXPECT_FALSE(enabled("B"));

  box->MovePage(2);
  EXPECT_FALSE(enabled("A"));
  EXPECT_TRUE(enabled("C"));
  // Page 2 of the four lies half a turn away, which fits a quarter turn of -90 for each page.
  EXPECT_EQ(box->target, -180);
  box->MovePage(2);
  // Page 0 has one button, and the repeated call must neither list it twice nor drop it from the
  // list.
  EXPECT_EQ(box->colliderOffed[0].size(), 1u);
  RunFor(2);
  // Turns the forward axis and takes its z: 1 when the box faces the first page, -1 after half a
  // turn.
  const auto facing = [&box] { return (box->targetTransform->LocalRotation() * Vec3(0, 0, 1)).z; };
  EXPECT_NEAR(facing(), -1, 0.01);

  // Enabled again, the box faces its first page but still turns back to the one it was left on.
  box->SetEnabled(false);
  // Disabling the box hands back every button it had switched off, whatever page it was on.
  EXPECT_TRUE(enabled("A") && enabled("B") && enabled("C"));
  box->SetEnabled(true);
  EXPECT_NEAR(facing(), 1, 0.0001);
  EXPECT_EQ(box->Page(), 2);
  EXPECT_FALSE(enabled("C"));
  box->MovePage(0);
  EXPECT_TRUE(enabled("A"));
}

TEST_F(PageBoxTest, TheStarReplaysItsTweensAndTakesItsSecondPieceAfterAWhile) {
  Load(R"(<Scene><Node name="Screen" use="UiScreen">
    <Node name="Shot">
      <ShootingStar star="./Star" back="./Back" fusionSec="0.3"/>
      <Node name="Star"><PositionTweener from="0 0" to="100 0" delay="0.1" duration="0.2" enabled="false"/></Node>
      <Node name="Back" at="50 50"/>
    </Node></Node></Scene>)");
  const Ref<ShootingStar> star = Find<ShootingStar>("Shot");
  star->Go();
  EXPECT_EQ(star->back->Parent(), Find("Shot"));
  // At 0.2 seconds the 0.3 of fusionSec have not passed, so Back keeps its parent; at 0.4 it has
  // moved under Star.
  RunFor(0.2f);
  EXPECT_EQ(star->back->Parent(), Find("Shot"));
  RunFor(0.2f);
  EXPECT_EQ(star->back->Parent(), Find("Star"));
  // Back started at 50 50, so zero shows that it is centred on its new parent rather than kept in
  // place.
  EXPECT_EQ(star->back->LocalPosition(), Vec3(0));
  // The tween waits 0.1 and runs 0.2, so it has reached 100 by now.
  EXPECT_NEAR(Find("Star")->LocalPosition().x, 100, 0.01);
}

}  // namespace
}  // namespace orvalen
