/*
 * Owns the state of the running game and advances it one frame at a time. Step moves the clocks,
 * serves scene requests, and then runs systems, components and routines in a fixed order, with
 * destruction near the end. Components enter through Enlist, are started by StartPending and are
 * then called by Tick for as long as they are live. One World exists at a time, and the Clock
 * functions read it through World::Current, which throws when there is none. The lists may grow
 * while hooks run, so the loops go by index, take the list out first or work on a copy.
 */
#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "platform/core/error.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scheduler.h"
#include "platform/scene/schema.h"

namespace orvalen {
namespace {

World* current = nullptr;

// Visits the active nodes depth first until the visitor returns true.
template <class Visitor>
bool VisitActive(Node& node, const Visitor& visit) {
  // An inactive node hides its whole subtree. A parent is visited before its children.
  return node.IsActive() &&
         (visit(node) || std::ranges::any_of(node.ChildList(), [&](const auto& child) {
            return VisitActive(*child, visit);
          }));
}

// A cover held again holds until the later of its two ends; a new one goes in front of the others.
template <class Hold>
Hold& Renew(std::vector<Hold>& holds, const Ref<Node>& cover, double until) {
  const auto held = std::ranges::find(holds, cover, &Hold::cover);
  if (held != holds.end()) {
    // A hold until 5 that is renewed until 3 still ends at 5. The returned reference is good only
    // until the list next changes.
    held->until = std::max(held->until, until);
    return *held;
  }
  return holds.emplace_back(Hold{cover, until});
}

}  // namespace

namespace Clock {

float Delta() {
  return World::Current().clocks.delta;
}

float UnscaledDelta() {
  return World::Current().clocks.unscaledDelta;
}

double Time() {
  return World::Current().clocks.time;
}

double UnscaledTime() {
  return World::Current().clocks.unscaledTime;
}

double RealTime() {
  return World::Current().clocks.realTime;
}

double SinceSceneLoad() {
  return Time() - World::Current().clocks.sceneLoadTime;
}

float PhysicsStepFraction() {
  // Half a step of backlog gives 0.5. The slack in RunPhysicsSteps can leave the backlog slightly
  // below zero, which the clamp turns into 0.
  return Clamp01(static_cast<float>(World::Current().clocks.physicsBacklog) / kPhysicsStep);
}

std::int64_t Frame() {
  return World::Current().clocks.frame;
}

bool IsAmbientFrame() {
  return World::Current().clocks.ambientFrame;
}

bool ShowsAmbient(const Node* node) {
  const World& world = World::Current();
  return world.clocks.ambientFrame && !(node && world.HoldsAmbient(*node));
}

bool ShowsMotion(const Node* node) {
  return !(node && World::Current().HoldsMotion(*node));
}

float TimeScale() {
  return World::Current().clocks.timeScale;
}

void SetTimeScale(float scale) {
  World::Current().clocks.timeScale = std::max(scale, 0.0f);
}

}  // namespace Clock

World::World()
    : scheduler_(std::make_unique<Scheduler>()), scenes_(std::make_unique<SceneManager>()) {
  // Throwing here leaves the first world current, since the destructor does not run for an object
  // whose constructor threw.
  if (current) {
    throw Error("there is a world already");
  }
  current = this;
}

World::~World() {
  quitting_ = true;
  // Components hear of the quit while scenes, routines and systems all still exist.
  Notify([](Component& component) { component.OnAppQuit(); });
  scenes_->Clear();
  *scheduler_ = {};
  graveyard_.clear();
  // Systems go first, newest to oldest, then the teardown actions in the same order. Each is taken
  // off its list before it is destroyed or run, and both lists are checked again every time,
  // because that code may add to either.
  while (!systems_.empty() || !teardown_.empty()) {
    if (!systems_.empty()) {
      const auto last = std::move(systems_.back());
      systems_.pop_back();
    } else {
      const auto last = std::move(teardown_.back());
      teardown_.pop_back();
      RunGuarded(last, [] { return "teardown"; });
    }
  }
  // Cleared last, so that World::Current still works in all the code run above.
  current = nullptr;
}

void World::HoldAmbientBeneath(const NodeArg& cover, float seconds) {
  const Ref<Node> node = cover;
  if (!node || seconds <= 0) {
    return;
  }
  // The end is in scaled time, so a hold does not run out while the time scale is 0.
  Renew(ambientHolds_, node, clocks.time + seconds);
}

bool World::HoldsAmbient(const Node& node) const {
  for (const AmbientHold& hold : std::views::reverse(ambientHolds_)) {
    if (hold.cover && clocks.time < hold.until) {
      // The newest hold still in force decides alone: nodes within its cover are free even if an
      // older hold would cover them, and all others are held.
      return !node.IsWithin(*hold.cover);
    }
  }
  return false;
}

void World::HoldMotionBeneath(const NodeArg& cover, float seconds,
                              std::function<bool(const Node&)> inFront) {
  const Ref<Node> node = cover;
  if (!node || seconds <= 0) {
    return;
  }
  // Renewing a hold may keep its later end, but the new inFront replaces the old one in any case.
  Renew(motionHolds_, node, clocks.time + seconds).inFront = std::move(inFront);
}

bool World::HoldsMotion(const Node& node) const {
  // Unlike ambient holds, all motion holds in force count: a node moves only if each of them has
  // it within its cover or accepts it as in front.
  return std::ranges::any_of(motionHolds_, [&](const MotionHold& hold) {
    return hold.cover && clocks.time < hold.until && !node.IsWithin(*hold.cover) &&
           !(hold.inFront && hold.inFront(node));
  });
}

World& World::Current() {
  if (!current) {
    throw Error("there is no world");
  }
  return *current;
}

bool World::Exists() {
  return current != nullptr;
}

void World::Step(float seconds) {
  ++clocks.frame;
  // A long stall adds its full length to realTime, but at most kLongestFrame to the unscaled
  // clock.
  clocks.unscaledDelta = std::clamp(seconds, 0.0f, Clock::kLongestFrame);
  clocks.delta = clocks.unscaledDelta * clocks.timeScale;
  clocks.realTime += seconds;
  const double ambientBefore = std::floor(clocks.unscaledTime * Clock::kAmbientRate);
  clocks.unscaledTime += clocks.unscaledDelta;
  clocks.time += clocks.delta;
  // True when the unscaled clock has passed a multiple of the ambient interval. At a rate of 30,
  // going from 0.030 to 0.035 seconds takes the product from 0.9 to 1.05, so the floor changes and
  // the frame counts.
  clocks.ambientFrame = std::floor(clocks.unscaledTime * Clock::kAmbientRate) != ambientBefore;
  const auto over = [&](const auto& hold) {
    return !hold.cover || !hold.cover->IsActive() || clocks.time >= hold.until;
  };
  std::erase_if(ambientHolds_, over);
  std::erase_if(motionHolds_, over);

  scenes_->ServeRequests();
  // Run again after each stage that may create components, so that new ones have had OnStart
  // before the stages that follow. Tick passes over those not yet started.
  StartPending();
  RunSystems(&WorldSystem::BeginFrame);
  StartPending();
  RunPhysicsSteps();
  Tick(Component::kFrameTick, &Component::OnFrame);
  scheduler_->RunDelayedCalls();
  scheduler_->ResumeDue();
  StartPending();
  RunSystems(&WorldSystem::Animate);
  Tick(Component::kLateTick, &Component::OnLateFrame);
  scheduler_->ResumeAll(Wait::Kind::EndOfFrame);
  DestroyDoomed();
  RunSystems(&WorldSystem::EndFrame);
  // The list is taken out before it is cleared, so a destructor that adds to graveyard_ fills a
  // fresh list, which goes at the end of the next step.
  std::exchange(graveyard_, {}).clear();
}

void World::SetPaused(bool paused) {
  // Hooks run only on a change, and paused_ already has its new value by then.
  if (std::exchange(paused_, paused) != paused) {
    Notify([paused](Component& component) { component.OnAppPause(paused); });
  }
}

void World::AtTeardown(std::function<void()> action) {
  teardown_.push_back(std::move(action));
}

std::vector<Ref<Node>> World::Roots() const {
  return scenes_->Roots();
}

Ref<Node> World::Find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  // "A/B/C" looks for a node named A and then for "B/C" beneath it. Without a slash the rest is
  // empty.
  const std::string_view first = nameOrPath.substr(0, slash);
  const std::string_view rest = slash == nameOrPath.npos ? "" : nameOrPath.substr(slash + 1);
  Ref<Node> found;
  const auto matches = [&](Node& node) {
    found = node.Name() == first ? node.Find(rest) : nullptr;
    // An inactive match does not end the search, so a later node of the same name can still be
    // found. It may remain in found, which is why the return value depends on any.
    return found && found->IsActive();
  };
  const bool any = std::ranges::any_of(
      Roots(), [&](const Ref<Node>& root) { return VisitActive(*root, matches); });
  return any ? found : nullptr;
}

std::vector<Ref<Node>> World::FindAllWithTag(std::string_view tag) const {
  std::vector<Ref<Node>> found;
  for (const Ref<Node>& root : Roots()) {
    VisitActive(*root, [&](Node& node) {
      if (node.Tag() == tag) {
        found.emplace_back(node);
      }
      // Never stops the walk, so matches from all roots are collected, parents before their
      // children.
      return false;
    });
  }
  return found;
}

Ref<Node> World::FindWithTag(std::string_view tag) const {
  const std::vector<Ref<Node>> found = FindAllWithTag(tag);
  return found.empty() ? nullptr : found.front();
}

WorldSystem* World::FindSystem(std::type_index type) const {
  // A type is nearly always told by where its name lies, without comparing the names, which the
  // tweens' runner, looked for by every card on the table on every step, spends most on.
  for (const auto& [systemType, system] : systems_) {
    if (systemType.name() == type.name()) {
      return system.get();
    }
  }
  // The same type can have its name stored at two addresses, for example across shared libraries,
  // so a miss above is confirmed by a full comparison.
  for (const auto& [systemType, system] : systems_) {
    if (systemType == type) {
      return system.get();
    }
  }
  return nullptr;
}

WorldSystem& World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
  // The list holds pointers, so the returned reference stays good when more systems are added.
  return *systems_.emplace_back(type, std::move(system)).second;
}

void World::RunSystems(void (WorldSystem::*turn)()) {
  // By index, since a turn may create another system.
  for (size_t i = 0; i < systems_.size(); ++i) {
    WorldSystem& system = *systems_[i].second;
    RunGuarded([&] { (system.*turn)(); }, [&] { return TypeName(typeid(system)); });
  }
}

void World::Enlist(Component& component) {
  // A component enlisted twice before its start appears twice here, and StartPending starts it
  // once. For the tick lists, listed_ keeps out duplicates.
  if (!component.started_) {
    unstarted_.emplace_back(component);
  }
  for (int tick = 0; tick < Component::kTickCount; ++tick) {
    if (component.ticks_[tick] && !std::exchange(component.listed_[tick], true)) {
      tickers_[tick].emplace_back(component);
    }
  }
}

// One that is no longer live is dropped here, and enlisted again when it is next enabled.
void World::StartPending() {
  while (!unstarted_.empty()) {
    // OnStart may enlist more components. They go into the emptied list and are started by the
    // next round of the outer loop.
    for (const Ref<Component>& component : std::exchange(unstarted_, {})) {
      if (component && component->live_ && !std::exchange(component->started_, true)) {
        component->Run(&Component::OnStart);
      }
    }
  }
}

void World::Tick(Component::Tick tick, void (Component::*hook)()) {
  std::vector<Ref<Component>>& tickers = tickers_[tick];
  bool anyLeft = false;
  // Components that a hook enlists lie beyond the count and get their first call in the next pass.
  for (size_t i = 0, count = tickers.size(); i < count; ++i) {
    Component* component = tickers[i].Get();
    if (!component || !component->live_) {
      anyLeft = true;
    } else if (component->started_) {
      component->Run(hook);
    }
  }
  if (anyLeft) {
    std::erase_if(tickers, [tick](const Ref<Component>& component) {
      if (component) {
        // Dropped components are marked as unlisted, or Enlist would refuse them when they are
        // enabled again.
        component->listed_[tick] = component->live_;
      }
      return !component || !component->live_;
    });
  }
}

void World::RunPhysicsSteps() {
  clocks.physicsBacklog += clocks.delta;
  // Clock::Delta gives the fixed step inside physics code, and the frame's own length is put back
  // afterwards.
  const float frameDelta = std::exchange(clocks.delta, Clock::kPhysicsStep);
  // With a step of 0.02, a backlog of 0.05 runs two steps and leaves 0.01 for later frames.
  while (clocks.physicsBacklog >= Clock::kPhysicsStep - Scheduler::kTimeSlack) {
    clocks.physicsBacklog -= Clock::kPhysicsStep;
    Tick(Component::kPhysicsTick, &Component::OnPhysicsStep);
    RunSystems(&WorldSystem::StepPhysics);
    scheduler_->ResumeAll(Wait::Kind::PhysicsStep);
  }
  clocks.delta = frameDelta;
}

// A destruction's hooks may doom others, which then go in the same frame.
void World::DestroyDoomed() {
  for (size_t i = 0; i < doomed_.size(); ++i) {
    // A copy, because hooks may add to doomed_ and move its elements.
    const Doomed doomed = doomed_[i];
    if (doomed.time > clocks.time + Scheduler::kTimeSlack) {
      continue;
    }
    if (const Ref<Node> node = doomed.entity.As<Node>()) {
      node->DestroyNow();
    } else if (const Ref<Component> component = doomed.entity.As<Component>()) {
      component->RemoveFromNodeNow();
    }
  }
  // Destroyed entities now read as null and are removed, while those whose time has not come stay
  // for a later frame.
  std::erase_if(doomed_, [](const Doomed& doomed) { return !doomed.entity; });
}

void World::Notify(const std::function<void(Component&)>& hook) {
  for (const Ref<Component>& found : FindAll<Component>()) {
    // Checked at each turn, since an earlier hook may have destroyed or deactivated this
    // component. The guard is per component, so one failure does not keep the others from being
    // told.
    if (Component* component = found.Get(); component && component->IsActive()) {
      RunGuarded([&] { hook(*component); }, [&] { return component->Describe(); });
    }
  }
}

}  // namespace orvalen
