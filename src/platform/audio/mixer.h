#pragma once

#include <array>
#include <map>

#include "platform/audio/audio_clip.h"
#include "platform/core/event.h"
#include "platform/scene/world.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace orvalen {

// The sound device, as numbered voices. Without a device it stays silent and the game plays on.
class Mixer : public WorldSystem {
 public:
  // Tells whose sound a channel carries. A source's one-shots are apart from its own clip.
  struct Voice {
    int source = 0;
    bool oneShot = false;
  };

  static Mixer& Current() { return World::Current().System<Mixer>(); }

  Mixer();
  ~Mixer() override;

  void Play(Voice voice, const AudioClipPtr& clip, float volume, bool loop);
  void SetVolume(int source, float volume);
  void Stop(Voice voice);
  void SetPaused(bool paused);
  int BusyChannels() const;

  // Raised for every sound that starts, with or without a device.
  Event<const AudioClip&> started;

 private:
  static constexpr int kChannels = 32;

  Mix_Chunk* Decode(const AudioClipPtr& clip);
  bool Stream(Voice voice, const AudioClipPtr& clip, float volume, bool loop);
  void EndStream();

  bool open_ = false;
  std::array<Voice, kChannels> voices_{};
  std::map<AudioClipPtr, Mix_Chunk*> decoded_;
  // A long clip, the music, is read from its file as it plays: decoded whole and converted for
  // the device, a minute of it would hold 20 MB. The device plays one such stream at a time.
  Mix_Music* stream_ = nullptr;
  Voice streamVoice_;
};

}  // namespace orvalen
