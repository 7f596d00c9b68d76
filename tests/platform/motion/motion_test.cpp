/*
 * Checks what moves nodes over time: tweeners set up in scene text, tweens started from code,
 * springs and clips. Time advances through Step, at sixty frames to the second, so expected
 * positions follow from frame counts. A Lamp on the root node records finish callbacks and events
 * in a string. Several tests hold motion beneath a cover; there, held motion keeps its clock
 * running and catches up on release. Many also check the end state: exact target, component
 * switched off, callback run once.
 */
#include "platform/motion/appearance.h"
#include "platform/motion/clip_player.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/scene/world_test.h"

namespace orvalen {
namespace {

struct Lamp : Behaviour {
  void Hear(const std::string& word) { heard += word; }
  // Destroys the node from within a clip event, while the player on that node is still running.
  void Quit() { node().DestroyNow(); }
  // The second move starts when the first has ended, so the routine takes 1.5 seconds, or 90
  // frames.
  Routine Slide() {
    co_await Tween::MoveLocalX(this, 60, 1);
    co_await Tween::MoveLocalY(this, 30, 0.5f);
  }

  float glow = 0;
  std::string heard;
};
// Makes glow reachable for clips as Lamp.glow, and Hear and Quit for events and onFinished
// attributes by name.
COMPONENT(Lamp, FIELD(glow), HANDLER(Hear), HANDLER(Quit));

class MotionTest : public WorldTest {
 protected:
  // Wraps the given scene text in the Lamp's node, so the components in it sit beside the Lamp and
  // the nodes become children.
  void Load(std::string_view inside = "") {
    node = LoadSceneText(fmt::format("<Lamp name='lamp'>{}</Lamp>", inside));
    lamp = node->Get<Lamp>();
  }
  // Adds a new player on each call; the name "test" comes from the file name given to Parse.
  Ref<ClipPlayer> Play(std::string_view clip) {
    const Ref<ClipPlayer> player = node->Add<ClipPlayer>();
    player->AddClip(Clip::Parse(clip, "test.clip"));
    player->Play("test");
    return player;
  }
  float X() const { return node->LocalPosition().x; }

  Ref<Node> node;
  Ref<Lamp> lamp;
};

TEST(EaseTest, EveryEaseRunsFromZeroToOneWithoutAJump) {
  // Walks the enum by number, so an ease placed between Smooth and InOutBounce is covered without
  // a change here.
  for (int number = static_cast<int>(Ease::Smooth); number <= static_cast<int>(Ease::InOutBounce);
       ++number) {
    const auto ease = static_cast<Ease>(number);
    for (int i = 0; i < 1000; ++i) {
      // Neighbouring samples are a thousandth apart, so a difference of 0.05 already means a jump
      // and not a steep stretch.
      ASSERT_NEAR(Eased(ease, i / 1000.0f), Eased(ease, (i + 1) / 1000.0f), 0.05f) << number;
    }
  }
  EXPECT_EQ(EaseByName("inOutCubic"), Ease::InOutCubic);
  // 1 - (1 - 0.5)^2 = 0.75. OutBack, by contrast, is meant to overshoot 1 on its way.
  EXPECT_FLOAT_EQ(Eased(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_GT(Eased(Ease::OutBack, 0.7f), 1);
  // The ease on a key governs the way towards it: 0.25 is halfway to the key at 0.5, which gives 1
  // of 2.
  EXPECT_FLOAT_EQ(Curve::FromScene("0=0 0.5=2:linear 1=1").At(0.25f), 1);
}

TEST_F(MotionTest, ATweenerIsEnabledWhileItRunsEitherWay) {
  Load("<PositionTweener from='10 0' to='70 0' delay='0.5' onFinished='Hear(end)'/>");
  const Ref<Tweener> tweener = node->Get<Tweener>();
  // Uses up exactly the delay of 0.5 seconds, during which the node already stands at the start
  // value.
  Step(30);
  EXPECT_NEAR(X(), 10, 0.01);
  Step(59);
  EXPECT_TRUE(tweener->IsEnabled());
  Step();
  EXPECT_FALSE(tweener->IsEnabled());
  EXPECT_EQ(X(), 70);
  EXPECT_EQ(lamp->heard, "end");

  // Without this the way back would wait half a second too. From 70, a quarter of the 60 units
  // brings it to 55.
  tweener->delay = 0;
  tweener->PlayReverse();
  Step(15);
  EXPECT_NEAR(X(), 55, 0.01);
  // Jumps to the start at once, before any Step, and runs forwards again although the last run was
  // in reverse.
  tweener->Restart();
  EXPECT_EQ(X(), 10);
  Step(15);
  EXPECT_NEAR(X(), 25, 0.01);
}

TEST_F(MotionTest, ATweenerInStepsShowsOnlyTheNearestStepAndEndsExactly) {
  // Five steps of 12, one every six frames.
  Load("<PositionTweener to='60 0' duration='0.5' stepsPerSecond='10'/>");
  const Ref<Tweener> tweener = node->Get<Tweener>();
  // The unrounded way is 2 units a frame: 4 frames give 8, which is nearer to 12 than to 0, and 10
  // frames give 20, shown as 24. After 29 frames, 58 already shows as 60, but the tweener has one
  // frame left.
  for (const auto& [frames, x] : {std::pair(2, 0), {2, 12}, {4, 12}, {2, 24}, {19, 60}}) {
    Step(frames);
    EXPECT_NEAR(X(), x, 0.01) << frames;
  }
  EXPECT_TRUE(tweener->IsEnabled());
  Step();
  EXPECT_FALSE(tweener->IsEnabled());
  EXPECT_EQ(X(), 60);
  tweener->PlayReverse();
  Step(4);
  EXPECT_NEAR(X(), 48, 0.01);
  Step(26);
  EXPECT_EQ(X(), 0);
}

TEST_F(MotionTest, TweenersLoopAndPingPong) {
  Load(
      "<PositionTweener to='60 0' repeat='PingPong'/><Widget/><AlphaTweener from='0' "
      "repeat='Loop'/>");
  // 72 frames are 1.2 passes: the ping-pong is a fifth of the way back, at 48, and the loop a
  // fifth into its second pass, at 0.2.
  Step(72);
  EXPECT_NEAR(X(), 48, 0.01);
  EXPECT_NEAR(Appearance::Alpha(*node), 0.2, 0.001);
  // A loop goes on for ever, so it is shown only a few times a second.
  Step(3);
  EXPECT_NEAR(X(), 48, 0.01);
  Step(3);
  EXPECT_NEAR(X(), 42, 0.01);
  EXPECT_NEAR(Appearance::Alpha(*node), 0.3, 0.001);
}

TEST_F(MotionTest, ACoverHoldsTheAmbientLoopsBeneathItUntilItsFadeEndsOrItGoes) {
  const Ref<Node> root = LoadSceneText(
      "<Node><Node name='beneath'><PositionTweener to='60 0' repeat='Loop'/></Node>"
      "<Node name='cover'><Node name='on'><PositionTweener to='60 0' repeat='Loop'/></Node></Node>"
      "</Node>");
  const Ref<Node> beneath = root->Find("beneath");
  const Ref<Node> cover = root->Find("cover");
  const Ref<Node> on = cover->Find("on");
  const auto at = [](const Ref<Node>& node) { return node->LocalPosition().x; };
  Step(6);
  // The hold lasts 30 frames. Nodes on the cover itself go on moving, while the one beneath stays
  // at 6.
  World::Current().HoldAmbientBeneath(cover, 0.5f);
  Step(12);
  EXPECT_NEAR(at(beneath), 6, 0.01);
  EXPECT_NEAR(at(on), 18, 0.01);
  // Past the end of the hold the node is at 42, where 42 frames would have brought it anyway: it
  // catches up instead of resuming from 6.
  Step(24);
  EXPECT_NEAR(at(beneath), 42, 0.01);

  World::Current().HoldAmbientBeneath(cover, 10);
  Step(6);
  EXPECT_NEAR(at(beneath), 42, 0.01);
  // A cover that is switched off ends its hold early, long before the ten seconds are over.
  cover->SetActive(false);
  Step(6);
  EXPECT_NEAR(at(beneath), 54, 0.01);
}

TEST_F(MotionTest, OfTwoCoversTheLaterToHoldLetsWhatIsOnItMove) {
  const Ref<Node> root = LoadSceneText(
      "<Node><Node name='beneath'><PositionTweener to='60 0' repeat='Loop'/></Node>"
      "<Node name='first'><PositionTweener to='60 0' repeat='Loop'/></Node>"
      "<Node name='second'><PositionTweener to='60 0' repeat='Loop'/></Node></Node>");
  const auto at = [&](std::string_view name) { return root->Find(name)->LocalPosition().x; };
  Step(6);
  World::Current().HoldAmbientBeneath(root->Find("first"), 10);
  // Held later, so it counts as in front: first is now beneath it and stops, though it is a cover
  // itself.
  World::Current().HoldAmbientBeneath(root->Find("second"), 10);
  // Renewing the first hold does not bring it to the front.
  World::Current().HoldAmbientBeneath(root->Find("first"), 10);
  Step(12);
  EXPECT_NEAR(at("beneath"), 6, 0.01);
  EXPECT_NEAR(at("first"), 6, 0.01);
  EXPECT_NEAR(at("second"), 18, 0.01);
  // Frees first, which jumps to 24 for its 24 frames; beneath is still held by first.
  root->Find("second")->SetActive(false);
  Step(6);
  EXPECT_NEAR(at("beneath"), 6, 0.01);
  EXPECT_NEAR(at("first"), 24, 0.01);
}

TEST_F(MotionTest, APageFadingInHoldsWhatMovesBeneathItUntilItsFadeEnds) {
  const Ref<Node> beneath = LoadSceneText(
      "<Node><Node name='slow'><PositionTweener to='60 0'/></Node>"
      "<Node name='quick'><PositionTweener to='30 0' delay='0.2' duration='0.1'/></Node>"
      "<Node name='coded'/></Node>");
  const Ref<Node> hub = LoadSceneText(
      "<Node><Node name='cover'/><Node name='above'><PositionTweener to='60 0'/>"
      "</Node></Node>");
  const auto at = [](const Ref<Node>& node) { return node->LocalPosition().x; };
  const Ref<Node> slow = beneath->Find("slow");
  const Ref<Node> quick = beneath->Find("quick");
  const Ref<Node> coded = beneath->Find("coded");
  Step(6);
  const Ref<Node> above = hub->Find("above");
  // Holds one-shot tweens as well as loops. The predicate exempts what lies within "above", which
  // would otherwise be held like the rest.
  World::Current().HoldMotionBeneath(hub->Find("cover"), 0.5f,
                                     [&](const Node& node) { return node.IsWithin(*above); });
  // Begins during the hold: the node stays at 0, but the time counts, and after 36 frames it shows
  // 36.
  Tween::MoveLocalX(coded, 60, 1);
  Step(12);
  EXPECT_NEAR(at(slow), 6, 0.01);
  EXPECT_NEAR(at(coded), 0, 0.01);
  EXPECT_NEAR(at(above), 18, 0.01);
  // One whose time is up ends as it would have.
  EXPECT_EQ(at(quick), 30);
  EXPECT_FALSE(quick->Get<Tweener>()->IsEnabled());

  Step(24);
  EXPECT_NEAR(at(slow), 42, 0.01);
  EXPECT_NEAR(at(coded), 36, 0.01);
}

TEST_F(MotionTest, RoutinesAwaitCodeTweens) {
  Load();
  const RoutineHandle routine = lamp->StartRoutine(lamp->Slide());
  // 1.25 seconds: the first move is complete and the second is halfway through its half second, at
  // 15 of 30.
  Step(75);
  EXPECT_THAT(node->LocalPosition(), IsNear(Vec3(60, 15, 0)));
  // One frame more than the remaining 15; the handle then turns false.
  Step(16);
  EXPECT_FALSE(routine);
}

TEST_F(MotionTest, ACodeTweenStartsAfterItsDelayAndEndsItsPasses) {
  Load();
  const Tween tween =
      Tween::MoveLocalX(node, 70, 1).After(1).PingPong(2).Then(lamp, [&] { lamp->Hear("end"); });
  Step(30);
  // Moves the node in the middle of the delay. The tween reads its start when the delay is over,
  // so it runs from 10, not from 0.
  node->SetLocalX(10);
  // A quarter into the second pass, on the way back from 70 to 10: 70 - 15 = 55.
  Step(30 + 75);
  EXPECT_NEAR(X(), 55, 0.01);
  Step(45);
  EXPECT_TRUE(tween.IsDone());
  EXPECT_EQ(X(), 10);
  EXPECT_EQ(lamp->heard, "end");

  node->SetLocalAngles({0, 350, 0});
  // Takes the short way through 0: three quarters of 20 degrees from 350 is 365, which reads as 5.
  Tween::Rotate(node, {0, 10, 0}, 1);
  Step(45);
  EXPECT_NEAR(node->LocalAngles().y, 5, 0.01);
}

TEST_F(MotionTest, CancelledAndOrphanedTweensEndSilently) {
  Load("<Node name='other'/>");
  const Ref<Node> other = node->Find("other");
  // Given to both tweens as their completion; neither a cancelled tween nor one whose node is gone
  // may call it.
  const auto fail = [] { ADD_FAILURE(); };
  Tween::Value(lamp, 0, 60, 1, [&](float value) { lamp->glow = value; }).Then(lamp, fail);
  const Tween orphan = Tween::Scale(other, 2, 1).Then(lamp, fail);
  Step(10);
  EXPECT_TRUE(Tween::IsAnyOn(node));
  // Cancels the glow tween too, since the Lamp sits on this node, but not the one on the child.
  // The glow stays at 10, its value after ten frames.
  Tween::CancelOn(node);
  EXPECT_FALSE(Tween::IsAnyOn(node));
  EXPECT_TRUE(Tween::IsAnyOn(other));
  const Ref<Node> later = LoadSceneText("<Node name='later'/>");
  Tween::Scale(later, 2, 0.1f);
  EXPECT_TRUE(Tween::IsAnyOn(later));
  EXPECT_FALSE(Tween::IsAnyOn(node));
  // The tween's node is gone, so the tween counts as done without having finished.
  other->Destroy();
  Step(60);
  EXPECT_NEAR(lamp->glow, 10, 0.01);
  EXPECT_TRUE(orphan.IsDone());
  EXPECT_FALSE(Tween::IsAnyOn(later));
}

TEST_F(MotionTest, ASpringArrivesExactlyAndSwitchesItselfOff) {
  Load("<Node name='card' at='500 0'/>");
  // At this scale the world target 0.2 is 100 in the card's own units.
  node->SetLocalScale(0.002f);
  const Ref<Node> card = node->Find("card");
  const Ref<SpringMover> spring = SpringMover::ToWorld(card, {0.2f, 0, 0}, 10);
  spring->onFinished.Add(lamp, [&] { lamp->Hear("end"); });
  Step(6);
  // The remaining way shrinks by e^(-10 t). After 0.1 seconds, 400 / e is left, about 147.
  EXPECT_NEAR(card->LocalPosition().x, 100 + 400 / std::exp(1.0f), 0.1);
  Step(60);
  EXPECT_FALSE(spring->IsEnabled());
  EXPECT_THAT(card->LocalPosition(), IsNear(Vec3(100, 0, 0)));
  EXPECT_EQ(lamp->heard, "end");
}

// Two cards fly the same way under a camera, one of them shown in whole pixels over the last of it.
TEST_F(MotionTest, ASpringShownInWholePixelsKeepsItsWayAndItsEnd) {
  // Offset, scale and rotation keep the table's axes and origin off the pixel grid, so rounding in
  // local units would not pass.
  Load(R"(<Node name='Camera'><Camera halfHeight='568' nearClip='-1000' farClip='2000'/></Node>
          <Node name='table' at='10.25 -20.5' scale='2' rot='0 0 30'>
            <Node name='plain' at='150 100'/><Node name='whole' at='150 100'/>
          </Node>)");
  const Ref<Camera> camera = node->Find("Camera")->Get<Camera>();
  const Ref<Node> plain = node->Find("table/plain");
  const Ref<Node> whole = node->Find("table/whole");
  // One spring adds 1 and the other 100, so 101 proves that each finished exactly once.
  int ends = 0;
  SpringMover::ToLocal(plain, {0, 0, 0}, 8)->onFinished.Add(lamp, [&] { ++ends; });
  const Ref<SpringMover> rounded = SpringMover::ToLocal(whole, {0, 0, 0}, 8);
  rounded->wholePixels = true;
  rounded->onFinished.Add(lamp, [&] { ends += 100; });
  const Vec2 goal = camera->WorldToScreen(node->Find("table")->Position());
  int plainMoves = 0;
  int wholeMoves = 0;
  Vec2 plainWas = camera->WorldToScreen(plain->Position());
  Vec2 wholeWas = camera->WorldToScreen(whole->Position());
  int frames = 0;
  // The cap keeps a spring that never arrives from hanging the test.
  while (rounded->IsEnabled() && frames < 600) {
    Step();
    ++frames;
    const Vec2 plainAt = camera->WorldToScreen(plain->Position());
    const Vec2 wholeAt = camera->WorldToScreen(whole->Position());
    // Never more than half a pixel each way from where it would be.
    EXPECT_LE(std::abs(wholeAt.x - plainAt.x), 0.5f + 1e-3f) << frames;
    EXPECT_LE(std::abs(wholeAt.y - plainAt.y), 0.5f + 1e-3f) << frames;
    // Once the plain card moves less than 0.9 pixels a frame, the other must stand a whole number
    // of pixels from the goal. Counting from the goal, not from the screen's corner, lets the last
    // step land exactly.
    if (glm::length(plainAt - plainWas) < 0.9f) {
      const Vec2 off = wholeAt - goal;
      EXPECT_NEAR(off.x, std::round(off.x), 1e-2f) << frames;
      EXPECT_NEAR(off.y, std::round(off.y), 1e-2f) << frames;
    }
    // Counts the frames in which something visibly moved; rounding should leave the card still on
    // more than ten of them.
    plainMoves += glm::length(plainAt - plainWas) > 1e-4f ? 1 : 0;
    wholeMoves += glm::length(wholeAt - wholeWas) > 1e-4f ? 1 : 0;
    plainWas = plainAt;
    wholeWas = wholeAt;
  }
  // Both arrive on the same frame, exactly at the target.
  EXPECT_EQ(ends, 101);
  EXPECT_FALSE(rounded->IsEnabled());
  EXPECT_THAT(whole->LocalPosition(), IsNear(Vec3(0)));
  EXPECT_EQ(whole->LocalPosition(), plain->LocalPosition());
  EXPECT_LT(wholeMoves, plainMoves - 10);

  // Moved by something else on the way, it goes on from there.
  const Ref<SpringMover> again = SpringMover::ToLocal(whole, {0, 0, 0}, 8);
  again->wholePixels = true;
  whole->SetLocalPosition({3, 0, 0});
  Step();
  // One frame at rate 8 takes -40 to about -35. A spring that kept its own idea of the place would
  // continue from near 3 and fail the check.
  whole->SetLocalPosition({-40, 0, 0});
  Step();
  EXPECT_LT(whole->LocalPosition().x, -30);
  // And one held in the world while what it stands on drifts keeps after it, and comes to its end
  // once that stops.
  const Ref<SpringMover> held = SpringMover::ToWorld(whole, {50, 60, 0}, 8);
  held->wholePixels = true;
  const Ref<Node> table = node->Find("table");
  for (int frame = 0; frame < 600 && held->IsEnabled(); ++frame) {
    if (frame < 90) {
      table->SetLocalPosition(table->LocalPosition() + Vec3(0.3f, 0, 0));
    }
    Step();
    // The last frame of the drift. At 0.3 a frame the card trails its target by about 2 units,
    // within the 4 allowed.
    if (frame == 89) {
      EXPECT_LT(glm::distance(whole->Position(), Vec3(50, 60, 0)), 4);
    }
  }
  EXPECT_FALSE(held->IsEnabled());
  EXPECT_THAT(whole->Position(), IsNear(Vec3(50, 60, 0)));
}

TEST_F(MotionTest, AClipMovesNodesAndFieldsAndRaisesEachEventOnce) {
  Load("<Node name='body'><Node name='arm' at='5 7' scale='2'/></Node>");
  const Ref<Node> arm = node->Find("body/arm");
  // A plus adds to the value the node had and a star multiplies it: halfway, x is 5 + 30 and the
  // scale 2 * 2. A dot names the player's own node, and a track for a node that does not exist,
  // here "tail", is passed over. Events may be written in any order.
  const Ref<ClipPlayer> player = Play(R"(
    ease linear  # for all that follow
    arm +x 0=0 1=60
    arm *scale 0=1 1=3
    body active 0=1 0.75=0
    tail rot 0=0 1=90
    . Lamp.glow 0=0 1=4:inQuad
    event 1 Hear c
    event 0 Hear a
    event 0.25 Hear b)");
  Step(30);
  EXPECT_THAT(arm->LocalPosition(), IsNear(Vec3(35, 7, 0)));
  EXPECT_THAT(arm->LocalScale(), IsNear(Vec3(4)));
  EXPECT_NEAR(lamp->glow, 1, 0.01);
  EXPECT_TRUE(arm->IsActive());

  // At speed 0 the clip's time stands still, so 60 frames change nothing and raise no event again.
  // At speed 2, 15 frames cover the second half.
  player->State("test")->speed = 0;
  Step(60);
  player->State("test")->speed = 2;
  Step(15);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(arm->IsActive());
  EXPECT_EQ(lamp->glow, 4);
  EXPECT_EQ(lamp->heard, "abc");
}

TEST_F(MotionTest, ALoopingClipLeavesNoDriftAndMayDestroyItsPlayer) {
  Load();
  const Ref<ClipPlayer> player = Play("loop\n. +x 0=0 1=10\nevent 0 Hear a\nevent 1 Hear z");
  // Two and a half rounds: the event at 0 is raised at each new start, the one at 1 at each end.
  Step(150);
  EXPECT_EQ(lamp->heard, "azaza");
  player->Stop();
  // Stopping takes the added offset back, so repeated rounds leave nothing behind.
  EXPECT_EQ(X(), 0);

  // Both events fall due in the same frame; the first destroys the node while the second is still
  // waiting.
  Play("event 0.1 Quit\nevent 0.1 Hear late\nlength 1");
  Step(10);
  EXPECT_FALSE(node);
}

TEST(ClipTest, ABrokenClipFailsWithFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"arm wobble 0=1", "unknown channel"}, {"arm *x 0=1", "unknown channel"},
      {"arm x 1=0 0=1", "back in time"},     {"arm x 0=1:wild", "unknown ease"},
      {"arm x 0", "is not a key"},           {". Lamp.heat 0=1", "not a field"},
  };
  for (const auto& [line, reason] : cases) {
    EXPECT_THAT(MessageThrownBy([&] { Clip::Parse(std::string("loop\n") + line, "a.clip"); }),
                testing::AllOf(testing::StartsWith("a.clip:2: "), testing::HasSubstr(reason)));
  }
}

}  // namespace
}  // namespace orvalen
