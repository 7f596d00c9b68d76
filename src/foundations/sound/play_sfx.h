#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

// Plays an effect when its node is shown or hidden.
class PlaySfxBase : public Behaviour {
 public:
  void Play(bool onClose = false);
  virtual AudioClipPtr GetClip() const = 0;

  void OnEnabled() override;
  void OnDisabled() override;

  bool playAwake = true;
  bool playClose = false;
  bool oneShot = true;
  float delay = 0;
  AudioClipPtr curPlayClip;
};

class PlaySfx : public PlaySfxBase {
 public:
  AudioClipPtr GetClip() const override { return clip; }

  AudioClipPtr clip;
};

class PlaySfxRandom : public PlaySfxBase {
 public:
  AudioClipPtr GetClip() const override;
  void OnWake() override { std::erase(clips, nullptr); }

  std::vector<AudioClipPtr> clips;
};

// Plays on the main effect source, where it can be stopped.
class PlaySfxLoop : public PlaySfx {
 public:
  void SetClip(AudioClipPtr newClip);
  void Stop();
  void OnWake() override { oneShot = false; }
};

}  // namespace orvalen
