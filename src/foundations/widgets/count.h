#pragma once

#include <functional>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class Label;
class ProgressBar;

// A number label that counts its way to a target.
class Count : public Behaviour {
 public:
  enum class AniType { None, Linear, Lerp };

  double mMax = 1;
  double mTarget = 0;
  double mValue = 0;
  Ref<Label> text;
  bool indicateMax = true;
  // Units a second, or the share of the way covered in each frame for Lerp. 0 jumps.
  float aniSpeed = 0.2f;
  // When above 0, the speed is chosen so that a new target is reached in this many seconds.
  float fixedTime = 0;
  AniType aniType = AniType::Linear;
  int digitCnt = 0;
  // Shows thousands apart, as the game's other figures are ("1,234").
  bool grouped = false;
  std::string mPrefix;
  std::string mSuffix;
  AudioClipPtr soundGauge;
  bool isOneShot = false;
  bool dirty = true;

  // `init` jumps to the target at once.
  virtual void SetGauge(double target, double max, bool init);
  void SetTargetValue(float target);
  double getTargetValue() const { return mTarget; }
  void SetPrefix(std::string prefix);
  void SetSuffix(std::string suffix);
  // A missing clip changes nothing.
  void SetSound(AudioClipPtr clip, bool shot);

  void OnFrame() override;

 protected:
  double StepToward(double goal) const;

 private:
  void Write();

  bool sounding_ = false;
};

// A count that fills a bar. Here `mValue` is the shown share, from 0 to 1, of `mTarget` in `mMax`.
class Gauge : public Count {
 public:
  using OnFull = std::function<void()>;

  Ref<ProgressBar> bar;
  // Its width follows the bar, one frame behind.
  Ref<Image> barFront;
  bool inverse = false;
  // Keeps the target within the range.
  bool inbound = true;
  // Called each time the shown share arrives at 1.
  OnFull onFull;
  double oldValue = 0;

  void SetGauge(double target, double max, bool init) override;
  // Shows a change from `curr` to `target`.
  void SetGauge(double curr, double target, double max);

  void OnStart() override;
  void OnFrame() override;

 private:
  void Aim(double target, double max);
  void JumpTo(double share);
};

}  // namespace orvalen
