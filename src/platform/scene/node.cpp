/*
 * Maintains the node tree and carries activity, layers, messages and destruction through it.
 * Owning pointers run downwards, from a scene's roots through child lists, while the parent and
 * scene links are plain pointers. Moves go through Unlink and Link, and then RefreshActive brings
 * the cached active flags and the components into line. Hooks can change the tree in the middle of
 * an operation, so methods hold shared pointers to themselves, walk copies, and test again before
 * going on.
 */
#include "platform/scene/node.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/guard.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/schema.h"
#include "platform/scene/world.h"

namespace orvalen {

NodeArg::NodeArg(Entity* entity) {
  Ref<Node>& self = *this;
  // An absent or destroyed entity leaves the reference empty, which SetParent reads as the top of
  // the scene.
  if (!entity || entity->IsDestroyed()) {
    return;
  }
  if (auto* component = dynamic_cast<Component*>(entity)) {
    self = component->node();
  } else {
    self = static_cast<Node*>(entity);
  }
}

Ref<Node> Node::Create(std::string name, const NodeArg& parent) {
  const std::shared_ptr<Node> node(new Node(std::move(name)));
  World::Current().Scenes().Adopt({node}, parent.Get());
  return node.get();
}

void Node::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    throw Error("{}: there is no layer {}", Path(), layer);
  }
  layer_ = layer;
  layerIsOwn_ = true;
}

void Node::InheritLayer() {
  // A node with its own layer ends the walk, so the nodes below it keep theirs even when a higher
  // ancestor moves to another layer.
  if (layerIsOwn_) {
    return;
  }
  if (parent_) {
    layer_ = parent_->layer_;
  }
  for (const auto& child : children_) {
    child->InheritLayer();
  }
}

std::string Node::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Node::SetActive(bool active) {
  if (activeSelf_ != active && !IsDestroyed()) {
    activeSelf_ = active;
    RefreshActive({Self()});
  }
}

// The flags of the whole tree change before any hook runs, and every component wakes before any is
// enabled. Hooks may change the tree meanwhile, so each component looks at the flags again.
void Node::RefreshActive(const std::vector<std::shared_ptr<Node>>& nodes) {
  std::vector<Ref<Component>> changed;
  for (const auto& node : nodes) {
    node->UpdateActiveFlags(changed);
  }
  for (const auto step : {&Component::Wake, &Component::Sync}) {
    for (const Ref<Component>& component : changed) {
      if (component) {
        (component.Get()->*step)();
      }
    }
  }
}

void Node::UpdateActiveFlags(std::vector<Ref<Component>>& changed) {
  // A root counts as active only inside a scene, which keeps every node of a template inactive
  // whatever its own flag says.
  const bool active = activeSelf_ && !dying_ && (parent_ ? parent_->active_ : scene_ != nullptr);
  // Descendants depend on this node through active_ alone, so an unchanged value means that
  // nothing below needs a visit.
  if (active == active_) {
    return;
  }
  active_ = active;
  for (const auto& component : components_) {
    changed.emplace_back(component.get());
    if (!active) {
      component->EndOwnedWork(Component::Ending::Deactivated);
    }
  }
  for (const auto& child : children_) {
    child->UpdateActiveFlags(changed);
  }
}

void Node::Destroy(float delay) {
  if (!IsDestroyed()) {
    RequireScene("destroyed");
    // Only an immediate request marks the node as doomed. With a delay of 2 at time 10 the entry
    // is due at 12, and IsDying stays false meanwhile.
    doomed_ = doomed_ || delay <= 0;
    World& world = World::Current();
    world.doomed_.push_back({this, world.clocks.time + delay});
  }
}

void Node::DestroyNow() {
  if (dying_) {
    return;
  }
  RequireScene("destroyed");
  const std::shared_ptr<Node> self = Self();
  // Set before the refresh, so that the whole subtree turns inactive and its components hear of it
  // while the tree is still linked.
  dying_ = true;
  RefreshActive({self});

  std::vector<std::shared_ptr<Node>> nodes;
  CollectTree(nodes);
  for (const auto& node : nodes) {
    // An ancestor's hook may have moved the node to safety, such as back into its pool.
    if (node->IsWithin(*this)) {
      node->dying_ = true;
      // Copied because retiring a component can run code that changes the node's list.
      for (const auto& component : std::vector(node->components_)) {
        component->Retire();
      }
    }
  }
  // A hook may already have buried this node, for instance by destroying an ancestor at once.
  if (!IsDestroyed()) {
    Unlink();
    Bury();
  }
}

void Node::Bury() {
  auto& graveyard = World::Current().graveyard_;
  // The graveyard shares ownership, so an object whose own method is still on the call stack is
  // not freed when the tree lets go of it.
  graveyard.push_back(Self());
  dying_ = true;
  CutLifeline();
  // The member list is emptied before the loop, so code reached from here no longer finds these
  // components on the node.
  for (auto& component : std::exchange(components_, {})) {
    component->dying_ = true;
    component->EndOwnedWork(Component::Ending::Destroyed);
    component->node_ = nullptr;
    component->CutLifeline();
    graveyard.push_back(std::move(component));
  }
  for (const auto& child : std::exchange(children_, {})) {
    child->parent_ = nullptr;
    child->Bury();
  }
}

void Node::DestroyChildren() {
  // Destroy only queues the child, so the list does not change during this loop.
  for (const auto& child : children_) {
    child->Destroy();
  }
}

Ref<Node> Node::Root() {
  return parent_ ? parent_->Root() : this;
}

void Node::SetParent(const NodeArg& parent, Keep keep) {
  Node* target = parent.Get();
  if (dying_ || target == parent_) {
    return;
  }
  RequireScene("moved");
  if (target) {
    target->RequireScene("given children");
    if (target->IsWithin(*this)) {
      throw Error("{} cannot be moved below itself", Path());
    }
  }
  // Unlink drops the tree's owning pointer; this one keeps the node alive until Link stores a new
  // one.
  const std::shared_ptr<Node> self = Self();
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const Vec3 scale = WorldScale();
  // Read before Unlink clears it. With no target, the node becomes a root of this same scene.
  Scene* scene = GetScene();
  Unlink();
  Link(target, scene);
  if (keep == Keep::World) {
    SetPosition(position);
    // SetRotation derives the local angles anew, so an unchanged rotation is left alone to keep
    // them as they were set, such as 370 degrees.
    if (Rotation() != rotation) {
      SetRotation(rotation);
    }
    // A world scale of 2 below a parent scaled by 4 becomes a local scale of 0.5. Where the
    // parent's scale is 0 no local value could restore it, so that axis keeps its old one.
    const Vec3 outer = target ? target->WorldScale() : Vec3(1);
    for (int axis = 0; axis < 3; ++axis) {
      if (outer[axis] != 0) {
        localScale_[axis] = scale[axis] / outer[axis];
      }
    }
    InvalidateWorld();
  }
  // Placement is final before the first hook runs. The list is a snapshot of references, and each
  // is tested because an earlier hook may have destroyed its component.
  for (const Ref<Component>& component : GetAllInChildren<Component>(Include::Inactive)) {
    if (component && component->awake_) {
      component->Run(&Component::OnReparented);
    }
  }
  RefreshActive({self});
}

bool Node::IsWithin(const Node& ancestorOrSelf) const {
  return this == &ancestorOrSelf || (parent_ && parent_->IsWithin(ancestorOrSelf));
}

Ref<Node> Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) {
    throw Error("{} has no child {}", Path(), index);
  }
  return children_[index].get();
}

std::vector<Ref<Node>> Node::Children() const {
  std::vector<Ref<Node>> children;
  children.reserve(children_.size());
  for (const auto& child : children_) {
    children.emplace_back(child.get());
  }
  return children;
}

int Node::SiblingIndex() const {
  const auto* siblings = Siblings();
  if (!siblings) {
    return 0;
  }
  return static_cast<int>(std::ranges::find(*siblings, this, &std::shared_ptr<Node>::get) -
                          siblings->begin());
}

void Node::SetSiblingIndex(int index) {
  if (auto* siblings = Siblings()) {
    // Held because the erase below may drop the last other owner. The index counts places after
    // removal: in A, B, C, moving A to 1 gives B, A, C, and 9 puts it last.
    std::shared_ptr<Node> self = Self();
    std::erase(*siblings, self);
    const int place = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + place, std::move(self));
  }
}

Ref<Node> Node::Find(std::string_view path) {
  if (path.empty()) {
    return this;
  }
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == path.npos ? "" : path.substr(slash + 1);
  for (const auto& child : children_) {
    if (child->name_ == first) {
      // Siblings may share a name. If the first "Panel" has no "Title", the search goes on to the
      // next "Panel".
      if (Ref<Node> found = child->Find(rest)) {
        return found;
      }
    }
  }
  return {};
}

Ref<Node> Node::FindDescendant(std::string_view name) const {
  for (const auto& child : children_) {
    // Each child's subtree is searched before the next child, so a match deep under the first
    // child beats a direct child further on.
    if (Ref<Node> found = child->name_ == name ? child.get() : child->FindDescendant(name)) {
      return found;
    }
  }
  return {};
}

Scene* Node::GetScene() const {
  return parent_ ? parent_->GetScene() : scene_;
}

void Node::SurviveSceneLoads() {
  RequireScene("kept");
  const std::shared_ptr<Node> root = Root()->Self();
  root->Unlink();
  root->Link(nullptr, &World::Current().Scenes().Survivors());
}

void Node::Attach(std::shared_ptr<Component> component) {
  if (IsDestroyed()) {
    throw Error("a component was added to the destroyed node {}", name_);
  }
  // Wake and Sync can run the component's own code, so its node link and its place in the list
  // come first.
  component->node_ = this;
  components_.push_back(component);
  component->Wake();
  component->Sync();
}

bool Node::Send(std::string_view handler, const Arguments& arguments) {
  bool heard = false;
  if (!active_) {
    return heard;
  }
  // Handlers may add or destroy components, so the loop walks a copy and skips those destroyed on
  // the way. A handler that throws is logged, still counts as heard, and does not stop the rest.
  for (const auto& component : std::vector(components_)) {
    const SceneMethod* method =
        component->IsDestroyed() ? nullptr : FindHandler(*component, handler);
    if (method) {
      heard = true;
      RunGuarded([&] { method->call(*component, arguments); },
                 [&] { return component->Describe() + ", " + method->name; });
    }
  }
  return heard;
}

bool Node::Broadcast(std::string_view handler, const Arguments& arguments) {
  // The nodes are gathered up front, inactive ones included; Send tests each flag at its turn, so
  // a node switched off by an earlier handler stays silent.
  std::vector<std::shared_ptr<Node>> nodes;
  CollectTree(nodes);
  bool heard = false;
  for (const auto& node : nodes) {
    heard |= node->Send(handler, arguments);
  }
  return heard;
}

std::shared_ptr<Node> Node::Self() {
  return std::static_pointer_cast<Node>(shared_from_this());
}

std::vector<std::shared_ptr<Node>>* Node::Siblings() const {
  if (parent_) {
    return &parent_->children_;
  }
  return scene_ ? &scene_->roots : nullptr;
}

void Node::Link(Node* parent, Scene* scene) {
  parent_ = parent;
  // The scene pointer is kept on roots alone. Either a parent or a scene must be given, because
  // the next line needs a sibling list.
  scene_ = parent ? nullptr : scene;
  Siblings()->push_back(Self());
  InheritLayer();
  InvalidateWorld();
}

// Callers must hold a shared pointer, since the erased entry may be the last owner. The active
// flags stay as they were until RefreshActive.
void Node::Unlink() {
  if (auto* siblings = Siblings()) {
    std::erase(*siblings, Self());
  }
  parent_ = nullptr;
  scene_ = nullptr;
}

void Node::RequireScene(std::string_view operation) const {
  if (!GetScene()) {
    throw Error("{} is a template and cannot be {}; instantiate it first", Path(), operation);
  }
}

void Node::CollectTree(std::vector<std::shared_ptr<Node>>& nodes) {
  nodes.push_back(Self());
  for (const auto& child : children_) {
    child->CollectTree(nodes);
  }
}

}  // namespace orvalen
