/*
 * Keeps track of the routines, delayed calls and subscriptions that a behaviour starts, so that
 * EndOwnedWork can end them with it. Fibers and calls are handed to the world's scheduler, while
 * the behaviour holds weak pointers to them, through which it finds them again by name or key.
 * Entries that have ended may stay in these lists until the next start or schedule sweeps them
 * out.
 */
#include "platform/scene/behaviour.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/core/log.h"
#include "platform/scene/scheduler.h"

namespace orvalen {
namespace {

template <class Work>
void ForgetEnded(std::vector<std::weak_ptr<Work>>& list) {
  std::erase_if(list, [](const auto& work) { return work.expired() || work.lock()->ended; });
}

}  // namespace

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartRoutine(Routine routine, std::string name) {
  if (!IsActive()) {
    LogWarning("{}: no routine starts on an inactive node", Describe());
    return {};
  }
  const auto fiber = std::make_shared<Fiber>(std::move(routine), this, std::move(name));
  ForgetEnded(fibers_);
  fibers_.push_back(fiber);
  // The fiber is already listed, so a StopAllRoutines made while it runs to its first wait finds
  // it too.
  World::Current().GetScheduler().Start(fiber);
  return RoutineHandle(fiber);
}

void Behaviour::RestartRoutine(RoutineHandle& handle, Routine routine) {
  handle.Stop();
  handle = StartRoutine(std::move(routine));
}

void Behaviour::StopRoutine(std::string_view name) {
  // Walking a copy keeps the loop valid should stopping a fiber change fibers_.
  for (const auto& started : std::vector(fibers_)) {
    if (const auto fiber = started.lock(); fiber && fiber->name == name) {
      fiber->Stop();
    }
  }
}

void Behaviour::StopAllRoutines() {
  for (const auto& fiber : std::exchange(fibers_, {})) {
    RoutineHandle(fiber).Stop();
  }
}

void Behaviour::Schedule(float delay, float interval, std::string key,
                         std::function<void()> action) {
  // An inactive node is no bar here, unlike in StartRoutine; only destruction is.
  if (IsDestroyed()) {
    return;
  }
  const auto call = std::make_shared<DelayedCall>(this, std::move(key), std::move(action),
                                                  Clock::Time() + delay, interval);
  ForgetEnded(calls_);
  calls_.push_back(call);
  World::Current().GetScheduler().Add(call);
}

void Behaviour::CancelKey(const std::string& key) {
  for (const auto& scheduled : calls_) {
    if (const auto call = scheduled.lock(); call && call->key == key) {
      // The call is just marked: HasKey passes over it from now on, and the same key can be
      // scheduled again at once.
      call->ended = true;
    }
  }
}

void Behaviour::CancelAllCalls() {
  for (const auto& scheduled : std::exchange(calls_, {})) {
    if (const auto call = scheduled.lock()) {
      call->ended = true;
    }
  }
}

bool Behaviour::HasKey(const std::string& key) const {
  return std::ranges::any_of(calls_, [&](const auto& scheduled) {
    const auto call = scheduled.lock();
    return call && !call->ended && call->key == key;
  });
}

void Behaviour::RequireLive() const {
  if (!IsLive()) {
    throw Error("ListenWhileEnabled belongs in OnEnabled; in OnWake, use ListenUntilDestroyed");
  }
}

void Behaviour::StopListeningTo(const void* event) {
  std::erase_if(listeners_, [event](const Listener& listener) { return listener.event == event; });
}

void Behaviour::EndOwnedWork(Ending ending) {
  switch (ending) {
    case Ending::Disabled:
      std::erase_if(listeners_, [](const Listener& listener) { return listener.endsOnDisable; });
      break;
    case Ending::Deactivated:
      // Delayed calls stay pending here, and subscriptions are left to the other two cases.
      StopAllRoutines();
      break;
    case Ending::Destroyed:
      StopAllRoutines();
      CancelAllCalls();
      listeners_.clear();
      break;
  }
}

}  // namespace orvalen
