#pragma once

#include <functional>
#include <memory>

#include "platform/core/color.h"
#include "platform/motion/ease.h"
#include "platform/scene/node.h"

namespace orvalen {

// A movement started from code, and the handle to it:
//
//   co_await Tween::Scale(card, 1, 0.2f).With(Ease::OutBack);
//   Tween::Alpha(label, 0, 0.5f).After(1).Then(this, [this] { Close(); });
//
// It starts from the value its target has when it is made, or when its delay is over. It goes on
// while the target is inactive, and ends silently when the target is destroyed.
class Tween {
 public:
  // A node or component, as a reference, a pointer or a Ref.
  class Target : public Ref<Entity> {
   public:
    using Ref<Entity>::Ref;
  };

  static Tween MoveLocal(const NodeArg& node, const Vec3& to, float seconds);
  static Tween MoveLocalX(const NodeArg& node, float to, float seconds);
  static Tween MoveLocalY(const NodeArg& node, float to, float seconds);
  static Tween MoveWorld(const NodeArg& node, const Vec3& to, float seconds);
  static Tween Scale(const NodeArg& node, const Vec3& to, float seconds);
  static Tween Scale(const NodeArg& node, float to, float seconds);
  // To local angles, each by the shorter way round.
  static Tween Rotate(const NodeArg& node, const Vec3& to, float seconds);
  // By local angles, which may be many turns.
  static Tween RotateBy(const NodeArg& node, const Vec3& degrees, float seconds);
  static Tween Alpha(const Target& target, float to, float seconds);
  static Tween Tint(const Target& target, const Color& to, float seconds);
  // The owner bounds the tween's life, so `apply` may capture it.
  static Tween Value(const Target& owner, float from, float to, float seconds,
                     std::function<void(float)> apply);

  // Stops the tweens of a node and of its components where they are, without their Then actions.
  static void CancelOn(const NodeArg& node);
  static void CancelAll();
  static bool IsAnyOn(const NodeArg& node);

  Tween() = default;

  // Linear, unless given.
  Tween With(Curve curve) const;
  Tween After(float delay) const;
  // Passes in all, or without end. A ping-pong's way back is a pass too.
  Tween Loop(int passes = -1) const;
  Tween PingPong(int passes = -1) const;
  Tween InRealTime() const;
  // Runs at the end, unless the tween was cancelled or the owner is gone.
  Tween Then(const Target& owner, std::function<void()> action) const;

  void Cancel() const;
  // Finished or cancelled, or never started.
  bool IsDone() const;

 private:
  struct State;
  class Runner;
  using Apply = std::function<void(float blend)>;

  static Tween Begin(const Ref<Entity>& owner, float seconds, std::function<Apply()> prepare);
  template <class T, class Get, class Set>
  static Tween Towards(const Ref<Entity>& owner, T to, float seconds, Get get, Set set);
  template <class Change>
  Tween Changed(Change change) const;

  std::weak_ptr<State> state_;
};

}  // namespace orvalen
