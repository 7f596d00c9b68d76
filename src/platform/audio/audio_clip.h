#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/files.h"

namespace orvalen {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A packed sound. Each has one clip, so clips can be compared by pointer.
class AudioClip {
 public:
  // "Click" and "Sound/Click" are the same clip. None when there is no such sound.
  static AudioClipPtr Find(std::string_view path);
  // As Find, but a missing sound is an error. This is what scene files use.
  static AudioClipPtr Load(std::string_view path);

  explicit AudioClip(Path file);

  // Without folder or extension.
  std::string Name() const { return file_.stem(); }
  const Path& File() const { return file_; }
  double Length() const { return length_; }

 private:
  Path file_;
  double length_;
};

}  // namespace orvalen
