#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/scene/ref.h"

namespace orvalen {

struct Fiber;

// Refers to a started routine. `co_await handle` waits until it has ended or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<Fiber> fiber) : fiber_(std::move(fiber)) {}

  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  // A routine that stops itself runs on to its next wait.
  void Stop() const;

 private:
  friend class Scheduler;
  std::weak_ptr<Fiber> fiber_;
};

// What a routine is waiting for. Make one with the functions below.
struct Wait {
  enum class Kind { Frames, Seconds, RealSeconds, Condition, Routine, PhysicsStep, EndOfFrame };

  Kind kind = Kind::Frames;
  double amount = 1;
  std::function<bool()> condition = {};
  RoutineHandle routine = {};
};

Wait NextFrame();
Wait Frames(int count);
// Scaled seconds. Zero or less still waits for the next frame.
Wait Seconds(double seconds);
Wait RealSeconds(double seconds);
// Asked once a frame. There is no wait at all when the answer is already the awaited one.
Wait Until(std::function<bool()> condition);
Wait While(std::function<bool()> condition);
Wait NextPhysicsStep();
// After this frame's late hooks, before its destructions.
Wait EndOfFrame();

// A task, tween or scene load, or a pointer to one: it can be awaited as it is.
template <class T>
concept Pollable = requires(const T& task) {
  { task.IsDone() } -> std::convertible_to<bool>;
};

// A coroutine that is stepped by the frame loop. Calling the function runs none of it: hand the
// result to Behaviour::StartRoutine, or `co_await` it to run it as part of the current routine.
class [[nodiscard]] Routine {
 public:
  class Promise;

  Routine() = default;
  Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  // Steps the routine by hand: runs it to its next wait and returns that, or nothing once it has
  // ended. Its exceptions pass to the caller.
  std::optional<Wait> Step();
  bool HasEnded() const { return !frame_ || frame_.done(); }

 private:
  explicit Routine(std::coroutine_handle<Promise> frame) : frame_(frame) {}

  std::coroutine_handle<Promise> frame_;
};

class Routine::Promise {
 public:
  Promise() = default;
  // A member routine keeps its object's memory, so `this` never dangles, whoever runs it.
  template <std::derived_from<Entity> Owner, class... Rest>
  explicit Promise(Owner& owner, Rest&...) : owner_(owner.weak_from_this().lock()) {}

  struct NestedAwaiter {
    Promise& parent;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const;
  };

  std::suspend_always await_transform(Wait wait);
  std::suspend_always await_transform(const RoutineHandle& routine);
  NestedAwaiter await_transform(Routine nested);
  template <Pollable Task>
  std::suspend_always await_transform(Task task) {
    return await_transform(Until([task = std::move(task)] { return task.IsDone(); }));
  }
  template <Pollable Task>
  std::suspend_always await_transform(std::shared_ptr<Task> task) {
    return await_transform(Until([task = std::move(task)] { return !task || task->IsDone(); }));
  }

  Routine get_return_object() {
    return Routine(std::coroutine_handle<Promise>::from_promise(*this));
  }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  std::suspend_always final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() { failure_ = std::current_exception(); }

 private:
  friend class Routine;

  std::shared_ptr<const Entity> owner_;
  std::optional<Wait> wait_;
  std::optional<Routine> nested_;
  std::exception_ptr failure_;
};

namespace detail {

template <class T>
constexpr bool kOutlivesCall = !std::is_reference_v<T> && !std::same_as<T, std::string_view>;

// The first parameter may be the object of a member function. A const one that is no entity is a
// lambda or a borrowed argument.
template <class T, class Object = std::remove_reference_t<T>>
constexpr bool kIsRoutineObject =
    std::is_lvalue_reference_v<T> && std::is_class_v<Object> &&
    (!std::is_const_v<Object> || std::is_convertible_v<Object*, const Entity*>);

template <class... Parameters>
constexpr bool kSafeRoutineParameters = true;
template <class First, class... Rest>
constexpr bool kSafeRoutineParameters<First, Rest...> =
    (kOutlivesCall<First> || kIsRoutineObject<First>) &&
    std::conjunction_v<std::bool_constant<kOutlivesCall<Rest>>...>;

}  // namespace detail
}  // namespace orvalen

template <class... Parameters>
struct std::coroutine_traits<orvalen::Routine, Parameters...> {
  static_assert(orvalen::detail::kSafeRoutineParameters<Parameters...>,
                "A routine outlives its call: take arguments by value (Ref<T>, std::string), and "
                "never make a lambda a routine.");
  using promise_type = orvalen::Routine::Promise;
};
