#pragma once

#include <array>
#include <map>

#include "platform/audio/audio_clip.h"
#include "platform/core/event.h"
#include "platform/scene/world.h"

struct Mix_Chunk;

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

  bool open_ = false;
  std::array<Voice, kChannels> voices_{};
  std::map<AudioClipPtr, Mix_Chunk*> decoded_;
};

}  // namespace orvalen
