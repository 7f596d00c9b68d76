/*
 * Turns play, stop and volume calls into Mixer voices marked with this component's InstanceId, and
 * tells from the clock whether the clip still plays.
 */
#include "platform/audio/audio_source.h"

#include <limits>

#include "platform/audio/mixer.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(AudioSource, FIELD(clip), FIELD(loop), FIELD(playOnEnable),
          PROPERTY(volume, Volume, SetVolume), HANDLER(Play), HANDLER(Stop));

void AudioSource::Play() {
  const Mixer::Voice voice{.source = InstanceId()};
  Mixer::Current().Stop(voice);
  // Cleared first, so that playing without a clip leaves the source stopped.
  playingUntil_ = 0;
  if (clip) {
    Mixer::Current().Play(voice, clip, volume_, loop);
    playingUntil_ =
        loop ? std::numeric_limits<double>::infinity() : Clock::RealTime() + clip->Length();
  }
}

void AudioSource::PlayOneShot(const AudioClipPtr& sound) {
  if (sound) {
    // A separate voice, which Play does not cut off and IsPlaying does not count.
    Mixer::Current().Play({.source = InstanceId(), .oneShot = true}, sound, volume_, false);
  }
}

void AudioSource::Stop() {
  playingUntil_ = 0;
  Mixer::Current().Stop({.source = InstanceId()});
  Mixer::Current().Stop({.source = InstanceId(), .oneShot = true});
}

bool AudioSource::IsPlaying() const {
  return Clock::RealTime() < playingUntil_;
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  // Before the source is live the volume is only kept, and Play passes it on.
  if (IsLive()) {
    Mixer::Current().SetVolume(InstanceId(), volume_);
  }
}

void AudioSource::OnEnabled() {
  if (playOnEnable) {
    Play();
  }
}

void AudioSource::OnDisabled() {
  Stop();
}

void AudioSource::OnAppPause(bool paused) {
  // Pauses the whole mixer, not just this source's voices.
  Mixer::Current().SetPaused(paused);
}

}  // namespace orvalen
