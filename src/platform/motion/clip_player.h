#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/motion/clip.h"
#include "platform/scene/node.h"

namespace orvalen {

// How far one of a player's clips has come. Its time and speed may be set from outside.
struct ClipState {
  float time = 0;
  float length = 0;
  float speed = 1;
  // Whether it is the one that is playing.
  bool enabled = false;
};

// Plays one of its clips at a time on the nodes below it. Tracks whose node is missing are skipped.
class ClipPlayer : public Component {
 public:
  // Replaces a clip of the same name.
  void AddClip(ClipPtr clip);
  void RemoveClip(std::string_view name);
  void ClearClips();
  bool HasClip(std::string_view name) const { return FindClip(name) != nullptr; }

  // Starts the clip from its beginning, unless it is playing already. Returns false, and changes
  // nothing, when there is no such clip. The empty name is the first clip.
  bool Play(std::string_view name = {});
  // Nodes that the clip moved relatively go back to where it found them.
  void Stop();
  void Rewind();
  bool IsPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view name) const { return playing_ && playing_->name == name; }
  // Null when there is no such clip. Valid until the clip is removed.
  ClipState* State(std::string_view name);

  void OnEnabled() override;
  void OnDisabled() override { Stop(); }
  void OnLateFrame() override;

  std::vector<ClipPtr> clips;
  // Plays the first clip whenever the player is enabled.
  bool autoPlay = false;
  bool realTime = false;
  // Shown only on ambient frames (Clock::IsAmbientFrame), like every clip that loops: for one that
  // is played again and again while nothing happens, such as a figure standing.
  bool ambient = false;

 private:
  struct Binding {
    const Clip::Track* track;
    Ref<Entity> target;
    // What a relative track starts from.
    Vec3 pose = {0, 0, 0};
    const std::function<void(void*, const Vec4&)>* setField = nullptr;
  };

  ClipPtr FindClip(std::string_view name) const;
  void Bind(const Clip::Track& track);
  static void Show(const Binding& binding, const Vec4& value);
  bool RaiseCues(const Clip& clip, float from, float to, bool includesEnd);

  std::map<std::string, ClipState, std::less<>> states_;
  ClipPtr playing_;
  std::vector<Binding> bindings_;
  // Changes with every start, stop and rewind, which a cue's handler may cause.
  int take_ = 0;
  // The take that was last shown. A looping clip moves on screen only on ambient frames.
  int shownTake_ = -1;
};

}  // namespace orvalen
