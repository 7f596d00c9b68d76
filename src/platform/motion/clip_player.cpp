/*
 * Plays a clip by binding its tracks to nodes and components at the start, then writing sampled
 * key values to them in late frames. Play stops the former clip, resets the time and binds;
 * OnLateFrame advances the time, shows the tracks, raises the cues and then wraps or stops.
 * Showing a track or raising a cue can call back into the player, so the work compares take_ with
 * the value it began with and breaks off once that differs. Bindings point into the tracks of the
 * playing clip and must not outlive it.
 */
#include "platform/motion/clip_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/error.h"
#include "platform/motion/appearance.h"
#include "platform/scene/guard.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

using Property = Clip::Property;

// A cue's arguments are plain values, which refer to nothing.
class CueContext final : public SceneContext {
 public:
  explicit CueContext(Node& node) : node_(node) {}
  Node& Here() const override { return node_; }
  std::vector<Entity*> Resolve(std::string_view) const override {
    throw Error("a clip's event takes no references");
  }

 private:
  Node& node_;
};

// Anything but Position and Angles yields the scale. Bind stores that for Active, Alpha and Color
// too, where the pose goes unused.
Vec3 PlacementOf(const Node& node, Property property) {
  if (property == Property::Position) {
    return node.LocalPosition();
  }
  return property == Property::Angles ? node.LocalAngles() : node.LocalScale();
}

// Starts from the node's current placement, so axes outside the track keep their values and
// separate "x" and "y" tracks can share a node. Values count from 0 whatever the axis: a "y" track
// puts value[0] on axis 1.
void Place(Node& node, const Clip::Track& track, const Vec3& pose, const Vec4& value) {
  Vec3 placement = PlacementOf(node, track.property);
  for (int i = 0; i < track.axisCount; ++i) {
    const int axis = track.firstAxis + i;
    // From a pose of 4, a relative key of 3 gives 7; a scale of 2 with a key of 1.5 gives 3.
    const float posed =
        track.property == Property::Scale ? pose[axis] * value[i] : pose[axis] + value[i];
    placement[axis] = track.relative ? posed : value[i];
  }
  if (track.property == Property::Position) {
    node.SetLocalPosition(placement);
  } else if (track.property == Property::Angles) {
    node.SetLocalAngles(placement);
  } else {
    node.SetLocalScale(placement);
  }
}

// The first component that has the handler gets the cue, and later ones are not asked. Parameters
// without a word in the cue are read from empty text, and surplus words are ignored.
void Raise(const Clip::Cue& cue, Node& node) {
  for (const Ref<Component>& component : node.GetAll<Component>()) {
    if (const SceneMethod* method = FindHandler(*component, cue.handler)) {
      Arguments arguments;
      for (size_t i = 0; i < method->parameters.size(); ++i) {
        arguments.push_back(method->parameters[i](i < cue.arguments.size() ? cue.arguments[i] : "",
                                                  CueContext(node)));
      }
      method->call(*component, arguments);
      return;
    }
  }
  throw Error("no component has a HANDLER({})", cue.handler);
}

}  // namespace

COMPONENT(ClipPlayer, FIELD(clips), FIELD(autoPlay), FIELD(realTime), FIELD(ambient), HANDLER(Play),
          HANDLER(Stop));

void ClipPlayer::AddClip(ClipPtr clip) {
  // Also drops the old clip's state, so that the new clip starts with its own length and the
  // default speed.
  RemoveClip(clip->name);
  clips.push_back(std::move(clip));
}

void ClipPlayer::RemoveClip(std::string_view name) {
  // Stop has to run before the erasing: it reaches its state through State, which returns null
  // once the clip has left `clips`.
  if (IsPlaying(name)) {
    Stop();
  }
  states_.erase(std::string(name));
  std::erase_if(clips, [name](const ClipPtr& clip) { return clip->name == name; });
}

void ClipPlayer::ClearClips() {
  Stop();
  states_.clear();
  clips.clear();
}

ClipPtr ClipPlayer::FindClip(std::string_view name) const {
  const auto found = std::ranges::find(clips, name, &Clip::name);
  return found == clips.end() ? nullptr : *found;
}

// The state is made on first request and then kept, so a speed set before Play holds when the clip
// starts. Playback takes the length from the clip, so changing it in the state has no effect
// there.
ClipState* ClipPlayer::State(std::string_view name) {
  const ClipPtr clip = FindClip(name);
  return clip ? &states_.try_emplace(clip->name, ClipState{.length = clip->length}).first->second
              : nullptr;
}

bool ClipPlayer::Play(std::string_view name) {
  const ClipPtr clip = name.empty() && !clips.empty() ? clips.front() : FindClip(name);
  if (clip && clip != playing_) {
    // Puts relatively moved nodes back before Bind records their poses; otherwise the old clip's
    // offset would become part of the new pose.
    Stop();
    playing_ = clip;
    State(clip->name)->enabled = true;
    Rewind();
    for (const Clip::Track& track : clip->tracks) {
      Bind(track);
    }
  }
  return clip != nullptr;
}

void ClipPlayer::Stop() {
  if (!playing_) {
    return;
  }
  // The list is emptied first, so that a call back into Stop finds nothing to restore. The neutral
  // value, 0 or for a scale 1, gives back the recorded pose; absolute tracks stay as they are.
  for (const Binding& binding : std::exchange(bindings_, {})) {
    if (binding.track->relative) {
      Show(binding, Vec4(binding.track->property == Property::Scale ? 1 : 0));
    }
  }
  // Must come while playing_ is still set, since Rewind does nothing without it and take_ would
  // not change.
  Rewind();
  State(playing_->name)->enabled = false;
  playing_ = nullptr;
}

// The bindings and their poses stay. The new take makes the next late frame show the clip even
// when it is not an ambient one.
void ClipPlayer::Rewind() {
  if (playing_) {
    State(playing_->name)->time = 0;
    ++take_;
  }
}

void ClipPlayer::OnEnabled() {
  if (autoPlay && !playing_) {
    Play();
  }
}

void ClipPlayer::Bind(const Clip::Track& track) {
  // A path from this node wins over a descendant of the same name deeper down.
  Ref<Node> target = track.target == "." ? node() : node().Find(track.target);
  if (!target) {
    target = node().FindDescendant(track.target);
  }
  if (!target) {
    return;
  }
  if (track.property != Property::Field) {
    bindings_.push_back({&track, target, PlacementOf(*target, track.property)});
    return;
  }
  // Each component of the named type on the node gets a binding of its own.
  for (const auto& component : target->ComponentList()) {
    const Component& candidate = *component;
    const Schema* schema = Schema::Find(typeid(candidate));
    if (schema && schema->name == track.component) {
      bindings_.push_back({.track = &track,
                           .target = component.get(),
                           .setField = &schema->FindField(track.field)->animate});
    }
  }
}

void ClipPlayer::Show(const Binding& binding, const Vec4& value) {
  Entity* target = binding.target.Get();
  if (!target) {
    return;
  }
  switch (binding.track->property) {
    case Property::Position:
    case Property::Angles:
    case Property::Scale:
      // The casts in this switch rely on Bind, which stores a component for Field tracks and a
      // node for the others.
      Place(static_cast<Node&>(*target), *binding.track, binding.pose, value);
      break;
    case Property::Active:
      static_cast<Node&>(*target).SetActive(value.x != 0);
      break;
    case Property::Alpha:
      Appearance::SetAlpha(*target, value.x);
      break;
    case Property::Color:
      Appearance::SetColor(*target, {value.x, value.y, value.z, value.w});
      break;
    case Property::Field:
      (*binding.setField)(static_cast<Component*>(target), value);
      break;
  }
}

void ClipPlayer::OnLateFrame() {
  // This copy keeps the clip alive if a handler stops the player or removes the clip.
  const ClipPtr clip = playing_;
  if (!clip) {
    return;
  }
  ClipState& state = *State(clip->name);
  const float before = state.time;
  // A negative speed plays backwards and is held at 0.
  const float after =
      std::max(before + state.speed * (realTime ? Clock::UnscaledDelta() : Clock::Delta()), 0.0f);
  const bool reachedEnd = after >= clip->length - 1e-5f;
  const bool wraps = reachedEnd && clip->loops && clip->length > 0;
  // With length 2, going from 1.9 by 0.3 gives 2.2 and wraps to 0.2. The max covers an end reached
  // only within the tolerance, which then becomes 0. A step over several lengths counts as one
  // wrap.
  const float time = wraps ? std::fmod(std::max(after, clip->length), clip->length)
                           : std::min(after, clip->length);
  state.time = reachedEnd && !wraps ? clip->length : time;

  // Switching a node may stop this player, so nothing is held across a track.
  const int take = take_;
  // Decides only about the tracks: time and cues go on in frames that are not shown. A new take
  // and the end are shown regardless of the clock.
  const bool shows = ((!(clip->loops || ambient) || Clock::ShowsAmbient(&node())) &&
                      Clock::ShowsMotion(&node())) ||
                     shownTake_ != take || reachedEnd;
  shownTake_ = take;
  for (size_t i = 0; shows && take == take_ && i < bindings_.size(); ++i) {
    const Binding binding = bindings_[i];
    Show(binding, binding.track->keys.At(state.time));
  }
  if (take != take_ || !RaiseCues(*clip, before, reachedEnd ? clip->length : after, reachedEnd)) {
    return;
  }
  if (wraps) {
    // The second part of a wrapped step. From 1.9 to 2.2 in a clip of length 2, the first call
    // covers 1.9 to the end and this one 0 up to 0.2.
    RaiseCues(*clip, 0, time, false);
  } else if (reachedEnd) {
    // The last pose stays.
    bindings_.clear();
    // With no bindings left, Stop puts no relative track back.
    Stop();
  }
}

// Returns false once a handler has stopped or restarted the clip.
bool ClipPlayer::RaiseCues(const Clip& clip, float from, float to, bool includesEnd) {
  const int take = take_;
  for (const Clip::Cue& cue : clip.cues) {
    // The upper bound is left out, so a cue exactly at a frame's time is raised once, by the next
    // step. At the end there is no upper bound, so cues placed beyond an explicit length are
    // raised too. Steps backwards raise none.
    if (take == take_ && cue.time >= from && (cue.time < to || includesEnd)) {
      RunGuarded([&] { Raise(cue, node()); }, [&] { return Describe() + ", clip " + clip.name; });
    }
  }
  return take == take_;
}

}  // namespace orvalen
