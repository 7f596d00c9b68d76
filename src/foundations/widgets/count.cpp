/*
 * Animates numbers toward a target, as text in Count and as a bar in Gauge. The setters store the
 * goal and mark the display dirty, and OnFrame moves `mValue` by one StepToward and shows the
 * result. In Count `mValue` is the number itself, but in Gauge it is the share of the maximum,
 * with 1 for a full bar. Gauge sends its changes through Aim and, to skip the animation, JumpTo.
 */
#include "foundations/widgets/count.h"

#include "foundations/sound/sound_manager.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/numeric.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

REFLECT_ENUM(Count::AniType, MEMBER(None), MEMBER(Linear), MEMBER(Lerp));
COMPONENT(Count, FIELD(mMax), FIELD(mTarget), FIELD(mValue), FIELD(text), FIELD(indicateMax),
          FIELD(aniSpeed), FIELD(fixedTime), FIELD(aniType), FIELD(digitCnt), FIELD(grouped),
          FIELD(mPrefix), FIELD(mSuffix), FIELD(isOneShot));
COMPONENT(Gauge, BASE(Count), OPTIONAL(text), FIELD(bar), OPTIONAL(barFront), FIELD(inverse),
          FIELD(inbound));

namespace {

constexpr int kMostDecimals = 15;

// Halves go to the even neighbour: without decimals, 2.5 gives "2" and 3.5 gives "4". A negative
// count of decimals is taken as none.
std::string WithDecimals(double number, int decimals, bool grouped) {
  decimals = std::clamp(decimals, 0, kMostDecimals);
  const double scale = std::pow(10.0, decimals);
  // Adding zero turns a negative zero into a plain one.
  const double rounded = RoundHalfEven(number * scale) / scale + 0.0;
  return grouped ? ToText(rounded, fmt::format("N{}", decimals))
                 : fmt::format("{:.{}f}", rounded, decimals);
}

bool CanDivideBy(double max) {
  if (max == 0) {
    LogDebug("Div by 0");
  }
  return max != 0;
}

}  // namespace

void Count::SetGauge(double target, double max, bool init) {
  dirty = true;
  if (fixedTime > 0) {
    // Going from 100 to 400 with a `fixedTime` of 2 gives a speed of 150 a second. This must be
    // worked out before `mValue` jumps to the target.
    aniSpeed = static_cast<float>(std::abs(target - mValue) / fixedTime);
  }
  mMax = max;
  mTarget = target;
  if (init) {
    mValue = target;
    Write();
  } else if (soundGauge) {
    SoundManager::Instance()->PlaySfx(soundGauge, isOneShot);
    // A sound that is not a one-shot is left for OnFrame to stop once the number rests.
    sounding_ = !isOneShot;
  }
}

void Count::SetTargetValue(float target) {
  dirty = dirty || mTarget != target;
  mTarget = target;
}

void Count::SetPrefix(std::string prefix) {
  mPrefix = std::move(prefix);
  dirty = true;
}

void Count::SetSuffix(std::string suffix) {
  mSuffix = std::move(suffix);
  dirty = true;
}

void Count::SetSound(AudioClipPtr clip, bool shot) {
  if (clip) {
    soundGauge = std::move(clip);
    isOneShot = shot;
  }
}

void Count::OnFrame() {
  // The step is computed from the old value before the exchange replaces it.
  const double before = std::exchange(mValue, StepToward(mTarget));
  if (mValue != before || dirty) {
    Write();
  } else if (std::exchange(sounding_, false)) {
    SoundManager::Instance()->StopSfx();
  }
}

// Returns the next value without storing it. A speed of 0 means no animation and gives the goal at
// once. For Lerp the speed is the share of the remaining way covered in each frame; for Linear it
// is units per second.
double Count::StepToward(double goal) const {
  if (mValue == goal || aniSpeed == 0 || aniType == AniType::None) {
    return goal;
  }
  const double stride = std::abs(aniSpeed * Clock::Delta());
  const double next =
      aniType == AniType::Linear
          ? std::clamp(goal, mValue - stride, mValue + stride)
          : orvalen::Lerp(static_cast<float>(mValue), static_cast<float>(goal), aniSpeed);
  // In single precision a large number stops moving just short of its goal.
  const bool stalled = aniType == AniType::Lerp && next == mValue;
  // A step that ends less than one stride from the goal goes all the way. From 0 to 10 with a
  // stride of 3, the values are 3, 6 and 10.
  return stalled || std::abs(goal - next) < stride ? goal : next;
}

void Count::Write() {
  const std::string max = indicateMax ? " / " + WithDecimals(mMax, digitCnt, grouped) : "";
  text->SetText(mPrefix + WithDecimals(mValue, digitCnt, grouped) + max + mSuffix);
  dirty = false;
}

// A maximum of 0 is refused before anything is stored, so the gauge keeps its earlier state.
void Gauge::SetGauge(double target, double max, bool init) {
  if (!CanDivideBy(max)) {
    return;
  }
  Aim(inbound ? std::max(0.0, std::min(target, max)) : target, max);
  if (init) {
    JumpTo(mTarget / max);
  }
}

// Starts the bar at `curr` and lets it run to `target`. A call with the target already set is
// ignored, even if the other values differ.
void Gauge::SetGauge(double curr, double target, double max) {
  if (!CanDivideBy(max) || target == mTarget) {
    return;
  }
  // Each value is raised to at least the one before it, so the order of these lines matters: 50,
  // 30 and 40 become 50, 50 and 50.
  if (inbound) {
    curr = std::max(curr, 0.0);
    target = std::max(target, curr);
    max = std::max(max, target);
  }
  Aim(target, max);
  JumpTo(curr / max);
}

void Gauge::OnStart() {
  mValue = bar ? bar->GetValue() : 0;
}

void Gauge::OnFrame() {
  const double share = mTarget / mMax;
  // With `inverse`, 30 of 40 aims at 1 - 0.75 = 0.25.
  const double before =
      std::exchange(mValue, StepToward(inverse ? std::clamp(1 - share, 0.0, 1.0) : share));
  if (text && dirty) {
    // The text shows the target at once, while the bar is still moving.
    text->SetText(mPrefix + (grouped ? WithDecimals(mTarget, digitCnt, true) : ToText(mTarget)) +
                  mSuffix);
  }
  bar->SetValue(static_cast<float>(mValue));
  if (barFront) {
    // Uses the share from before this step, so the front follows the bar one frame behind.
    barFront->SetWidth(
        static_cast<float>(std::max(0.0, RoundHalfEven(before * bar->background->Width()))));
  }
  // The state is settled first, because the callback often sets the gauge again.
  dirty = false;
  // True only on the frame that crosses from below 1, so a bar that stays full does not call back
  // again.
  const bool arrived = std::exchange(oldValue, mValue) < 1 && mValue >= 1;
  if (arrived && onFull) {
    // Called through a copy, so the callback may replace `onFull` while it runs.
    const OnFull callback = onFull;
    callback();
  }
}

void Gauge::Aim(double target, double max) {
  dirty = true;
  if (fixedTime > 0) {
    // The speed is in shares, so `fixedTime` is the time for a whole bar. With 2 seconds the speed
    // is 0.5, and going from 0.25 to 0.75 takes 1 second.
    aniSpeed = 1 / fixedTime;
  }
  mMax = max;
  mTarget = target;
  if (indicateMax) {
    // Replaces a suffix given through SetSuffix.
    mSuffix = " / " + (grouped ? WithDecimals(max, digitCnt, true) : ToText(max));
  }
}

// Must follow Aim, because OnFrame at once steps toward the stored target. That call can also run
// `onFull` before SetGauge returns.
void Gauge::JumpTo(double share) {
  mValue = share;
  bar->SetValue(static_cast<float>(share));
  OnFrame();
}

}  // namespace orvalen
