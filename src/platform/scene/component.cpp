/*
 * Takes a component through its life: Wake runs OnWake at most once, Sync runs OnEnabled or
 * OnDisabled when the flags and the node's state change whether it should be live, and Retire ends
 * it for good. Wake does not call Sync itself, so a woken component goes live at the next Sync.
 */
#include "platform/scene/component.h"

#include "platform/core/error.h"
#include "platform/scene/guard.h"
#include "platform/scene/node.h"
#include "platform/scene/schema.h"
#include "platform/scene/world.h"

namespace orvalen {

Node& Component::node() const {
  if (!node_) {
    throw Error("{} is on no node", TypeName(typeid(*this)));
  }
  return *node_;
}

void Component::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Sync();
}

void Component::SetActive(bool active) const {
  node().SetActive(active);
}

bool Component::IsActive() const {
  return node_ && node_->IsActive();
}

bool Component::IsActiveSelf() const {
  return node_ && node_->IsActiveSelf();
}

void Component::RemoveFromNode() {
  World& world = World::Current();
  world.doomed_.push_back({this, world.clocks.time});
}

void Component::RemoveFromNodeNow() {
  if (dying_ || !node_) {
    return;
  }
  // This shared pointer keeps the component in memory when its node's list lets go of it below.
  World::Current().graveyard_.push_back(shared_from_this());
  Retire();
  if (node_) {
    std::erase_if(node_->components_, [this](const auto& other) { return other.get() == this; });
    node_ = nullptr;
    CutLifeline();
  }
}

std::string Component::Describe() const {
  return TypeName(typeid(*this)) + (node_ ? " on " + node_->Path() : " (destroyed)");
}

void Component::Wake() {
  if (awake_ || dying_ || !IsActive()) {
    return;
  }
  awake_ = true;
  // Holds Sync back, so a SetEnabled inside OnWake sets the flag without running OnEnabled yet.
  waking_ = true;
  if (!Run(&Component::OnWake)) {
    enabled_ = false;
  }
  waking_ = false;
}

void Component::Sync() {
  const bool shouldLive = enabled_ && awake_ && !waking_ && !dying_ && IsActive();
  if (shouldLive == live_) {
    return;
  }
  // Set before the hooks, so a Sync from within one returns early unless the answer has changed
  // again.
  live_ = shouldLive;
  if (shouldLive) {
    World::Current().Enlist(*this);
    Run(&Component::OnEnabled);
  } else {
    EndOwnedWork(Ending::Disabled);
    Run(&Component::OnDisabled);
  }
}

void Component::Retire() {
  if (dying_) {
    return;
  }
  dying_ = true;
  // With dying_ set, a live component gets OnDisabled here, ahead of OnDestroyed.
  Sync();
  if (awake_) {
    Run(&Component::OnDestroyed);
  }
  EndOwnedWork(Ending::Destroyed);
}

bool Component::Run(void (Component::*hook)()) {
  return RunGuarded([&] { (this->*hook)(); }, [&] { return Describe(); });
}

}  // namespace orvalen
