#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace orvalen {

// A started routine, with everything it awaits inline.
struct Fiber {
  void Stop();

  Routine routine;
  Ref<Component> owner;
  std::string name;
  Wait wait = {};
  // The frame in which the wait began, and the clock reading at which it ends.
  std::int64_t since = 0;
  double due = 0;
  bool stepping = false;
  bool ended = false;
  std::vector<std::weak_ptr<Fiber>> waiters = {};
};

struct DelayedCall {
  Ref<Component> owner;
  std::string key;
  std::function<void()> action;
  double due = 0;
  // Zero for a single call.
  double interval = 0;
  bool ended = false;
};

// Resumes the world's routines and makes its delayed calls, each in the order they were started.
class Scheduler {
 public:
  // Absorbs the rounding of summed frame lengths: sixty sixtieths make a second.
  static constexpr double kTimeSlack = 1e-5;

  void Start(const std::shared_ptr<Fiber>& fiber);
  void Add(std::shared_ptr<DelayedCall> call) { calls_.push_back(std::move(call)); }

  void RunDelayedCalls();
  void ResumeDue();
  // For the waits that end at a fixed point of the frame.
  void ResumeAll(Wait::Kind kind);

 private:
  void Resume(const std::shared_ptr<Fiber>& fiber);
  void Advance(const std::shared_ptr<Fiber>& fiber);
  bool BeginWait(const std::shared_ptr<Fiber>& fiber);

  std::vector<std::shared_ptr<Fiber>> fibers_;
  std::vector<std::shared_ptr<DelayedCall>> calls_;
};

}  // namespace orvalen
