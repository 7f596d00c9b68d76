/*
 * Finds packed sounds by name and keeps one clip per file for the rest of the run, with its length
 * worked out from the file's size.
 */
#include "platform/audio/audio_clip.h"

#include <map>

#include "platform/core/error.h"
#include "platform/services/asset_store.h"

namespace orvalen {
namespace {

// The packer writes every sound as 16-bit mono at 44.1 kHz.
constexpr double kHeaderBytes = 44;
// A file of 176,444 bytes is (176,444 - 44) / 88,200 = 2 seconds long.
constexpr double kBytesPerSecond = 2 * 44'100;

}  // namespace

AudioClipPtr AudioClip::Find(std::string_view path) {
  static std::map<Path, AudioClipPtr> clips;
  const std::string_view folder = path.starts_with("Sound/") ? "" : "Sound/";
  const std::optional<Path> file = AssetStore::Locate(fmt::format("{}{}.wav", folder, path));
  if (!file) {
    return nullptr;
  }
  // Keyed by the located file, so both spellings of a name reach one entry.
  AudioClipPtr& clip = clips[*file];
  if (!clip) {
    clip = std::make_shared<AudioClip>(*file);
  }
  return clip;
}

AudioClipPtr AudioClip::Load(std::string_view path) {
  if (AudioClipPtr clip = Find(path)) {
    return clip;
  }
  throw Error("there is no sound \"{}\"", path);
}

// file_ is declared before length_, so the size is read from the path already moved in.
AudioClip::AudioClip(Path file)
    : file_(std::move(file)),
      length_((static_cast<double>(file_size(file_)) - kHeaderBytes) / kBytesPerSecond) {}

}  // namespace orvalen
