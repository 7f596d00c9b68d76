#include "platform/audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

#include "platform/core/log.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

constexpr int kBufferSamples = 1024;
// Long enough that a sound which is cut off does not click.
constexpr int kCutOffMs = 30;
constexpr double kLongestDecodedSeconds = 10;
// Every sound file is in the device's format already, so one freed and played again is only read
// again, in about 0.1 ms. Holding twice as much spared a battle some 16 reads, and took its 3 MB at
// the highest resident size.
constexpr size_t kMostDecodedBytes = size_t{3} << 20;
// Every sound is mono, and so is what the device is asked to play: in two channels, each decoded
// sound held its samples twice. A device that plays only two gets both the same, as before.
constexpr int kDeviceChannels = 1;

// A source at full volume leaves room for a few others before their sum would clip.
int ChannelVolume(float volume) {
  return RoundHalfEvenToInt(Clamp01(volume) * 0.7 * MIX_MAX_VOLUME);
}

}  // namespace

Mixer::Mixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    open_ = Mix_OpenAudio(44'100, AUDIO_S16SYS, kDeviceChannels, kBufferSamples) == 0;
    if (open_) {
      Mix_AllocateChannels(kChannels);
      return;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  LogInfo("Playing without sound: {}", SDL_GetError());
}

Mixer::~Mixer() {
  if (!open_) {
    return;
  }
  EndStream();
  for (const auto& [clip, decoded] : decoded_) {
    Mix_FreeChunk(decoded.chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::Play(Voice voice, const AudioClipPtr& clip, float volume, bool loop) {
  started.Raise(*clip);
  if (!open_ || Stream(voice, clip, volume, loop)) {
    return;
  }
  Mix_Chunk* chunk = Decode(clip);
  const int channel = chunk ? Mix_GroupAvailable(-1) : -1;
  if (channel >= 0) {
    voices_[channel] = voice;
    Mix_Volume(channel, ChannelVolume(volume));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
  }
}

void Mixer::SetVolume(int source, float volume) {
  if (stream_ && streamVoice_.source == source) {
    Mix_VolumeMusic(ChannelVolume(volume));
  }
  for (int channel = 0; open_ && channel < kChannels; ++channel) {
    if (voices_[channel].source == source) {
      Mix_Volume(channel, ChannelVolume(volume));
    }
  }
}

void Mixer::Stop(Voice voice) {
  if (stream_ && streamVoice_.source == voice.source && streamVoice_.oneShot == voice.oneShot) {
    streamVoice_ = {};
    Mix_FadeOutMusic(kCutOffMs);
  }
  for (int channel = 0; open_ && channel < kChannels; ++channel) {
    if (voices_[channel].source == voice.source && voices_[channel].oneShot == voice.oneShot) {
      voices_[channel] = {};
      // A silent channel would never finish fading.
      Mix_Volume(channel, -1) > 0 ? Mix_FadeOutChannel(channel, kCutOffMs)
                                  : Mix_HaltChannel(channel);
    }
  }
}

void Mixer::SetPaused(bool paused) {
  if (open_) {
    paused ? Mix_Pause(-1) : Mix_Resume(-1);
    paused ? Mix_PauseMusic() : Mix_ResumeMusic();
  }
}

int Mixer::BusyChannels() const {
  return open_ ? Mix_Playing(-1) + Mix_PlayingMusic() : 0;
}

// While another voice's stream plays, a long clip is decoded whole like a short one.
bool Mixer::Stream(Voice voice, const AudioClipPtr& clip, float volume, bool loop) {
  const bool busy = stream_ && streamVoice_.source != 0 && Mix_PlayingMusic();
  if (clip->Length() <= kLongestDecodedSeconds || busy) {
    return false;
  }
  EndStream();
  stream_ = Mix_LoadMUS(clip->File().c_str());
  if (stream_) {
    streamVoice_ = voice;
    Mix_VolumeMusic(ChannelVolume(volume));
  }
  if (!stream_ || Mix_PlayMusic(stream_, loop ? -1 : 1) != 0) {
    LogError("Cannot play {}: {}", clip->File().string(), Mix_GetError());
  }
  return true;
}

// Halted first: freeing music that is fading out would wait for the fade to end.
void Mixer::EndStream() {
  if (stream_) {
    Mix_HaltMusic();
    Mix_FreeMusic(std::exchange(stream_, nullptr));
    streamVoice_ = {};
  }
}

size_t Mixer::DecodedBytes() const {
  size_t bytes = 0;
  for (const auto& [clip, decoded] : decoded_) {
    bytes += decoded.chunk ? decoded.chunk->alen : 0;
  }
  return bytes;
}

Mix_Chunk* Mixer::Decode(const AudioClipPtr& clip) {
  const auto [entry, isNew] = decoded_.try_emplace(clip);
  entry->second.lastPlayed = ++plays_;
  if (isNew) {
    Mix_Chunk* chunk = Mix_LoadWAV(clip->File().c_str());
    entry->second.chunk = chunk;
    if (!chunk) {
      LogError("Cannot play {}: {}", clip->File().string(), Mix_GetError());
    } else if (chunk->allocated != 0 && chunk->alen > 0) {
      // Converted for the device, the samples come in a buffer twice their length, made for the
      // steps of the conversion.
      if (void* exact = SDL_realloc(chunk->abuf, chunk->alen)) {
        chunk->abuf = static_cast<Uint8*>(exact);
      }
    }
    FreeStalest();
  }
  return entry->second.chunk;
}

// A sound that cannot be played stays known, so that its fault is logged once.
void Mixer::FreeStalest() {
  while (DecodedBytes() > kMostDecodedBytes) {
    auto stalest = decoded_.end();
    for (auto entry = decoded_.begin(); entry != decoded_.end(); ++entry) {
      const Decoded& decoded = entry->second;
      const bool isFreeable =
          decoded.chunk && decoded.lastPlayed != plays_ && !IsPlaying(decoded.chunk);
      if (isFreeable &&
          (stalest == decoded_.end() || decoded.lastPlayed < stalest->second.lastPlayed)) {
        stalest = entry;
      }
    }
    if (stalest == decoded_.end()) {
      return;
    }
    Mix_FreeChunk(stalest->second.chunk);
    decoded_.erase(stalest);
  }
}

bool Mixer::IsPlaying(const Mix_Chunk* chunk) const {
  for (int channel = 0; channel < kChannels; ++channel) {
    if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk) {
      return true;
    }
  }
  return false;
}

}  // namespace orvalen
