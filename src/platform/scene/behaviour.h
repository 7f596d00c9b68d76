#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/node.h"
#include "platform/scene/routine.h"
#include "platform/scene/world.h"

namespace orvalen {

struct DelayedCall;

// A component that owns routines, delayed calls and subscriptions, which end with it. Wherever
// these take an action, it is a method (`&Menu::Refresh`) or a lambda, which may capture `this`.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  // Runs the routine to its first wait before returning. It stops when the node is deactivated,
  // not when the behaviour is merely disabled. On an inactive node it warns and runs nothing.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  // Stops the routine that the handle refers to, and puts the new one there.
  void RestartRoutine(RoutineHandle& handle, Routine routine);
  // Stops every routine that was started with this name.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  // Calls the action after scaled seconds, even if the node is inactive by then. The method, or
  // the name given to a lambda, identifies it to CancelCall and IsCallPending.
  template <class Action>
  void CallAfter(float delay, Action action, std::string_view name = {}) {
    Schedule(delay, 0, KeyOf(action, name), Bind(action));
  }
  template <class Action>
  void CallEvery(float firstDelay, float interval, Action action, std::string_view name = {}) {
    Schedule(firstDelay, interval, KeyOf(action, name), Bind(action));
  }
  template <class MethodOrName>
  void CancelCall(const MethodOrName& call) {
    CancelKey(KeyOf(call));
  }
  void CancelAllCalls();
  template <class MethodOrName>
  bool IsCallPending(const MethodOrName& call) const {
    return HasKey(KeyOf(call));
  }

  // Subscribes until OnDisabled: call it in OnEnabled. The action may ignore the arguments.
  template <class... Args, class Action>
  void ListenWhileEnabled(Event<Args...>& event, Action action) {
    RequireLive();
    Listen(event, action, true);
  }
  // Subscribes for good, also while hidden: call it in OnWake.
  template <class... Args, class Action>
  void ListenUntilDestroyed(Event<Args...>& event, Action action) {
    Listen(event, action, false);
  }
  // Ends this behaviour's subscriptions to the event early.
  template <class... Args>
  void StopListening(const Event<Args...>& event) {
    StopListeningTo(&event);
  }

  // Wraps a reply handler. It runs even after the behaviour is destroyed, since the model must
  // still be updated: the behaviour's memory is kept for it, but its Refs may be empty by then.
  // Do not store the result in the behaviour itself.
  template <class Action>
  auto KeepAlive(Action action) {
    return [self = shared_from_this(), bound = Bind(action)](auto&&... args) mutable {
      return bound(std::forward<decltype(args)>(args)...);
    };
  }
  // Wraps a callback for someone else to store. It does nothing once the behaviour is destroyed.
  template <class Action>
  auto IfAlive(Action action) {
    return [self = Ref<Behaviour>(this), bound = Bind(action)](auto&&... args) mutable {
      if (self) {
        bound(std::forward<decltype(args)>(args)...);
      }
    };
  }

 protected:
  Behaviour();

 private:
  struct Listener {
    const void* event;
    bool endsOnDisable;
    Subscription subscription;
  };

  template <class Member, class Owner>
  Owner* SelfAs(Member Owner::*) {
    return &dynamic_cast<Owner&>(*this);
  }

  // The action as a callable that drops arguments it has no use for and starts a returned routine.
  template <class Action>
  auto Bind(Action action) {
    if constexpr (std::is_member_function_pointer_v<Action>) {
      return Bind(std::bind_front(action, SelfAs(action)));
    } else {
      return [this, action](auto&&... args) mutable {
        if constexpr (std::is_invocable_v<Action&, decltype(args)...>) {
          Perform(action, std::forward<decltype(args)>(args)...);
        } else {
          Perform(action);
        }
      };
    }
  }
  template <class Action, class... Args>
  void Perform(Action& action, Args&&... args) {
    if constexpr (std::same_as<std::invoke_result_t<Action&, Args...>, Routine>) {
      StartRoutine(action(std::forward<Args>(args)...));
    } else {
      action(std::forward<Args>(args)...);
    }
  }

  template <class Action>
  static std::string KeyOf(const Action& action, std::string_view name) {
    if constexpr (std::is_member_function_pointer_v<Action>) {
      return name.empty() ? KeyOf(action) : std::string(name);
    } else {
      return std::string(name);
    }
  }
  template <class MethodOrName>
  static std::string KeyOf(const MethodOrName& call) {
    if constexpr (std::is_member_function_pointer_v<MethodOrName>) {
      return std::string(reinterpret_cast<const char*>(&call), sizeof call);
    } else {
      return std::string(call);
    }
  }

  template <class... Args, class Action>
  void Listen(Event<Args...>& event, Action action, bool endsOnDisable) {
    listeners_.push_back({&event, endsOnDisable, event.Listen(IfAlive(action))});
  }

  void EndOwnedWork(Ending ending) final;
  void RequireLive() const;
  void StopListeningTo(const void* event);
  void Schedule(float delay, float interval, std::string key, std::function<void()> action);
  void CancelKey(const std::string& key);
  bool HasKey(const std::string& key) const;

  std::vector<std::weak_ptr<Fiber>> fibers_;
  std::vector<std::weak_ptr<DelayedCall>> calls_;
  std::vector<Listener> listeners_;
};

}  // namespace orvalen
