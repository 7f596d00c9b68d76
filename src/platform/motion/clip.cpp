/*
 * Turns the text of a clip into tracks, cues and a length, and keeps the parsed result under its
 * path. Parse cuts each line into words, and ReadLine takes them as a directive or hands them to
 * ReadTrack. The current ease is carried from line to line, so an "ease" line affects only the
 * tracks below it. Cues are sorted and a missing length is worked out once all lines are read.
 */
#include "platform/motion/clip.h"

#include <algorithm>
#include <map>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/file/scene_document.h"
#include "platform/scene/scene_value.h"
#include "platform/scene/schema.h"
#include "platform/scene/world.h"
#include "platform/services/asset_store.h"

namespace orvalen {
namespace {

using Property = Clip::Property;
using Words = std::vector<std::string_view>;

// Ties a channel's word to a property and a run of axes: "y" is axis 1 alone, while "pos" takes
// three axes from 0.
struct Channel {
  std::string_view name;
  Property property;
  int firstAxis = 0;
  int axisCount = 3;
};
constexpr Channel kChannels[] = {
    {"pos", Property::Position},     {"x", Property::Position, 0, 1},
    {"y", Property::Position, 1, 1}, {"z", Property::Position, 2, 1},
    {"rx", Property::Angles, 0, 1},  {"ry", Property::Angles, 1, 1},
    {"rot", Property::Angles, 2, 1}, {"scale", Property::Scale},
    {"sx", Property::Scale, 0, 1},   {"sy", Property::Scale, 1, 1},
    {"active", Property::Active},    {"alpha", Property::Alpha},
    {"color", Property::Color},
};

// Loading one path again yields the same object. ClipPlayer::Play compares pointers to tell
// whether a clip is already playing.
WorldLocal<std::map<std::string, ClipPtr, std::less<>>> loadedClips;

// Splits at the first dot. The field must be known to the schema and have an animate function;
// ClipPlayer::Bind relies on this check and uses the field without testing it again.
void ReadFieldChannel(std::string_view name, Clip::Track& track) {
  const size_t dot = name.find('.');
  track.property = Property::Field;
  track.component = name.substr(0, dot);
  track.field = name.substr(dot + 1);
  const Schema* schema = Schema::Find(track.component);
  const SceneField* field = schema ? schema->FindField(track.field) : nullptr;
  if (!field || !field->animate) {
    throw Error("{} is not a field that can be animated", name);
  }
}

void ReadChannel(std::string_view name, Clip::Track& track) {
  if (Contains(name, ".")) {
    ReadFieldChannel(name, track);
    return;
  }
  track.relative = name.starts_with('+') || name.starts_with('*');
  const auto* channel =
      std::ranges::find(kChannels, name.substr(track.relative ? 1 : 0), &Channel::name);
  // The test relies on Position, Angles and Scale coming first in the enumeration, as only these
  // can be relative. "+x" and "*sx" pass; "*x", "+scale" and "+alpha" throw.
  if (channel == std::end(kChannels) ||
      (track.relative && (channel->property > Property::Scale ||
                          name.starts_with('*') != (channel->property == Property::Scale)))) {
    throw Error("unknown channel \"{}\"", name);
  }
  track.property = channel->property;
  track.firstAxis = channel->firstAxis;
  track.axisCount = channel->axisCount;
}

Clip::Track ReadTrack(const Words& words, Ease ease) {
  if (words.size() < 3) {
    throw Error("a track is a node, a channel and keys");
  }
  Clip::Track track{std::string(words[0])};
  ReadChannel(words[1], track);
  const bool isScale = track.property == Property::Scale;
  // Fills the components that a key leaves out: a colour of three numbers gets alpha 1, and a
  // scale of two numbers keeps z at 1.
  const Vec4 rest(isScale || track.property == Property::Color ? 1 : 0);
  for (size_t i = 2; i < words.size(); ++i) {
    // Active ignores the file's current ease and steps, so that a switch happens at its key's
    // time, unless the key names an ease of its own.
    track.keys.Add(words[i], track.property == Property::Active ? Ease::Step : ease, rest, isScale);
  }
  return track;
}

// A node may be called "length" or "ease" too: a track is known by its keys.
void ReadLine(const Words& words, Ease& ease, Clip& clip) {
  if (words[0] == "loop" && words.size() == 1) {
    clip.loops = true;
  } else if (words[0] == "length" && words.size() == 2) {
    clip.length = ParseFloat(words[1]);
  } else if (words[0] == "ease" && words.size() == 2) {
    ease = EaseByName(words[1]);
  } else if (words[0] == "event" && words.size() >= 3 && TryParseDouble(words[1])) {
    // The number in second place tells a cue from a track on a node called "event". "event 0.5 Hit
    // 3" calls Hit at 0.5 with one argument.
    clip.cues.push_back(
        {ParseFloat(words[1]), std::string(words[2]), {words.begin() + 3, words.end()}});
  } else {
    clip.tracks.push_back(ReadTrack(words, ease));
  }
}

ClipPtr LoadPath(const std::string& path) {
  // If reading or parsing throws, the entry stays null and the next call tries again.
  ClipPtr& clip = (*loadedClips)[path];
  if (!clip) {
    clip = Clip::Parse(AssetStore::Read(path), path);
  }
  return clip;
}

}  // namespace

ClipPtr Clip::Parse(std::string_view text, std::string_view file) {
  auto clip = std::make_shared<Clip>();
  clip->name = FileStem(file);
  Ease ease = Ease::Smooth;
  int number = 0;
  for (const std::string& line : Split(text, '\n')) {
    ++number;
    const std::vector<std::string> all = SplitWords(line);
    // Only a word that starts with '#' begins a comment, so a colour key such as 0=#ff0000 is
    // kept. The words are views into `all`, which must outlive them.
    const Words words(all.begin(), std::ranges::find_if(all, [](const std::string& word) {
                        return word.starts_with('#');
                      }));
    try {
      if (!words.empty()) {
        ReadLine(words, ease, *clip);
      }
    } catch (const Error& error) {
      throw Error("{}:{}: {}", file, number, error.what());
    }
  }
  // Stable, so that cues of equal time are raised in the order of the file.
  std::ranges::stable_sort(clip->cues, {}, &Cue::time);
  // Without a positive length the clip lasts until its last cue or key: a cue at 1.5 and a key at
  // 2 give 2. This needs the sorted cues, as it takes the last one.
  if (clip->length <= 0) {
    clip->length = clip->cues.empty() ? 0 : clip->cues.back().time;
    for (const Track& track : clip->tracks) {
      clip->length = std::max(clip->length, track.keys.EndTime());
    }
  }
  return clip;
}

ClipPtr Clip::Load(std::string_view name) {
  // "walk" is looked for as "walk.clip" first and then taken to be "clips/walk.clip".
  const std::string inStore = fmt::format("{}.clip", name);
  return LoadPath(AssetStore::Exists(inStore) ? inStore : "clips/" + inStore);
}

std::vector<ClipPtr> Clip::LoadFolder(std::string_view folder) {
  std::vector<ClipPtr> clips;
  for (const std::string& path : AssetStore::List(folder)) {
    if (path.ends_with(".clip")) {
      clips.push_back(LoadPath(path));
    }
  }
  return clips;
}

}  // namespace orvalen
