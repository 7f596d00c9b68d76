#pragma once

namespace orvalen {

// Skills can set one another off without end. These bounds stop that, and lie far beyond anything
// that a battle which ends by itself reaches.
class RuleLimits {
 public:
  // One level of a rule that can lead back to itself. Tests false when the rule must be left out.
  class Level {
   public:
    explicit Level(RuleLimits& limits)
        : limits_(limits), allowed_(++limits.depth_ <= kMaxDepth && limits.TakeStep()) {}
    ~Level() { --limits_.depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    explicit operator bool() const { return allowed_; }

   private:
    RuleLimits& limits_;
    bool allowed_;
  };

  Level Enter() { return Level(*this); }
  // One pass of a loop whose length the rules can change. False when the loop must end.
  bool TakeStep() { return ++steps_ <= kMaxStepsPerAction; }
  void StartAction() { steps_ = 0; }

 private:
  static constexpr int kMaxDepth = 100;
  static constexpr int kMaxStepsPerAction = 5000;

  int depth_ = 0;
  int steps_ = 0;
};

}  // namespace orvalen
