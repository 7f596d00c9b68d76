/*
 * Makes the Wait values and runs routines from one wait to the next. Awaiting something stores a
 * Wait or a nested routine in the promise and suspends; Step then returns the Wait to its caller,
 * which decides when to step again. A nested routine is stepped before its parent, so its waits
 * come out of the outermost Step.
 */
#include "platform/scene/routine.h"

namespace orvalen {

Wait NextFrame() {
  return Frames(1);
}

Wait Frames(int count) {
  return {.kind = Wait::Kind::Frames, .amount = static_cast<double>(count)};
}

Wait Seconds(double seconds) {
  return {.kind = Wait::Kind::Seconds, .amount = seconds};
}

Wait RealSeconds(double seconds) {
  return {.kind = Wait::Kind::RealSeconds, .amount = seconds};
}

Wait Until(std::function<bool()> condition) {
  return {.kind = Wait::Kind::Condition, .condition = std::move(condition)};
}

Wait While(std::function<bool()> condition) {
  return Until([condition = std::move(condition)] { return !condition(); });
}

Wait NextPhysicsStep() {
  return {.kind = Wait::Kind::PhysicsStep};
}

Wait EndOfFrame() {
  return {.kind = Wait::Kind::EndOfFrame};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  // The old frame ends up in taken and is destroyed on return. Assigning a routine to itself keeps
  // its frame.
  Routine taken(std::move(other));
  std::swap(frame_, taken.frame_);
  return *this;
}

Routine::~Routine() {
  if (frame_) {
    frame_.destroy();
  }
}

std::optional<Wait> Routine::Step() {
  while (!HasEnded()) {
    Promise& promise = frame_.promise();
    if (promise.nested_) {
      try {
        if (std::optional<Wait> wait = promise.nested_->Step()) {
          return wait;
        }
      } catch (...) {
        // Thrown again at the co_await, where the outer routine may catch it.
        promise.failure_ = std::current_exception();
      }
      // Must precede the resume, during which the parent may already await another nested routine.
      promise.nested_.reset();
    }
    frame_.resume();
    // Left by unhandled_exception. A nested routine's failure has been taken out by await_resume
    // before this.
    if (promise.failure_) {
      std::rethrow_exception(std::exchange(promise.failure_, nullptr));
    }
    if (promise.wait_) {
      return std::exchange(promise.wait_, std::nullopt);
    }
  }
  return std::nullopt;
}

void Routine::Promise::NestedAwaiter::await_resume() const {
  if (parent.failure_) {
    std::rethrow_exception(std::exchange(parent.failure_, nullptr));
  }
}

std::suspend_always Routine::Promise::await_transform(Wait wait) {
  wait_ = std::move(wait);
  return {};
}

std::suspend_always Routine::Promise::await_transform(const RoutineHandle& routine) {
  return await_transform(Wait{.kind = Wait::Kind::Routine, .routine = routine});
}

Routine::Promise::NestedAwaiter Routine::Promise::await_transform(Routine nested) {
  nested_ = std::move(nested);
  return {*this};
}

}  // namespace orvalen
