/*
 * Plays the movements laid out in scenes. A tweener keeps a factor from 0 to 1, which OnLateFrame
 * moves by the frame's time in the current direction, puts through the curve and hands to Apply;
 * ValueTweener blends its two ends there and the concrete types write the result to the node.
 * Being enabled is what makes it run, so Play enables it and the end of a single pass disables it.
 */
#include "platform/motion/tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/motion/appearance.h"
#include "platform/scene/register.h"

namespace orvalen {

REFLECT_ENUM(Repeat, MEMBER(Once), MEMBER(Loop), MEMBER(PingPong));

COMPONENT(Tweener, FIELD(duration), FIELD(delay), FIELD(curve), FIELD(repeat), FIELD(realTime),
          FIELD(ambient), FIELD(stepsPerSecond), FIELD(onFinished), HANDLER(PlayForward),
          HANDLER(PlayReverse), HANDLER(ResetToBeginning), HANDLER(Restart));
COMPONENT(PositionTweener, BASE(Tweener), FIELD(from), FIELD(to), FIELD(worldSpace));
COMPONENT(ScaleTweener, BASE(Tweener), FIELD(from), FIELD(to));
COMPONENT(RotationTweener, BASE(Tweener), FIELD(from), FIELD(to));
COMPONENT(AlphaTweener, BASE(Tweener), FIELD(from), FIELD(to));
COMPONENT(ColorTweener, BASE(Tweener), FIELD(from), FIELD(to));
COMPONENT(WidthTweener, BASE(Tweener), FIELD(from), FIELD(to));
COMPONENT(HeightTweener, BASE(Tweener), FIELD(from), FIELD(to));

void Tweener::Play(bool forward) {
  // Turning round a tweener that is already running does not make it wait out the delay again.
  if (!IsEnabled()) {
    waited_ = 0;
  }
  forward_ = forward;
  SetEnabled(true);
}

void Tweener::Restart() {
  ResetToBeginning();
  PlayForward();
}

void Tweener::Sample(float factor) {
  factor_ = Clamp01(factor);
  waited_ = 0;
  Apply(curve.At(factor_));
}

// In the late step, so that a tweener started anywhere in a frame has moved before it is drawn.
void Tweener::OnLateFrame() {
  const float delta = realTime ? Clock::UnscaledDelta() : Clock::Delta();
  // The part of this frame that the delay uses up; the rest already moves. With 0.01 s left to
  // wait, a frame of 0.016 s moves for 0.006 s.
  const float waiting = std::clamp(delay - waited_, 0.0f, delta);
  waited_ += waiting;
  if (waited_ < delay) {
    // Keeps writing the current value during the delay, so the node is held there.
    Apply(curve.At(factor_));
    return;
  }

  const float step = duration > 0 ? (delta - waiting) / duration : 1;
  // How far it has come in its own direction.
  float progress = (forward_ ? factor_ : 1 - factor_) + step;
  const bool finished = repeat == Repeat::Once && progress >= 1 - 1e-5f;
  if (finished) {
    progress = 1;
  } else if (progress >= 1) {
    // A long frame may cross several laps, and only an odd number turns a ping-pong round. Going
    // forward, progress 1.2 is one lap: it turns back with 0.2 done, at factor 0.8.
    const float laps = std::floor(progress);
    progress -= laps;
    forward_ ^= repeat == Repeat::PingPong && std::fmod(laps, 2.0f) == 1;
  }
  factor_ = forward_ ? progress : 1 - progress;
  // The factor moves on even when nothing is shown, so skipped frames do not delay the end, and
  // the last value is written in any case.
  if (finished || (Clock::ShowsMotion(&node()) &&
                   (Clock::ShowsAmbient(&node()) || (!ambient && repeat == Repeat::Once)))) {
    Apply(curve.At(finished ? factor_ : Shown()));
  }
  if (finished) {
    // Disabled before the handlers run, so that one of them may play it again without being undone
    // here.
    SetEnabled(false);
    onFinished.Call();
  }
}

float Tweener::Shown() const {
  if (stepsPerSecond <= 0 || duration <= 0) {
    return factor_;
  }
  // At least one step, as a very short duration would round to none and divide by zero. Half a
  // second at 30 a second makes 15 steps, and factor 0.52 shows as 8/15.
  const float steps = std::max(1.0f, std::round(duration * stepsPerSecond));
  return std::round(factor_ * steps) / steps;
}

Vec3 PositionTweener::GetValue() const {
  return worldSpace ? node().Position() : node().LocalPosition();
}

void PositionTweener::SetValue(const Vec3& value) {
  if (worldSpace) {
    node().SetPosition(value);
  } else {
    node().SetLocalPosition(value);
  }
}

// Ends written as two numbers have no depth, and must not flatten the node.
void ScaleTweener::SetValue(const Vec3& value) {
  node().SetLocalScale({value.x, value.y, value.z == 0 ? 1 : value.z});
}

float AlphaTweener::GetValue() const {
  return Appearance::Alpha(node());
}

void AlphaTweener::SetValue(const float& value) {
  Appearance::SetAlpha(node(), value);
}

Color ColorTweener::GetValue() const {
  return Appearance::GetColor(node());
}

void ColorTweener::SetValue(const Color& value) {
  Appearance::SetColor(node(), value);
}

float WidthTweener::GetValue() const {
  return Appearance::Size(node()).x;
}

void WidthTweener::SetValue(const float& value) {
  Appearance::SetWidth(node(), value);
}

float HeightTweener::GetValue() const {
  return Appearance::Size(node()).y;
}

void HeightTweener::SetValue(const float& value) {
  Appearance::SetHeight(node(), value);
}

void RestartTweeners(const NodeArg& root) {
  for (const Ref<Tweener>& tweener : root->GetAllInChildren<Tweener>()) {
    // This enables the tweener too, so one that had finished plays again.
    tweener->Restart();
  }
}

}  // namespace orvalen
