/*
 * Plays effects on two sources and music on a third, and drives the haptics. An effect sent to
 * PlaySfx first passes TakeTurn, which lets a clip through once until its set is emptied, then may
 * vibrate, then sounds unless the volume is zero. PlayMusic starts a tune at once and ChangeMusic
 * can cross-fade to it; their routines are kept so that a new tune can stop them. Volumes live in
 * the preferences, and storing one does not touch the sources.
 */
#include "foundations/sound/sound_manager.h"

#include "platform/scene/register.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"

namespace orvalen {
namespace {

// A full swing of 1 at 0.03 a frame needs 34 frames, so 100 cover it from any start.
constexpr int kFadeFrames = 100;
constexpr float kFadeStep = 0.03f;

}  // namespace

COMPONENT(SoundManager, OPTIONAL(Audio), OPTIONAL(AudioOneShot), OPTIONAL(BGMPlayer));

void SoundManager::OnWake() {
  for (Ref<AudioSource>* source : {&Audio, &AudioOneShot, &BGMPlayer}) {
    if (!*source) {
      *source = node().Add<AudioSource>();
    }
  }
  BGMPlayer->loop = true;
  BGMPlayer->SetVolume(BGMVolume());
  // The title's buttons must not click for a player who has turned effects off.
  ApplySFXVolume();
  hapticSupportedDevice_ = Haptics::IsSupported();
  if (!hapticSupportedDevice_) {
    SetHapticSupport(false);
  }
  ListenUntilDestroyed(Button::Clicked(), [this](Button& button) { PlaySfx(button.sound); });
}

bool SoundManager::TakeTurn(const AudioClipPtr& clip) {
  // Null is refused before it reaches the set, and a clip already there fails the insert.
  return clip && playedClipThisFrame_.insert(clip).second;
}

void SoundManager::PlaySfx(const AudioClipPtr& clip, bool oneShot) {
  if (!TakeTurn(clip)) {
    return;
  }
  // Comes before the volume check, so a player who has muted effects still feels the vibration.
  if (const auto row = soundHapticDic_.find(clip->Name());
      row != soundHapticDic_.end() && HapticSupport()) {
    Haptics::Vibrate(row->second.pattern, row->second.amplitudes);
  }
  if (Audio->Volume() == 0) {
    return;
  }
  // One-shots can overlap. The other way replaces the main source's clip, where StopSfx can reach
  // it.
  if (oneShot) {
    AudioOneShot->PlayOneShot(clip);
  } else {
    Audio->clip = clip;
    Audio->Play();
  }
}

void SoundManager::PlaySfx(std::string_view path, bool oneShot) {
  PlaySfx(AudioClip::Find(path), oneShot);
}

void SoundManager::PlaySfxWithLoopChannel(const AudioClipPtr& clip) {
  if (TakeTurn(clip) && Audio->Volume() > 0) {
    Audio->PlayOneShot(clip);
  }
}

void SoundManager::StopSfx() {
  Audio->Stop();
  Audio->clip = nullptr;
}

void SoundManager::PlayMusic(const AudioClipPtr& clip, bool loop) {
  // Asking for the tune that is already playing neither restarts it nor changes its loop flag.
  if (BGMPlayer->clip == clip && BGMPlayer->IsPlaying()) {
    return;
  }
  // A fade still running would go on changing the volume that is set below.
  bgmFader_.Stop();
  bgmChanger_.Stop();
  BGMPlayer->SetVolume(BGMVolume());
  BGMPlayer->clip = clip;
  BGMPlayer->loop = loop;
  BGMPlayer->Play();
}

void SoundManager::ChangeMusic(const AudioClipPtr& music, float fadeTime) {
  if (fadeTime <= 0) {
    PlayMusic(music, true);
  } else {
    RestartRoutine(bgmChanger_, CrossFade(music, fadeTime));
  }
}

Routine SoundManager::CrossFade(AudioClipPtr music, float fadeTime) {
  // Steps scale with the starting volume, so the fade-out lasts about fadeTime from any level: 0.8
  // over 2 seconds falls by 0.04 in a frame of 0.1 seconds.
  const float start = BGMPlayer->Volume();
  while (BGMPlayer->Volume() > 0) {
    BGMPlayer->SetVolume(BGMPlayer->Volume() - start * Clock::Delta() / fadeTime);
    co_await NextFrame();
  }
  BGMPlayer->clip = music;
  BGMPlayer->Play();
  // The player may turn the music down while it fades in, and that must hold.
  while (BGMPlayer->Volume() < Clamp01(BGMVolume())) {
    const float target = Clamp01(BGMVolume());
    BGMPlayer->SetVolume(
        std::min(target, BGMPlayer->Volume() + target * Clock::Delta() / fadeTime));
    co_await NextFrame();
  }
}

void SoundManager::BGMFadeIn() {
  bgmFader_ = StartRoutine(Fade(kFadeStep, BGMVolume()));
}

void SoundManager::BGMFadeOut() {
  bgmFader_ = StartRoutine(Fade(-kFadeStep, 0));
}

Routine SoundManager::Fade(float stepPerFrame, float target) {
  const bool rising = stepPerFrame > 0;
  for (int frame = 0; frame < kFadeFrames; ++frame) {
    const float next = BGMPlayer->Volume() + stepPerFrame;
    BGMPlayer->SetVolume(rising ? std::min(next, target) : next);
    co_await NextFrame();
  }
  if (rising) {
    BGMPlayer->SetVolume(target);
  }
}

float SoundManager::SFXVolume() {
  return Preferences::GetFloat("SFX", 1);
}
float SoundManager::BGMVolume() {
  return Preferences::GetFloat("BGM", 1);
}
void SoundManager::SetSFXVolume(float volume) {
  // Stored only; the sources keep their volume until ApplySFXVolume runs.
  Preferences::SetFloat("SFX", volume);
}
void SoundManager::SetBGMVolume(float volume) {
  Preferences::SetFloat("BGM", volume);
}

void SoundManager::ApplySFXVolume() {
  Audio->SetVolume(SFXVolume());
  AudioOneShot->SetVolume(SFXVolume());
}

bool SoundManager::HapticSupport() const {
  return hapticSupportedDevice_ && Preferences::GetInt("HAPTIC_SUPPORT", 1) == 1;
}

void SoundManager::SetHapticSupport(bool wanted) {
  Preferences::SetInt("HAPTIC_SUPPORT", wanted && hapticSupportedDevice_ ? 1 : 0);
}

void SoundManager::Haptic(HapticTypes type) {
  if (HapticSupport()) {
    Haptics::PlayPreset(EnumName(type));
  }
}

void PlaySound(const AudioClipPtr& clip) {
  // Instance comes back empty once quitting has destroyed the manager, so this check must precede
  // the call.
  if (!World::Current().IsQuitting()) {
    SoundManager::Instance()->PlaySfx(clip);
  }
}

void PlaySound(std::string_view path) {
  PlaySound(AudioClip::Find(path));
}

}  // namespace orvalen
