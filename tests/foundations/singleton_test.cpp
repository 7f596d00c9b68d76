/*
 * Checks how long shared instances live and how events reach their listeners. A node-based
 * singleton is tied to the running world, so these tests unload, destroy and rebuild that world;
 * the native kind is a plain shared object that can be swapped.
 */
#include "foundations/singleton.h"

#include "foundations/radio_station.h"
#include "platform/core/error.h"
#include "platform/scene/world_test.h"

namespace orvalen {
namespace {

using SingletonTest = WorldTest;

struct Keeper : Singleton<Keeper> {
  // Asking for the instance while it is still waking must return this very object and not start a
  // second one.
  void OnWake() override { seenWhileWaking = Instance(); }

  Ref<Keeper> seenWhileWaking;
};

TEST_F(SingletonTest, IsCreatedOnceAndNeverBroughtBackInTheSameRun) {
  const Ref<Keeper> keeper = Keeper::Instance();
  EXPECT_EQ(keeper->node().Name(), "(singleton) Keeper");
  EXPECT_EQ(keeper->seenWhileWaking, keeper);
  UnloadScene(Node::Create("member of the main scene"));
  Step();
  ASSERT_TRUE(keeper);
  EXPECT_EQ(Keeper::Instance(), keeper);

  keeper->node().DestroyNow();
  // Once destroyed, the singleton stays away for the rest of the run; only a new world, made by
  // emplace, allows another.
  EXPECT_FALSE(Keeper::Instance());
  world.emplace();
  EXPECT_TRUE(Keeper::Instance());
}

TEST_F(SingletonTest, AResetLetsAnotherBeCreated) {
  const Ref<Keeper> first = Keeper::Instance();
  first->ResetInstance();
  // The reset instance is gone after the next step.
  Step();
  EXPECT_FALSE(first);
  EXPECT_TRUE(Keeper::Instance());
}

TEST_F(SingletonTest, TwoPlacedInstancesAreReportedOnce) {
  struct Placed : Singleton<Placed> {};
  const Ref<Placed> first = Node::Create("first")->Add<Placed>();
  Node::Create("second")->Add<Placed>();
  const ExpectedErrors errors("never be more than 1 singleton");
  EXPECT_EQ(Placed::Instance(), first);
  EXPECT_EQ(Placed::Instance(), first);
  // Instance was asked for twice, but the complaint is made once.
  EXPECT_EQ(errors.Count(), 1);
}

TEST(SingletonNativeTest, IsCreatedOnFirstUseAndCanBeReplaced) {
  class Plain : public SingletonNative<Plain> {
    // The base creates the object, so it needs access to the private constructor.
    friend SingletonNative<Plain>;
    Plain() = default;
  };
  const std::shared_ptr<Plain> first = Plain::Instance();
  EXPECT_EQ(Plain::Instance(), first);
  Plain::SetInstance(nullptr);
  // The old object is still held by first, so the new one cannot have the same address.
  EXPECT_NE(Plain::Instance(), first);
}

TEST(RadioStationTest, ARaiseKeepsItsListAndEndsAtAFailure) {
  std::string heard;
  // Declared before it is assigned so that its own callback can cancel it.
  Subscription once;
  once = RadioStation::OnBlinkUpdated.Listen([&] {
    once = {};
    heard += "a";
  });
  const Subscription failing = RadioStation::OnBlinkUpdated.Listen([&] {
    heard += "b";
    throw Error("broken");
  });
  const Subscription last = RadioStation::OnBlinkUpdated.Listen([&] { heard += "c"; });
  EXPECT_THROW(RadioStation::BlinkUpdated(), Error);
  EXPECT_THROW(RadioStation::BlinkUpdated(), Error);
  // The first raise gives "ab" and the second only "b", as the first listener has left. The
  // failure ends each raise before "c".
  EXPECT_EQ(heard, "abb");
}

}  // namespace
}  // namespace orvalen
