#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/node.h"

namespace orvalen {

class Scheduler;
class SceneManager;

// The clocks of the current world, in seconds. They move only in World::Step, so a run on a fixed
// time step is repeatable.
namespace Clock {
inline constexpr float kPhysicsStep = 0.02f;
// A longer frame, after a stall, counts as this long on every clock but the real one.
inline constexpr float kLongestFrame = 1.0f / 3;

// The scaled length of this frame; within a physics step, the length of that step.
float Delta();
float UnscaledDelta();
double Time();
double UnscaledTime();
double RealTime();
// Scaled time since the last single scene load.
double SinceSceneLoad();
// How far this frame lies beyond the last physics step, as a share of a step.
float PhysicsStepFraction();
std::int64_t Frame();
// Ambient loops (a candle's flicker, a figure breathing, drifting dust) show their motion only on
// these frames, a few times a second, so that an idle screen has little to draw.
inline constexpr float kAmbientRate = 10;
bool IsAmbientFrame();
// Whether an ambient loop on `node` shows its motion this frame: on an ambient frame, unless a
// cover that fades in or out over it holds it still meanwhile (World::HoldAmbientBeneath).
bool ShowsAmbient(const Node* node);
// Whether a tweener, tween or clip on `node` shows where it has come to this frame: unless a page
// fading in over the screen from another scene holds it still meanwhile (World::HoldMotionBeneath).
bool ShowsMotion(const Node* node);
float TimeScale();
void SetTimeScale(float scale);
}  // namespace Clock

// A service that lives as long as the world and takes part in its frames: see World::System.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // After the scene loads, before any per-frame hook: input, replies from other threads.
  virtual void BeginFrame() {}
  // After the components' OnPhysicsStep.
  virtual void StepPhysics() {}
  // After OnFrame and the routines, before OnLateFrame: tweens and clips.
  virtual void Animate() {}
  // After the frame's destructions: layout, saving.
  virtual void EndFrame() {}
};

// One run of the game: its scenes, clocks and systems. There is at most one at a time, and
// destroying it quits, disables and destroys everything in it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Throws when there is none.
  static World& Current();
  static bool Exists();

  // Runs one frame that took this many real seconds.
  void Step(float seconds);
  // Tells every active component that the application left or regained the foreground.
  void SetPaused(bool paused);
  // Asks whoever runs the frame loop to end it.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // True during teardown.
  bool IsQuitting() const { return quitting_; }

  // The world's one T, created on first use. Systems take their turns in order of creation, and
  // are destroyed in reverse order after the last node.
  template <std::derived_from<WorldSystem> T>
  T& System() {
    if (WorldSystem* found = FindSystem(typeid(T))) {
      return static_cast<T&>(*found);
    }
    return static_cast<T&>(AddSystem(typeid(T), std::make_unique<T>()));
  }
  // Runs after the last node is gone, latest first.
  void AtTeardown(std::function<void()> action);

  // The top nodes of all loaded scenes.
  std::vector<Ref<Node>> Roots() const;
  // An active node by name, or by a path whose first name may lie at any depth.
  Ref<Node> Find(std::string_view nameOrPath) const;
  std::vector<Ref<Node>> FindAllWithTag(std::string_view tag) const;
  Ref<Node> FindWithTag(std::string_view tag) const;
  template <class T>
  std::vector<Ref<T>> FindAll(Include include = Include::Active) const {
    std::vector<Ref<T>> found;
    for (const Ref<Node>& root : Roots()) {
      if (root->Passes(include)) {
        root->CollectInTree(found, include);
      }
    }
    return found;
  }
  template <class T>
  Ref<T> FindFirst(Include include = Include::Active) const {
    const std::vector<Ref<T>> found = FindAll<T>(include);
    return found.empty() ? Ref<T>() : found.front();
  }

  // For the next `seconds` of scaled time, ambient loops outside `cover` keep still. A cover that
  // fades in or out over the whole screen calls it for its fade: what moves beneath it would
  // otherwise make every ambient frame draw the screen whole again, for a motion that can hardly be
  // seen through it. The hold ends early if the cover goes. Of several covers, the one that began
  // to hold last is the one in front, so only what lies outside it keeps still: a popup over
  // another's shade moves on.
  void HoldAmbientBeneath(const NodeArg& cover, float seconds);
  bool HoldsAmbient(const Node& node) const;
  // For the next `seconds` of scaled time, the tweeners, tweens and clips outside `cover` keep
  // still too, but for those on nodes that `inFront` tells: they show where they were until the
  // hold ends, though their time runs on, and one that ends meanwhile shows its end and says so
  // when it would have. A page that fades in over the whole screen, such as the battle's loading
  // page, calls it for its fade: the screens beneath are about to be hidden, and whatever moved on
  // them would make every frame of the fade draw them whole again. What is drawn in front of it,
  // such as a question that closes above it, moves on. The hold ends early if the cover goes.
  void HoldMotionBeneath(const NodeArg& cover, float seconds,
                         std::function<bool(const Node&)> inFront);
  bool HoldsMotion(const Node& node) const;

  SceneManager& Scenes() { return *scenes_; }
  Scheduler& GetScheduler() { return *scheduler_; }

  // Read these through Clock.
  struct Clocks {
    float delta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    double realTime = 0;
    double sceneLoadTime = 0;
    double physicsBacklog = 0;
    std::int64_t frame = 0;
    bool ambientFrame = true;
  };
  Clocks clocks;

 private:
  friend class Node;
  friend class Component;
  friend class SceneManager;

  struct Doomed {
    Ref<Entity> entity;
    double time;
  };
  struct AmbientHold {
    Ref<Node> cover;
    double until;
  };

  WorldSystem* FindSystem(std::type_index type) const;
  WorldSystem& AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);
  void RunSystems(void (WorldSystem::*turn)());
  void Enlist(Component& component);
  void StartPending();
  void Tick(Component::Tick tick, void (Component::*hook)());
  void RunPhysicsSteps();
  void DestroyDoomed();
  void Notify(const std::function<void(Component&)>& hook);

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
  std::vector<std::function<void()>> teardown_;
  std::vector<Ref<Component>> unstarted_;
  std::vector<Ref<Component>> tickers_[Component::kTickCount];
  std::vector<Doomed> doomed_;
  std::vector<AmbientHold> ambientHolds_;
  struct MotionHold {
    Ref<Node> cover;
    double until;
    std::function<bool(const Node&)> inFront;
  };
  std::vector<MotionHold> motionHolds_;
  // Destroyed entities keep their memory until the frame ends, for the calls still inside them.
  std::vector<std::shared_ptr<Entity>> graveyard_;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool quitting_ = false;
};

// Class-wide state that starts afresh with each world:
//   static inline WorldLocal<std::map<int, Row>> cache;   cache->clear();   *flag = true;
// A static Ref needs none of this, since it empties with its target.
template <class T>
class WorldLocal {
 public:
  WorldLocal() = default;
  explicit WorldLocal(T initial) : make_([initial] { return initial; }) {}

  T& operator*() {
    if (!value_) {
      World::Current().AtTeardown([this] { value_.reset(); });
      value_.reset(make_ ? new T(make_()) : new T());
    }
    return *value_;
  }
  T* operator->() { return &**this; }

 private:
  std::function<T()> make_;
  std::unique_ptr<T> value_;
};

}  // namespace orvalen
