/*
 * Moves values over time for code that starts a movement and forgets it. Begin wraps a movement in
 * a State and hands it to the world's Runner, which owns it; the Tween handle only watches it, so
 * dropping the handle stops nothing. In Animate the Runner advances the states in order of
 * creation, then drops those that are done. Chained calls such as With and After edit the queued
 * State in place, and are ignored once it has ended.
 */
#include "platform/motion/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/motion/appearance.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"

namespace orvalen {

struct Tween::State {
  bool IsDone() const { return ended || !owner; }
  void Advance();

  Ref<Entity> owner;
  Ref<Node> node;
  float seconds;
  // Reads the start value, and returns what moves the target from there.
  std::function<Apply()> prepare;
  // Empty until the start value has been read; After empties it again to have it read later.
  Apply apply = {};
  Curve curve = {};
  // Negative during the delay.
  double elapsed = 0;
  // Negative repeats without end.
  int passes = 1;
  bool pingPong = false;
  bool realTime = false;
  bool ended = false;
  Ref<Entity> listener = {};
  std::function<void()> then = {};
};

class Tween::Runner : public WorldSystem {
 public:
  static Runner& Get() { return World::Current().System<Runner>(); }

  void Animate() override {
    // The count is taken first, so tweens begun by an action in this loop wait for the next frame.
    // They may reallocate the vector, but the states live on the heap and the reference stays
    // valid.
    for (size_t i = 0, count = states.size(); i < count; ++i) {
      State& state = *states[i];
      const auto describe = [&] {
        return "a tween on " + (state.node ? state.node->Path() : "a destroyed node");
      };
      if (!state.IsDone() && !RunGuarded([&] { state.Advance(); }, describe)) {
        // A tween that failed is ended, so it does not fail again on the next frame.
        state.ended = true;
      }
    }
    std::erase_if(states, [](const auto& state) { return state->IsDone(); });
  }

  std::vector<std::shared_ptr<State>> states;
};

void Tween::State::Advance() {
  // Time beyond the delay counts towards the movement: from -0.01, a frame of 0.016 s leaves it
  // 0.006 s in.
  elapsed += realTime ? Clock::UnscaledDelta() : Clock::Delta();
  if (elapsed < 0) {
    return;
  }
  const bool starts = !apply;
  if (starts) {
    apply = prepare();
  }
  // One that repeats for ever is an ambient loop, which moves on screen only now and then.
  if (passes < 0 && !starts && !Clock::ShowsAmbient(node.Get())) {
    // The time has already been added, so skipped frames do not slow the loop down.
    return;
  }
  const double progress = seconds > 0 ? elapsed / seconds : passes;
  // The tolerance ends the tween on this frame when rounding leaves the sum of the deltas just
  // short. Without a duration it finishes at once, even if it repeats for ever.
  const bool finished = seconds <= 0 || (passes >= 0 && progress >= passes - 1e-5);
  // The first and the last value are applied even on frames that show no motion, so the target
  // still lands on its end.
  if (!starts && !finished && !Clock::ShowsMotion(node.Get())) {
    return;
  }
  // With 0.5 seconds a pass, 1.2 elapsed is progress 2.4: pass 2, t 0.4. Odd passes of a ping-pong
  // run backwards, so PingPong(2) finishes in pass 1 with t turned from 1 to 0, back at the start.
  const int pass = finished ? passes - 1 : static_cast<int>(progress);
  const float t = finished ? 1 : static_cast<float>(progress - pass);
  apply(curve.At(pingPong && pass % 2 == 1 ? 1 - t : t));
  // Marked as ended before the action runs. If applying the last value cancelled the tween, it was
  // marked already and the action is left out.
  if (finished && !std::exchange(ended, true) && listener) {
    then();
  }
}

Tween Tween::Begin(const Ref<Entity>& owner, float seconds, std::function<Apply()> prepare) {
  // The node is kept beside the owner, so that CancelOn also finds tweens whose owner is a
  // component.
  const auto state = std::make_shared<State>(owner, NodeArg(*owner), seconds, std::move(prepare));
  state->apply = state->prepare();
  Runner::Get().states.push_back(state);
  Tween tween;
  tween.state_ = state;
  return tween;
}

template <class T, class Get, class Set>
Tween Tween::Towards(const Ref<Entity>& owner, T to, float seconds, Get get, Set set) {
  // The getter runs when the movement is prepared, not on later frames, so the start stays fixed
  // while the setter changes the target.
  return Begin(owner, seconds, [=]() -> Apply {
    return [set, to, from = T(get())](float blend) { set(Blend(from, to, blend)); };
  });
}

Tween Tween::MoveLocal(const NodeArg& node, const Vec3& to, float seconds) {
  return Towards(
      node, to, seconds, [node] { return node->LocalPosition(); },
      [node](const Vec3& value) { node->SetLocalPosition(value); });
}

Tween Tween::MoveLocalX(const NodeArg& node, float to, float seconds) {
  return Towards(
      node, to, seconds, [node] { return node->LocalPosition().x; },
      [node](float value) { node->SetLocalX(value); });
}

Tween Tween::MoveLocalY(const NodeArg& node, float to, float seconds) {
  return Towards(
      node, to, seconds, [node] { return node->LocalPosition().y; },
      [node](float value) { node->SetLocalY(value); });
}

Tween Tween::MoveWorld(const NodeArg& node, const Vec3& to, float seconds) {
  return Towards(
      node, to, seconds, [node] { return node->Position(); },
      [node](const Vec3& value) { node->SetPosition(value); });
}

Tween Tween::Scale(const NodeArg& node, const Vec3& to, float seconds) {
  return Towards(
      node, to, seconds, [node] { return node->LocalScale(); },
      [node](const Vec3& value) { node->SetLocalScale(value); });
}

Tween Tween::Scale(const NodeArg& node, float to, float seconds) {
  return Scale(node, Vec3(to), seconds);
}

Tween Tween::Rotate(const NodeArg& node, const Vec3& to, float seconds) {
  // Shifts the start by whole turns, so no axis turns more than 180 degrees and the end is exactly
  // the one asked for. From 350 to 10, the difference of -340 rounds to -1 turn, and it goes from
  // -10 to 10.
  const auto nearestEquivalent = [node, to] {
    const Vec3 from = node->LocalAngles();
    return from + glm::round((to - from) / 360.0f) * 360.0f;
  };
  return Towards(node, to, seconds, nearestEquivalent,
                 [node](const Vec3& value) { node->SetLocalAngles(value); });
}

Tween Tween::RotateBy(const NodeArg& node, const Vec3& degrees, float seconds) {
  return Begin(node, seconds, [=]() -> Apply {
    return [node, degrees, from = node->LocalAngles()](float blend) {
      node->SetLocalAngles(from + degrees * blend);
    };
  });
}

Tween Tween::Alpha(const Target& target, float to, float seconds) {
  return Towards(
      target, to, seconds, [target] { return Appearance::Alpha(*target); },
      [target](float value) { Appearance::SetAlpha(*target, value); });
}

Tween Tween::Tint(const Target& target, const Color& to, float seconds) {
  return Towards(
      target, to, seconds, [target] { return Appearance::GetColor(*target); },
      [target](const Color& value) { Appearance::SetColor(*target, value); });
}

Tween Tween::Value(const Target& owner, float from, float to, float seconds,
                   std::function<void(float)> apply) {
  // The owner is never read or written here; the start is the constant given, also after a delay.
  return Towards(owner, to, seconds, [from] { return from; }, std::move(apply));
}

void Tween::CancelOn(const NodeArg& node) {
  for (const auto& state : Runner::Get().states) {
    // Only marks them; the Runner removes them after its loop, so an action may cancel tweens
    // while the list is being walked.
    state->ended = state->ended || state->node == node;
  }
}

void Tween::CancelAll() {
  for (const auto& state : Runner::Get().states) {
    state->ended = true;
  }
}

bool Tween::IsAnyOn(const NodeArg& node) {
  return std::ranges::any_of(Runner::Get().states, [&](const auto& state) {
    return !state->IsDone() && state->node == node;
  });
}

template <class Change>
Tween Tween::Changed(Change change) const {
  // The state is gone once the Runner has dropped it. The handle is returned all the same, so a
  // chain goes on without effect.
  if (const std::shared_ptr<State> state = state_.lock(); state && !state->ended) {
    change(*state);
  }
  return *this;
}

Tween Tween::With(Curve curve) const {
  return Changed([&](State& state) { state.curve = std::move(curve); });
}

Tween Tween::After(float delay) const {
  return Changed([&](State& state) {
    if (delay > 0) {
      state.elapsed = -delay;
      // Drops the start value that Begin read, so that Advance reads it afresh when the delay is
      // over.
      state.apply = nullptr;
    }
  });
}

Tween Tween::Loop(int passes) const {
  return Changed([&](State& state) { state.passes = passes; });
}

Tween Tween::PingPong(int passes) const {
  return Loop(passes).Changed([](State& state) { state.pingPong = true; });
}

Tween Tween::InRealTime() const {
  return Changed([](State& state) { state.realTime = true; });
}

Tween Tween::Then(const Target& owner, std::function<void()> action) const {
  return Changed([&](State& state) {
    // Without an action there is no listener, which keeps Advance from calling an empty function.
    // This must be tested before the action is moved away.
    state.listener = action ? owner : nullptr;
    state.then = std::move(action);
  });
}

void Tween::Cancel() const {
  Changed([](State& state) { state.ended = true; });
}

bool Tween::IsDone() const {
  const std::shared_ptr<State> state = state_.lock();
  return !state || state->IsDone();
}

}  // namespace orvalen
