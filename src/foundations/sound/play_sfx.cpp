/*
 * Plays a clip through SoundManager when a node is enabled or disabled, at once or after a delay.
 * Play asks GetClip what to use, so a subclass can change the choice of clip and leave the timing
 * alone.
 */
#include "foundations/sound/play_sfx.h"

#include "foundations/client_util.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/random.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(PlaySfxBase, FIELD(playAwake), FIELD(playClose), FIELD(oneShot), FIELD(delay),
          HANDLER(Play));
COMPONENT(PlaySfx, BASE(PlaySfxBase), FIELD(clip));
COMPONENT(PlaySfxRandom, BASE(PlaySfxBase), FIELD(clips));
COMPONENT(PlaySfxLoop, BASE(PlaySfx), HANDLER(Stop));

void PlaySfxBase::Play(bool onClose) {
  curPlayClip = GetClip();
  if (!curPlayClip || World::Current().IsQuitting()) {
    return;
  }
  const Ref<SoundManager> manager = SoundManager::Instance();
  // Holds copies, so a delayed play does not depend on this component still being there.
  const auto play = [manager, clip = curPlayClip, oneShot = oneShot] {
    manager->PlaySfx(clip, oneShot);
  };
  if (delay <= 0) {
    play();
    return;
  }
  // A closed node runs no routines, so the manager waits in its place.
  Behaviour& waiter = onClose ? static_cast<Behaviour&>(*manager) : *this;
  waiter.StartRoutine(ClientUtil::DelayAction(delay, play));
}

void PlaySfxBase::OnEnabled() {
  if (playAwake) {
    Play(false);
  }
}

void PlaySfxBase::OnDisabled() {
  // Comes first, so an opening sound still waiting out its delay is dropped before the closing one
  // is asked for.
  StopAllRoutines();
  if (playClose) {
    Play(true);
  }
}

AudioClipPtr PlaySfxRandom::GetClip() const {
  // An empty list gives null, which Play takes as nothing to play.
  return clips.empty() ? nullptr : clips[Random::Range(0, static_cast<int>(clips.size()))];
}

void PlaySfxLoop::SetClip(AudioClipPtr newClip) {
  clip = std::move(newClip);
  if (IsActiveSelf()) {
    SoundManager::Instance()->PlaySfx(clip, false);
  }
}

void PlaySfxLoop::Stop() {
  // Silences whatever the main effect source is playing, not just this component's clip.
  SoundManager::Instance()->StopSfx();
}

}  // namespace orvalen
