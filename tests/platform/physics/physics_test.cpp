/*
 * Runs small scenes through the 3D and 2D physics and checks where bodies end up. Each test loads
 * a scene from text, steps the world by whole frames and compares node positions, so what is
 * tested is the effect of the bodies on their nodes. A step is a sixtieth of a second, which the
 * fall distances and frame counts rely on. Tolerances leave room for contact and integration
 * error.
 */
#include "platform/input/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/scene/world_test.h"

namespace orvalen {
namespace {

using PhysicsTest = WorldTest;

// Seen from above: things fall towards +z, onto a table whose top is at z = 0.
constexpr std::string_view kTable = R"(
  <Node>
    <RigidBody name="table" isKinematic="true"><BoxCollider size="40 40 1" center="0 0 0.5"/></RigidBody>
    <RigidBody name="card" at="0 0 -1" gravity="0 0 9.81"><BoxCollider size="0.75 1 0.01"/></RigidBody>
  </Node>)";

TEST_F(PhysicsTest, ThinCardsSettleInAPileAndAFlickThrowsOne) {
  const Ref<Node> root = LoadSceneText(kTable);
  const Ref<Node> card = root->Find("card");
  const Ref<Node> top = Instantiate(card, root);
  top->SetLocalPosition({0.1f, 0, -2});
  Step(300);
  // Up is -z and a card is 0.01 thick, so the lower centre rests at -0.005 and the upper at -0.01
  // - 0.005 = -0.015.
  EXPECT_NEAR(card->Position().z, -0.005, 0.003);
  EXPECT_NEAR(top->Position().z, -0.015, 0.005);

  // The push acts 0.3 to the side of the centre, so it turns the card as well as lifting it.
  top->Get<RigidBody>()->AddForceAt({60, 0, -140}, top->Position() + Vec3(0.3f, 0, 0));
  Step(10);
  EXPECT_LT(top->Position().z, -0.2);
  EXPECT_GT(glm::length(top->Get<RigidBody>()->angularVelocity), 1);
  Step(300);
  EXPECT_GT(top->Position().x, 0.4);
  EXPECT_NEAR(top->Position().z, 0, 0.05);
}

TEST_F(PhysicsTest, AKinematicBodyStaysWhereItIsPutAndATriggerFallsThrough) {
  const Ref<Node> card = LoadSceneText(kTable)->Find("card");
  Step(10);
  card->Get<RigidBody>()->isKinematic = true;
  card->SetLocalPosition({3, 0, -2});
  Step(60);
  EXPECT_EQ(card->LocalPosition(), Vec3(3, 0, -2));

  card->Get<RigidBody>()->isKinematic = false;
  card->Get<BoxCollider>()->isTrigger = true;
  Step(60);
  // Sixty frames are one second of free fall from -2, ending near 2.9, beyond the table's slab
  // between 0 and 1.
  EXPECT_NEAR(card->Position().z, -2 + 9.81 / 2, 0.25);
  card->Destroy();
  Step(5);
}

TEST_F(PhysicsTest, ASleepingBodyFallsWhenItsFloorGoes) {
  const Ref<Node> root = LoadSceneText(kTable);
  Step(400);
  root->Find("table")->SetActive(false);
  Step(30);
  // Half a second of fall covers about 1.23, so the body has to wake almost at once to pass 1.
  EXPECT_GT(root->Find("card")->Position().z, 1);
}

TEST_F(PhysicsTest, ABodyMovesEvenlyFromFrameToFrame) {
  const Ref<Node> missile = LoadSceneText("<RigidBody2D at='0 0 3' gravityScale='0'/>");
  missile->Get<RigidBody2D>()->velocity = {6, 0};
  Step(3);
  for (int frame = 0; frame < 12; ++frame) {
    const Vec3 before = missile->Position();
    Step();
    EXPECT_THAT(missile->Position(), IsNear(Vec3(before.x + 0.1f, 0, 3)));
  }
}

TEST_F(PhysicsTest, AFaceDownCardLandsOnAScaledFloorAndSaysSoOnce) {
  const Ref<Node> root = LoadSceneText(R"(
    <Node scale="0.002">
      <BoxCollider2D name="floor" at="0 -300" size="640 100"/>
      <RigidBody2D name="card" at="0 400" rot="0 180 0"><BoxCollider2D size="150 200"/></RigidBody2D>
    </Node>)");
  const Ref<Node> card = root->Find("card");
  // Names are appended, so a second report would read "floorfloor" and fail the comparison.
  std::string touched;
  const Subscription listening = card->Get<RigidBody2D>()->collided.Listen(
      [&](const Ref<Node>& other) { touched += other->Name(); });
  Physics2D::SetGravity({0, 0});
  Step(30);
  EXPECT_NEAR(card->LocalPosition().y, 400, 0.01);

  Physics2D::SetGravity({0, -9.81f});
  Step(120);
  EXPECT_EQ(touched, "floor");
  // The floor's top is at -300 + 50 = -250, and half the card's height of 200 puts its centre at
  // -150.
  EXPECT_NEAR(card->LocalPosition().y, -150, 10);
  EXPECT_NEAR(card->LocalAngles().y, 180, 0.5);
}

// A screen's floor in another group stands in the way of nothing; its own group's floor holds.
TEST_F(PhysicsTest, ABodyFallsThroughAFloorOfAnotherGroupOntoOneOfItsOwn) {
  const Ref<Node> root = LoadSceneText(R"(
    <Node scale="0.002">
      <BoxCollider2D name="other" at="0 0" size="640 100"/>
      <BoxCollider2D name="own" at="0 -300" size="640 100" group="3"/>
      <RigidBody2D name="card" at="0 400"><BoxCollider2D size="150 200" group="3"/></RigidBody2D>
    </Node>)");
  const Ref<Node> card = root->Find("card");
  std::string touched;
  const Subscription listening = card->Get<RigidBody2D>()->collided.Listen(
      [&](const Ref<Node>& other) { touched += other->Name(); });
  Physics2D::SetGravity({0, -9.81f});
  Step(120);
  // Had the other floor held the card, its centre would have stopped near 50 + 100 = 150.
  EXPECT_EQ(touched, "own");
  EXPECT_NEAR(card->LocalPosition().y, -150, 10);
}

}  // namespace
}  // namespace orvalen
