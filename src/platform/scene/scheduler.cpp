/*
 * Drives routines from one wait to the next and makes timed calls. Start runs a fiber at once
 * until it ends or has something to wait for, passing through Resume, Advance and BeginWait. After
 * that ResumeDue polls the frame, time, condition and routine waits, while ResumeAll ends the
 * physics-step and end-of-frame waits. Waits are measured on the current World's clocks, so a
 * World must exist. An ended fiber is first only flagged and leaves the list at the end of
 * ResumeDue, which lets routines start and stop others during a pass.
 */
#include "platform/scene/scheduler.h"

#include "platform/scene/guard.h"
#include "platform/scene/world.h"

namespace orvalen {
namespace {

std::string Describe(const Ref<Component>& owner, std::string_view what) {
  return fmt::format("{} of {}", what, owner ? owner->Describe() : "a destroyed behaviour");
}

bool IsDue(const Fiber& fiber, const World::Clocks& clocks) {
  if (fiber.since == clocks.frame) {
    return false;
  }
  switch (fiber.wait.kind) {
    case Wait::Kind::Frames:
      // A wait of 2 frames begun in frame 10 ends in frame 12. Waits of 0 and 1 both end in frame
      // 11, because of the check above.
      return static_cast<double>(clocks.frame - fiber.since) >= fiber.wait.amount;
    case Wait::Kind::Seconds:
      return clocks.time >= fiber.due;
    case Wait::Kind::RealSeconds:
      return clocks.realTime >= fiber.due;
    case Wait::Kind::Condition:
      return fiber.wait.condition();
    case Wait::Kind::Routine:
      return !fiber.wait.routine.IsRunning();
    case Wait::Kind::PhysicsStep:
    case Wait::Kind::EndOfFrame:
      break;
  }
  return false;
}

// Runs some of the fiber's own code, which may stop the fiber without pulling the ground from
// under itself. A failure ends it.
template <class Action>
void RunInFiber(Fiber& fiber, Action action) {
  // While this is set, Stop only marks the fiber, since clearing its routine or wait would destroy
  // the code that is running. The Stop below does the clearing afterwards.
  fiber.stepping = true;
  const bool completed = RunGuarded(action, [&] {
    return Describe(fiber.owner, fiber.name.empty() ? "a routine" : "routine " + fiber.name);
  });
  fiber.stepping = false;
  if (!completed || fiber.ended) {
    fiber.Stop();
  }
}

}  // namespace

void Fiber::Stop() {
  ended = true;
  if (!stepping) {
    wait = {};
    routine = {};
  }
}

bool RoutineHandle::IsRunning() const {
  const std::shared_ptr<Fiber> fiber = fiber_.lock();
  return fiber && !fiber->ended;
}

void RoutineHandle::Stop() const {
  if (const std::shared_ptr<Fiber> fiber = fiber_.lock()) {
    fiber->Stop();
  }
}

void Scheduler::Start(const std::shared_ptr<Fiber>& fiber) {
  fibers_.push_back(fiber);
  Resume(fiber);
}

void Scheduler::Resume(const std::shared_ptr<Fiber>& fiber) {
  RunInFiber(*fiber, [&] { Advance(fiber); });
  if (!fiber->ended) {
    return;
  }
  // Waiters go on within this call instead of at the next ResumeDue. Each is checked again, as it
  // may have ended or moved to another wait since it was added. A fiber stopped between its steps
  // does not pass here, and IsDue finds its waiters instead.
  for (const std::weak_ptr<Fiber>& waiting : std::exchange(fiber->waiters, {})) {
    const std::shared_ptr<Fiber> waiter = waiting.lock();
    if (waiter && !waiter->ended && !waiter->stepping &&
        waiter->wait.routine.fiber_.lock() == fiber) {
      Resume(waiter);
    }
  }
}

void Scheduler::Advance(const std::shared_ptr<Fiber>& fiber) {
  // A wait that is already over costs no frame: the routine is stepped again at once.
  do {
    std::optional<Wait> wait = fiber->routine.Step();
    if (!wait || fiber->ended) {
      fiber->ended = true;
      return;
    }
    fiber->wait = std::move(*wait);
  } while (!BeginWait(fiber));
}

// Returns false when there is nothing to wait for.
bool Scheduler::BeginWait(const std::shared_ptr<Fiber>& fiber) {
  const World::Clocks& clocks = World::Current().clocks;
  const Wait& wait = fiber->wait;
  fiber->since = clocks.frame;
  // A wait of 1 second begun at time 2 is due at 2.99999.
  fiber->due = (wait.kind == Wait::Kind::RealSeconds ? clocks.realTime : clocks.time) +
               wait.amount - kTimeSlack;
  if (wait.kind == Wait::Kind::Condition) {
    return !wait.condition();
  }
  if (wait.kind == Wait::Kind::Routine) {
    if (!wait.routine.IsRunning()) {
      return false;
    }
    wait.routine.fiber_.lock()->waiters.push_back(fiber);
  }
  return true;
}

void Scheduler::ResumeDue() {
  const World::Clocks& clocks = World::Current().clocks;
  // The count is fixed because routines started during the pass have already run up to their first
  // wait.
  for (size_t i = 0, count = fibers_.size(); i < count; ++i) {
    Fiber& fiber = *fibers_[i];
    bool due = false;
    if (!fiber.ended) {
      // A condition is the routine's own code, so it runs guarded: if it throws, its fiber ends.
      RunInFiber(fiber, [&] { due = IsDue(fiber, clocks); });
    }
    if (due && !fiber.ended) {
      // A copy, since the routine may start others and so move the list.
      Resume(std::shared_ptr(fibers_[i]));
    }
  }
  std::erase_if(fibers_, [](const auto& fiber) { return fiber->ended; });
}

void Scheduler::ResumeAll(Wait::Kind kind) {
  // Collected first, so that a routine which waits for the same kind again is not resumed twice in
  // one pass.
  std::vector<std::shared_ptr<Fiber>> waiting;
  for (const auto& fiber : fibers_) {
    if (fiber->wait.kind == kind) {
      waiting.push_back(fiber);
    }
  }
  for (const auto& fiber : waiting) {
    if (!fiber->ended) {
      Resume(fiber);
    }
  }
}

void Scheduler::RunDelayedCalls() {
  const double now = Clock::Time();
  for (size_t i = 0, count = calls_.size(); i < count; ++i) {
    DelayedCall& call = *calls_[i];
    if (call.ended || now < call.due - kTimeSlack) {
      continue;
    }
    // Set before the action runs; the list is trimmed only after the loop, so the indices hold.
    call.ended = call.interval <= 0;
    // Calls missed during a long frame are not made up for.
    call.due = std::max(call.due + call.interval, now);
    RunGuarded(call.action, [&] { return Describe(call.owner, "a delayed call"); });
  }
  std::erase_if(calls_, [](const auto& call) { return call->ended; });
}

}  // namespace orvalen
