/*
 * Drives the routines, delayed calls and event subscriptions of a Behaviour frame by frame and
 * checks when they go on and what ends them. Runner's coroutines append marks to its log, a test
 * moves the world on with Step(), and the log then shows which parts ran and in what order.
 * StartRoutine runs a routine up to its first wait before it returns, so a mark can be there
 * before the first Step().
 */
#include "platform/scene/probe.h"

#include "platform/core/error.h"

namespace orvalen {
namespace {

struct Task {
  bool IsDone() const { return done; }
  bool done = false;
};

Routine Await(std::shared_ptr<Task> task) {
  co_await task;
}

class Runner : public Behaviour {
 public:
  Routine WaitThenLog(Wait wait, std::string text) {
    co_await wait;
    log += text;
  }
  Routine Count(std::string mark, int times) {
    for (int i = 0; i < times; ++i) {
      log += mark;
      co_await NextFrame();
    }
  }
  // Waits in two ways: the first Count runs as part of this routine, the second is a routine of
  // its own that goes on when this one is stopped.
  Routine Nest() {
    co_await Count("n", 1);
    co_await StartRoutine(Count("s", 2));
    log += "!";
  }
  Routine EndItself(std::function<void()> how) {
    co_await NextFrame();
    how();
    log += "ran on";
    // Goes to the static journal because the runner, and with it the test's way to the log, may be
    // gone by now.
    Probe::journal.push_back(log);
    co_await StartRoutine({});
    Probe::journal.emplace_back("too far");
  }
  Routine Fail() {
    co_await NextFrame();
    throw Error("broken");
  }
  Routine Catch() {
    try {
      co_await Fail();
    } catch (const Error&) {
      log += "caught";
    }
  }
  void Ping() { log += "p"; }
  void Hear(int number) { log += std::to_string(number); }

  std::string log;
};

class BehaviourTest : public ProbeTest {
 protected:
  Ref<Runner> NewRunner() { return Node::Create("runner")->Add<Runner>(); }

  Ref<Runner> runner = NewRunner();
};

TEST_F(BehaviourTest, WaitsEndInTheRightFrame) {
  Clock::SetTimeScale(2);
  // A real second is 60 frames here, so at time scale 2 Seconds(1) ends after 30 and
  // RealSeconds(1), which ignores the scale, after 60. Zero and negative times still cost one
  // frame, while a condition that already holds costs none.
  const std::pair<Wait, int> cases[] = {
      {NextFrame(), 1}, {Frames(6), 6},       {Seconds(0), 1},   {Seconds(-1), 1},
      {Seconds(1), 30}, {RealSeconds(1), 60}, {EndOfFrame(), 1}, {Until([] { return true; }), 0}};
  for (const auto& [wait, frames] : cases) {
    const std::int64_t first = Clock::Frame();
    for (const RoutineHandle handle = runner->StartRoutine(runner->WaitThenLog(wait, ""));
         handle;) {
      Step();
    }
    EXPECT_EQ(Clock::Frame() - first, frames);
  }
}

TEST_F(BehaviourTest, ARoutineStartedInAFrameResumesInTheNext) {
  NewProbe("a");
  Probe::reactions["a.start"] = [&](Probe&) { runner->StartRoutine(runner->Count("x", 5)); };
  Step();
  EXPECT_EQ(runner->log, "x");
}

TEST_F(BehaviourTest, TasksAreAwaited) {
  const auto task = std::make_shared<Task>();
  const RoutineHandle handle = runner->StartRoutine(Await(task));
  Step(3);
  EXPECT_TRUE(handle);
  task->done = true;
  Step();
  EXPECT_FALSE(handle);
}

TEST_F(BehaviourTest, NestedAndStartedRoutinesAreAwaitedWithoutALostFrame) {
  runner->StartRoutine(runner->Nest());
  EXPECT_EQ(runner->log, "n");
  // Frame 1 ends Count("n", 1) and writes the first s at once, frame 2 writes the second, and
  // frame 3 ends that routine and adds "!" without a further wait.
  Step(3);
  EXPECT_EQ(runner->log, "nss!");
}

TEST_F(BehaviourTest, StoppingAParentLeavesWhatItStarted) {
  runner->StartRoutine(runner->Nest(), "parent");
  Step();
  runner->StopRoutine("parent");
  Step(5);
  EXPECT_EQ(runner->log, "nss");
}

TEST_F(BehaviourTest, RoutinesEndWithDeactivationButNotWithDisabling) {
  runner->StartRoutine(runner->Count("x", 9));
  runner->SetEnabled(false);
  Step();
  runner->SetActive(false);
  EXPECT_FALSE(runner->StartRoutine(runner->Count("y", 9)));
  runner->SetActive(true);
  Step();
  EXPECT_EQ(runner->log, "xx");
}

TEST_F(BehaviourTest, ARoutineThatEndsItselfRunsOnToItsNextWait) {
  const std::function<void()> ways[] = {[&] { runner->StopAllRoutines(); },
                                        [&] { runner->SetActive(false); },
                                        [&] { runner->node().DestroyNow(); }};
  for (const auto& how : ways) {
    runner = NewRunner();
    runner->StartRoutine(runner->EndItself(how));
    Step(3);
    EXPECT_EQ(Journal(), "ran on");
  }
}

TEST_F(BehaviourTest, ARoutineRunByAnotherBehaviourOutlivesItsOwnSafely) {
  // The coroutine runs on the new runner but writes to the log of the one destroyed next. Its 4
  // marks fall at the start and in frames 1 to 3, so the fourth step ends it.
  const RoutineHandle handle =
      NewRunner()->StartRoutine(runner->Count("a long text that leaves the small buffer", 4));
  runner->node().DestroyNow();
  Step(3);
  EXPECT_TRUE(handle);
  Step();
  EXPECT_FALSE(handle);
}

TEST_F(BehaviourTest, AnExceptionEndsOnlyItsRoutine) {
  const ExpectedErrors errors("Runner on runner: broken");
  // Fail throws in frame 1, which ends it with one logged error and lets the routine waiting on
  // its handle go on. Catch awaits its own Fail directly, so that exception reaches the catch
  // block and is not logged.
  runner->StartRoutine(runner->WaitThenLog(
      {.kind = Wait::Kind::Routine, .routine = runner->StartRoutine(runner->Fail())}, "after "));
  runner->StartRoutine(runner->Catch());
  Step();
  EXPECT_EQ(runner->log, "after caught");
  EXPECT_EQ(errors.Count(), 1);
}

TEST_F(BehaviourTest, RoutinesCanBeSteppedByHand) {
  Routine routine = runner->WaitThenLog(Seconds(2), "done");
  const std::optional<Wait> wait = routine.Step();
  ASSERT_TRUE(wait);
  EXPECT_EQ(wait->amount, 2);
  EXPECT_FALSE(routine.Step());
  EXPECT_FALSE(routine.Step());
  EXPECT_EQ(runner->log, "done");
}

TEST_F(BehaviourTest, DelayedCallsGoOnWhileInactiveAndEndWithTheBehaviour) {
  runner->CallEvery(0.5f, 1, &Runner::Ping);
  runner->CallAfter(1, [&] { runner->log += "o"; }, "once");
  runner->CallAfter(1, [&] { runner->log += "c"; }, "cancelled");
  runner->CancelCall("cancelled");
  runner->SetActive(false);
  EXPECT_TRUE(runner->IsCallPending("once"));
  // 150 frames are 2.5 seconds: the repeated call comes at 0.5, 1.5 and 2.5 and the single one at
  // 1, which gives p, o, p, p.
  Step(150);
  EXPECT_EQ(runner->log, "popp");
  EXPECT_FALSE(runner->IsCallPending("once"));
  EXPECT_TRUE(runner->IsCallPending(&Runner::Ping));
  runner->CancelCall(&Runner::Ping);
  Step(150);
  EXPECT_EQ(runner->log, "popp");

  runner->CallAfter(1, [] { ADD_FAILURE(); });
  runner->node().Destroy();
  Step(90);
}

TEST_F(BehaviourTest, SubscriptionsEndWithTheirBehaviourOrOutliveTheirEvent) {
  Event<int> event;
  auto shortLived = std::make_unique<Event<>>();
  runner->ListenWhileEnabled(event, &Runner::Hear);
  runner->ListenUntilDestroyed(event, &Runner::Ping);
  runner->ListenUntilDestroyed(*shortLived, &Runner::Ping);
  // The event goes first, so the runner's later teardown has to cope with a subscription whose
  // event no longer exists.
  shortLived.reset();
  event.Raise(1);
  runner->SetActive(false);
  event.Raise(2);
  EXPECT_EQ(runner->log, "1pp");
  EXPECT_THROW(runner->ListenWhileEnabled(event, &Runner::Hear), Error);
  runner->node().DestroyNow();
  EXPECT_EQ(event.Count(), 0U);
}

TEST_F(BehaviourTest, AReplyRunsAfterDestructionButAPlainCallbackDoesNot) {
  Runner* raw = runner.Get();
  const std::function<void(int)> reply = runner->KeepAlive(&Runner::Hear);
  const std::function<void(int)> callback = runner->IfAlive(&Runner::Hear);
  runner->node().Destroy();
  Step(2);
  // Does nothing, as the runner is destroyed. The reply below still runs because KeepAlive holds
  // the object, which also keeps raw valid for the check.
  callback(1);
  reply(2);
  EXPECT_EQ(raw->log, "2");
}

}  // namespace
}  // namespace orvalen
