/*
 * Checks the life of nodes and components: the order of hooks, destruction from inside a hook,
 * failing hooks, placement under a parent, searches and messages. The hook tests compare the text
 * that Probe writes to its journal. A function put in Probe::reactions under "node.hook" runs
 * inside that hook, so a test can act in the middle of a frame. Journal() empties the journal as
 * it reads, so a comparison covers what came since the last call.
 */
#include "platform/scene/probe.h"

#include "platform/scene/register.h"

namespace orvalen {

// Makes Probe usable as an element in scene text and Note callable by name. The scenes in
// scene_file_test.cpp use both without a registration of their own, so they depend on this one.
COMPONENT(Probe, HANDLER(Note));

namespace {

using NodeTest = ProbeTest;
using testing::HasSubstr;

TEST_F(NodeTest, HooksRunInOrderFromActivationToTeardown) {
  const Ref<Node> root =
      LoadSceneText(R"(<Probe name="a" active="false"><Probe name="b"/></Probe>)");
  EXPECT_EQ(Journal(), "");
  root->SetActive(true);
  EXPECT_EQ(Journal(), "a.wake b.wake a.enabled b.enabled");
  Step();
  EXPECT_EQ(Journal(), "a.start b.start a.frame b.frame a.late b.late");

  root->Get<Probe>()->SetEnabled(false);
  Step();
  root->Get<Probe>()->SetEnabled(true);
  EXPECT_EQ(Journal(), "a.disabled b.frame b.late a.enabled");
  world->SetPaused(true);
  world->SetPaused(true);
  EXPECT_EQ(Journal(), "a.pause b.pause");
  world.reset();
  EXPECT_EQ(Journal(), "a.quit b.quit a.disabled b.disabled a.destroyed b.destroyed");
  EXPECT_FALSE(root);
}

TEST_F(NodeTest, StartWaitsForANodeThatSwitchedItselfOff) {
  // Switching off inside wake holds back enabled and start until the node is active again; wake is
  // not repeated then.
  Probe::reactions["a.wake"] = [](Probe& probe) { probe.SetActive(false); };
  const Ref<Probe> probe = NewProbe("a");
  Step();
  EXPECT_EQ(Journal(), "a.wake");
  probe->SetActive(true);
  Step();
  EXPECT_EQ(Journal(), "a.enabled a.start a.frame a.late");
}

TEST_F(NodeTest, DestructionWaitsForTheEndOfTheFrameOrItsDelay) {
  const Ref<Probe> probe = NewProbe("a");
  const Ref<Node> timed = Node::Create("timed");
  Probe::reactions["a.frame"] = [](Probe& self) { self.node().Destroy(); };
  timed->Destroy(0.5f);
  Step();
  EXPECT_THAT(Journal(), testing::EndsWith("a.frame a.late a.disabled a.destroyed"));
  EXPECT_FALSE(probe);
  EXPECT_THAT(MessageThrownBy([&] { probe->Note("x"); }), HasSubstr("destroyed object"));
  // With the step above this makes 29 frames; the 0.5 seconds are over in the 30th.
  Step(28);
  EXPECT_TRUE(timed);
  Step();
  EXPECT_FALSE(timed);
}

TEST_F(NodeTest, AnyHookMayDestroyItsOwnTreeAtOnce) {
  for (const char* hook : {"wake", "enabled", "start", "frame", "late", "disabled", "destroyed"}) {
    SCOPED_TRACE(hook);
    const Ref<Node> root = LoadSceneText(
        R"(<Probe name="a" active="false"><Probe name="b"/><Probe name="c"/></Probe>)");
    Probe::reactions = {
        {std::string("b.") + hook, [](Probe& probe) { probe.node().Root()->DestroyNow(); }}};
    root->SetActive(true);
    Step();
    // The reactions to wake, enabled, start, frame and late have destroyed the tree by now. For
    // disabled and destroyed nothing has fired yet, so b is destroyed here, and its hook brings
    // down the root while b itself is being torn down.
    if (root) {
      root->Find("b")->DestroyNow();
    }
    Step();
    EXPECT_FALSE(root);
    EXPECT_EQ(std::ranges::count(Probe::journal, "a.destroyed"), 1);
    EXPECT_EQ(std::ranges::count(Probe::journal, "b.destroyed"), 1);
    EXPECT_EQ(std::ranges::count(Probe::journal, "b.enabled"),
              std::ranges::count(Probe::journal, "b.disabled"));
    Journal();
  }
}

TEST_F(NodeTest, AChildMovedAwayByItsDyingParentSurvives) {
  const Ref<Probe> parent = NewProbe("a");
  const Ref<Probe> child = NewProbe("b", parent);
  // The parent's destroyed hook runs while the child still exists, so detaching it there takes it
  // out of the teardown.
  Probe::reactions["a.destroyed"] = [child](Probe&) { child->node().SetParent(nullptr); };
  parent->node().DestroyNow();
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->IsLive());
}

TEST_F(NodeTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
  NewProbe("a");
  NewProbe("b");
  Probe::reactions["a.frame"] = [](Probe&) { throw Error("broken"); };
  const ExpectedErrors errors("Probe on a: broken");
  Step();
  EXPECT_THAT(Journal(), testing::EndsWith("b.frame a.late b.late"));
}

// A component that could not set itself up stays off: none of its other hooks runs on what its
// wake left unset, and the others go on.
TEST_F(NodeTest, AComponentWhoseWakeFailsStaysDisabled) {
  Probe::reactions["a.wake"] = [](Probe&) { throw Error("nothing to show"); };
  const ExpectedErrors errors("Probe on a: nothing to show");
  const Ref<Probe> failed = NewProbe("a");
  NewProbe("b");
  Step();
  EXPECT_EQ(Journal(), "a.wake b.wake b.enabled b.start b.frame b.late");
  EXPECT_FALSE(failed->IsEnabled());
  EXPECT_FALSE(failed->IsLive());
  // Switching the node off and on must not revive the component: the journal gains no enabled or
  // disabled, just the destroyed hook at the end.
  failed->node().SetActive(false);
  failed->node().SetActive(true);
  failed->node().DestroyNow();
  EXPECT_EQ(Journal(), "a.destroyed");
}

TEST_F(NodeTest, ReparentingKeepsWorldOrLocalPlacement) {
  const Ref<Node> parent = LoadSceneText(R"(<Node at="10 0" rot="90" scale="2" layer="UI"/>)");
  const Ref<Node> node = Node::Create("node");
  node->SetLocalPosition({10, 4, 0});
  node->SetParent(parent);
  // The world offset from the parent is (0, 4). Turned back by 90 degrees it is (4, 0), and
  // divided by the scale of 2 it is the local (2, 0). The angle 0 - 90 reads as 270.
  EXPECT_THAT(node->Position(), IsNear(Vec3(10, 4, 0)));
  EXPECT_THAT(node->LocalPosition(), IsNear(Vec3(2, 0, 0)));
  EXPECT_THAT(node->LocalAngles(), IsNear(Vec3(0, 0, 270)));
  EXPECT_THAT(node->LocalScale(), IsNear(Vec3(0.5f)));
  EXPECT_EQ(node->Layer(), parent->Layer());

  parent->SetLocalX(20);
  EXPECT_THAT(node->Position(), IsNear(Vec3(20, 4, 0)));
  node->SetParent(nullptr, Keep::Local);
  EXPECT_THAT(node->Position(), IsNear(Vec3(2, 0, 0)));

  node->SetParent(parent);
  EXPECT_THAT(MessageThrownBy([&] { parent->SetParent(node); }), HasSubstr("below itself"));
  parent->SetLocalScale(0);
  node->SetPosition({1, 2, 3});
  // A parent scale of 0 has no inverse, so the local position falls back to zero instead of
  // infinity or NaN.
  EXPECT_THAT(node->LocalPosition(), IsNear(Vec3(0)));
}

TEST_F(NodeTest, AnglesReadBack) {
  const Ref<Node> node = Node::Create("node");
  // One rotation fits several sets of angles, such as (0, 180, 0) and (180, 0, 180), so reading
  // back has to pick the set that went in.
  for (const Vec3 angles : {Vec3(0, 180, 0), Vec3(20, 200, 310), Vec3(90, 30, 0)}) {
    node->SetLocalRotation(RotationFromAngles(angles));
    EXPECT_LT(glm::distance(node->LocalAngles(), angles), 0.05f);
  }
  node->SetLocalAngles({170, -20, 400});
  EXPECT_EQ(node->LocalAngles(), Vec3(170, -20, 400));
}

TEST_F(NodeTest, SearchesAndBroadcastsSkipInactiveNodesUnlessAsked) {
  const Ref<Node> root = LoadSceneText(R"(
    <Node name="root">
      <Probe name="off" active="false" tag="mark"/>
      <Node name="mid"><Probe name="on" tag="mark"/></Node>
    </Node>)");
  const Ref<Node> on = root->Find("mid/on");
  EXPECT_EQ(root->GetInChildren<Probe>(), on->Get<Probe>());
  EXPECT_EQ(root->GetAllInChildren<Probe>(Include::Inactive).size(), 2U);
  EXPECT_EQ(world->FindWithTag("mark"), on);
  EXPECT_EQ(world->Find("mid/on"), on);
  EXPECT_FALSE(world->Find("off"));
  EXPECT_TRUE(root->Find("off"));

  Journal();
  // Send stays with the components of root itself, which has none with Note. Broadcast goes down
  // the tree as well and passes over the inactive node.
  EXPECT_FALSE(root->Send("Note", {"hello"}));
  EXPECT_TRUE(root->Broadcast("Note", {"hello"}));
  EXPECT_EQ(Journal(), "on.hello");

  root->Find("mid")->SetSiblingIndex(0);
  EXPECT_EQ(root->Find("off")->SiblingIndex(), 1);
}

TEST_F(NodeTest, PhysicsStepsFollowScaledTime) {
  struct Counter : Behaviour {
    void OnPhysicsStep() override { time += Clock::Delta(); }
    float time = 0;
  };
  const Ref<Counter> counter = Node::Create("counter")->Add<Counter>();
  Clock::SetTimeScale(3);
  Step(60);
  EXPECT_NEAR(counter->time, 3, 1e-3);
  EXPECT_NEAR(Clock::UnscaledTime(), 1, 1e-3);
}

TEST_F(NodeTest, ClassWideStateStartsAfreshWithEachWorld) {
  static WorldLocal<int> visits(7);
  ++*visits;
  EXPECT_EQ(*visits, 8);
  world.emplace();
  // The static object outlives the old world; its value, left at 8, starts again from 7 in the new
  // one.
  EXPECT_EQ(*visits, 7);
}

}  // namespace
}  // namespace orvalen
