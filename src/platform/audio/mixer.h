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
  // What the decoded sounds hold. Those that have not played for longest are freed when they
  // hold too much, so that a long session does not keep every sound it has ever played.
  size_t DecodedBytes() const;

  // Raised for every sound that starts, with or without a device.
  Event<const AudioClip&> started;

 private:
  static constexpr int kChannels = 32;

  struct Decoded {
    Mix_Chunk* chunk = nullptr;  // None when the file cannot be played.
    int64_t lastPlayed = 0;
  };

  Mix_Chunk* Decode(const AudioClipPtr& clip);
  void FreeStalest();
  bool IsPlaying(const Mix_Chunk* chunk) const;
  bool Stream(Voice voice, const AudioClipPtr& clip, float volume, bool loop);
  void EndStream();

  bool open_ = false;
  std::array<Voice, kChannels> voices_{};
  std::map<AudioClipPtr, Decoded> decoded_;
  int64_t plays_ = 0;
  // A long clip, the music, is read from its file as it plays: decoded whole and converted for
  // the device, a minute of it would hold 20 MB. The device plays one such stream at a time.
  Mix_Music* stream_ = nullptr;
  Voice streamVoice_;
};

}  // namespace orvalen
