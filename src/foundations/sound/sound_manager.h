#pragma once

#include <map>
#include <set>
#include <string>

#include "data/tables/story_rows.h"
#include "foundations/singleton.h"
#include "platform/audio/audio_source.h"

namespace orvalen {

// The game's one sound player: effects with their vibrations, music with its fades, and the stored
// volumes. It also sounds every button's click. A missing clip plays nothing.
class SoundManager : public Singleton<SoundManager> {
 public:
  // A clip sounds at most once a frame. Without `oneShot` it cuts off the previous such effect.
  void PlaySfx(const AudioClipPtr& clip, bool oneShot = true);
  void PlaySfx(std::string_view path, bool oneShot = true);
  void PlaySfxWithLoopChannel(const AudioClipPtr& clip);
  void PlaySfxWithLoopChannel(std::string_view path) { PlaySfx(path); }
  void StopSfx();

  void PlayMusic(const AudioClipPtr& clip, bool loop = true);
  void ChangeMusic(const AudioClipPtr& music, float fadeTime);
  void BGMFadeIn();
  void BGMFadeOut();

  // The setters only store.
  static float SFXVolume();
  static float BGMVolume();
  static void SetSFXVolume(float volume);
  static void SetBGMVolume(float volume);
  void ApplySFXVolume();

  bool HapticSupport() const;
  void SetHapticSupport(bool wanted);
  bool HapticSupportedDevice() const { return hapticSupportedDevice_; }
  template <class Rows>
  void ApplySoundHapticList(const Rows& rows) {
    for (const HapticTuple& row : rows) {
      soundHapticDic_[row.SoundFile] = row;
    }
  }
  void Haptic(HapticTypes type);

  void OnWake() override;
  void OnFrame() override { playedClipThisFrame_.clear(); }

  // Those that the scene leaves out are added on waking.
  Ref<AudioSource> Audio;
  Ref<AudioSource> AudioOneShot;
  Ref<AudioSource> BGMPlayer;

 private:
  bool TakeTurn(const AudioClipPtr& clip);
  Routine CrossFade(AudioClipPtr music, float fadeTime);
  Routine Fade(float stepPerFrame, float target);

  std::set<AudioClipPtr> playedClipThisFrame_;
  std::map<std::string, HapticTuple> soundHapticDic_;
  RoutineHandle bgmFader_;
  RoutineHandle bgmChanger_;
  bool hapticSupportedDevice_ = false;
};

// Play an effect, unless the game is shutting down.
void PlaySound(const AudioClipPtr& clip);
void PlaySound(std::string_view path);

}  // namespace orvalen
