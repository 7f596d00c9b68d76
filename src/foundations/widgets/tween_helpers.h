#pragma once

#include <string>
#include <vector>

#include "platform/motion/tweener.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class Label;
class Particles;
class TableLayout;

// Tweens how much of an image is filled.
class FilledTweener : public ValueTweener<float> {
 public:
  Ref<Image> sprite;
  // Lays out the table around it at every step. It is cleared when there is none.
  bool updateTable = false;

  FilledTweener() : ValueTweener(0) {}

  float GetValue() const override;
  void SetValue(const float& value) override;
  void SetStartToCurrentValue() { from = GetValue(); }
  void SetEndToCurrentValue() { to = GetValue(); }
  void SetCurrentValueToStart() { SetValue(from); }
  void SetCurrentValueToEnd() { SetValue(to); }

 private:
  void Apply(float blend) override;

  Ref<TableLayout> table_;
};

// Plays the tweeners on and below its node from their beginning whenever it is enabled.
class ResetTweener : public Behaviour {
 public:
  bool resetChildren = true;

  void Reset();
  void Stop();

  void OnEnabled() override { Reset(); }

 private:
  std::vector<Ref<Tweener>> Tweeners() const;
};

// Rewinds the tweeners on and below its node when it is disabled, and plays them when it is
// enabled.
class TweenRewinder : public Behaviour {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
};

// Tweeners that start and stop together, and stand still until they are started.
class TweenerGroup : public Behaviour {
 public:
  std::vector<Ref<Tweener>> tweens;

  void StartTween();
  void StopTween();
  bool IsTweening() const;

  void OnWake() override { StopTween(); }
};

// Fades its node in and out.
class OnOffAlpha : public Behaviour {
 public:
  void Show() { FadeTo(1); }
  void Hide() { FadeTo(0); }

 private:
  void FadeTo(float alpha);
};

// Makes the particles on and below its node repeatable, and can hold them at one moment.
class ParticleRewinder : public Behaviour {
 public:
  float time = 0;
  bool force = false;

  void OnStart() override;
  void OnFrame() override;

 private:
  std::vector<Ref<Particles>> particles;
};

// Shows a new text on the label, and plays the pulse from its beginning when the text changed.
void SetTextWithPulse(const Ref<Label>& label, const std::string& text, const Ref<Tweener>& pulse);

}  // namespace orvalen
