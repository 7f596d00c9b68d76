#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ref.h"

namespace orvalen {

class Node;

// Whether a search goes into descendants that are switched off.
enum class Include { Active, Inactive };

// A part of a node with a life cycle. Code that also needs routines, delayed calls or
// subscriptions derives from Behaviour. An exception in a hook is logged and ends only that hook.
class Component : public Entity {
 public:
  // Throws once the component is destroyed, and in its constructor.
  Node& node() const;

  // The component's own switch.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True from OnEnabled until OnDisabled: enabled, on an active node.
  bool IsLive() const { return live_; }

  // Shorthands for the same operations of the node.
  void SetActive(bool active) const;
  bool IsActive() const;
  bool IsActiveSelf() const;
  template <class T>
  Ref<T> Get() const;
  template <class T>
  Ref<T> GetInChildren(Include include = Include::Active) const;
  template <class T>
  std::vector<Ref<T>> GetAllInChildren(Include include = Include::Active) const;
  template <class T>
  Ref<T> GetInParents() const;

  // Destroys this component alone, at the end of the frame or at once.
  void RemoveFromNode();
  void RemoveFromNodeNow();

  // "Label on Root/Panel/Title", for messages.
  std::string Describe() const;

  // Once, when the node first becomes active, with all scene fields set. Even if not enabled. A
  // component whose wake fails is left disabled, so that none of its other hooks runs on what it
  // could not set up.
  virtual void OnWake() {}
  virtual void OnEnabled() {}
  // Once, before the first OnFrame.
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  // After every OnFrame, routine and tween of the frame.
  virtual void OnLateFrame() {}
  virtual void OnDisabled() {}
  // Only for a component that woke. Its node and the rest of the tree are still usable.
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool /*paused*/) {}
  // Before the disables of the world's teardown.
  virtual void OnAppQuit() {}
  virtual void OnSceneLoaded(const std::string& /*sceneName*/) {}
  // The node, or one of its ancestors, moved to another parent.
  virtual void OnReparented() {}

  // Creates a component that is on no node yet. Use Node::Add.
  template <class T>
  static std::shared_ptr<T> Make() {
    using Inherited = void (Component::*)();
    auto component = std::make_shared<T>();
    // The frame loop visits only the components that override a per-frame hook.
    Component& base = *component;
    base.ticks_[kPhysicsTick] = !requires {
      { &T::OnPhysicsStep } -> std::same_as<Inherited>;
    };
    base.ticks_[kFrameTick] = !requires {
      { &T::OnFrame } -> std::same_as<Inherited>;
    };
    base.ticks_[kLateTick] = !requires {
      { &T::OnLateFrame } -> std::same_as<Inherited>;
    };
    base.makeAnother_ = []() -> std::shared_ptr<Component> { return Make<T>(); };
    return component;
  }
  std::shared_ptr<Component> MakeAnother() const { return makeAnother_(); }

 protected:
  Component() = default;

 private:
  friend class Node;
  friend class World;
  friend class Behaviour;

  enum Tick : std::uint8_t { kPhysicsTick, kFrameTick, kLateTick, kTickCount };
  enum class Ending : std::uint8_t { Disabled, Deactivated, Destroyed };

  // Lets a behaviour drop whatever it owns that ends at this point.
  virtual void EndOwnedWork(Ending /*ending*/) {}
  // Runs the hooks that bring the component in line with its own and its node's flags.
  void Sync();
  void Wake();
  void Retire();
  bool Run(void (Component::*hook)());

  Node* node_ = nullptr;
  std::shared_ptr<Component> (*makeAnother_)() = nullptr;
  bool enabled_ = true;
  bool waking_ = false;
  bool awake_ = false;
  bool live_ = false;
  bool started_ = false;
  bool dying_ = false;
  bool ticks_[kTickCount] = {};
  bool listed_[kTickCount] = {};
};

}  // namespace orvalen
