#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace orvalen {

// Plays one clip at a time, and any number of one-shots beside it, all at one volume.
class AudioSource : public Component {
 public:
  // Starts `clip` from its beginning, cutting off what was playing.
  void Play();
  void PlayOneShot(const AudioClipPtr& sound);
  // Stops the one-shots too.
  void Stop();
  // Follows the world's clock, so it answers the same with and without a sound device.
  bool IsPlaying() const;

  float Volume() const { return volume_; }
  void SetVolume(float volume);

  void OnEnabled() override;
  void OnDisabled() override;
  void OnAppPause(bool paused) override;

  AudioClipPtr clip;
  // Read when the clip starts.
  bool loop = false;
  bool playOnEnable = false;

 private:
  float volume_ = 1;
  double playingUntil_ = 0;
};

}  // namespace orvalen
