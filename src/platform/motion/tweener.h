#pragma once

#include "platform/core/color.h"
#include "platform/motion/ease.h"
#include "platform/scene/handler.h"
#include "platform/scene/node.h"

namespace orvalen {

enum class Repeat { Once, Loop, PingPong };

// A movement laid out in a scene file. It runs while it is enabled, and disables itself at its end.
class Tweener : public Component {
 public:
  // These go on from the current factor.
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  // Shows the start, whichever way it last played. It stays enabled or disabled.
  void ResetToBeginning() { Sample(0); }
  // From the beginning, forward.
  void Restart();
  // Jumps to a factor from 0 to 1.
  void Sample(float factor);

  float Factor() const { return factor_; }
  bool IsForward() const { return forward_; }

  void OnLateFrame() override;

  float duration = 1;
  // Waited out at each start.
  float delay = 0;
  Curve curve;
  Repeat repeat = Repeat::Once;
  bool realTime = false;
  // Shown only on ambient frames (Clock::IsAmbientFrame), like every tweener that repeats: for
  // motion that goes on while nobody does anything, such as a ticker.
  bool ambient = false;
  // How many times a second it shows a new step, or 0 for every frame: a fade over the whole
  // screen fills every pixel again on each step that it shows, and at thirty a second it does so on
  // half the frames.
  float stepsPerSecond = 0;
  Handlers onFinished;

 protected:
  // The blend is the factor after the curve, so it may overshoot.
  virtual void Apply(float blend) = 0;

 private:
  // The factor as it shows: the nearest of its steps.
  float Shown() const;

  float factor_ = 0;
  float waited_ = 0;
  bool forward_ = true;
};

// A tweener between two values.
template <class T>
class ValueTweener : public Tweener {
 public:
  virtual T GetValue() const = 0;
  virtual void SetValue(const T& value) = 0;

  // Plays once from the present value. Without time, it gets there at once.
  void PlayTo(const T& target, float seconds) {
    from = GetValue();
    to = target;
    duration = seconds;
    repeat = Repeat::Once;
    Restart();
    if (seconds <= 0) {
      Sample(1);
    }
  }

  T from;
  T to;

 protected:
  explicit ValueTweener(const T& resting) : from(resting), to(resting) {}
  void Apply(float blend) override { SetValue(Blend(from, to, blend)); }
};

class PositionTweener : public ValueTweener<Vec3> {
 public:
  PositionTweener() : ValueTweener(Vec3(0)) {}
  Vec3 GetValue() const override;
  void SetValue(const Vec3& value) override;

  bool worldSpace = false;
};

class ScaleTweener : public ValueTweener<Vec3> {
 public:
  ScaleTweener() : ValueTweener(Vec3(1)) {}
  Vec3 GetValue() const override { return node().LocalScale(); }
  void SetValue(const Vec3& value) override;
};

// Blends the angles themselves, so "0 0 0" to "0 0 360" is a full turn.
class RotationTweener : public ValueTweener<Vec3> {
 public:
  RotationTweener() : ValueTweener(Vec3(0)) {}
  Vec3 GetValue() const override { return node().LocalAngles(); }
  void SetValue(const Vec3& value) override { node().SetLocalAngles(value); }
};

// These four work on their node's panel, widget or renderer.
class AlphaTweener : public ValueTweener<float> {
 public:
  AlphaTweener() : ValueTweener(1) {}
  float GetValue() const override;
  void SetValue(const float& value) override;
};

class ColorTweener : public ValueTweener<Color> {
 public:
  ColorTweener() : ValueTweener(Color::White()) {}
  Color GetValue() const override;
  void SetValue(const Color& value) override;
};

class WidthTweener : public ValueTweener<float> {
 public:
  WidthTweener() : ValueTweener(100) {}
  float GetValue() const override;
  void SetValue(const float& value) override;
};

class HeightTweener : public ValueTweener<float> {
 public:
  HeightTweener() : ValueTweener(100) {}
  float GetValue() const override;
  void SetValue(const float& value) override;
};

// Restarts every tweener on the node and its active descendants.
void RestartTweeners(const NodeArg& root);

}  // namespace orvalen
