#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/motion/ease.h"

namespace orvalen {

// An animation of named nodes, read from a ".clip" file: see docs/motion.md.
struct Clip {
  enum class Property { Position, Angles, Scale, Active, Alpha, Color, Field };

  struct Track {
    // ".", a path, or the name of a descendant at any depth.
    std::string target;
    Property property = Property::Position;
    // The axes of a placement that the track sets.
    int firstAxis = 0;
    int axisCount = 3;
    // Added to the pose in which the clip found the node; a scale multiplies it.
    bool relative = false;
    std::string component = {};
    std::string field = {};
    Keyframes keys = {};
  };

  struct Cue {
    float time;
    std::string handler;
    std::vector<std::string> arguments;
  };

  // Throws "file:line: reason". The clip is named after the file.
  static std::shared_ptr<const Clip> Parse(std::string_view text, std::string_view file);
  // By its path in content/clips, or in the store, without ".clip".
  static std::shared_ptr<const Clip> Load(std::string_view name);
  // Every clip in a folder of the store, by name.
  static std::vector<std::shared_ptr<const Clip>> LoadFolder(std::string_view folder);

  std::string name;
  float length = 0;
  bool loops = false;
  std::vector<Track> tracks;
  // In order of time.
  std::vector<Cue> cues;
};

using ClipPtr = std::shared_ptr<const Clip>;

}  // namespace orvalen
