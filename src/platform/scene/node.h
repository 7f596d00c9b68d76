#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/argument.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace orvalen {

class Node;
struct Scene;

// A parameter that means "a node": takes a node or any of its components, as a reference, a
// pointer or a Ref. Using an empty one throws.
class NodeArg : public Ref<Node> {
 public:
  NodeArg() = default;
  NodeArg(std::nullptr_t) {}
  NodeArg(Entity* entity);
  NodeArg(Entity& entity) : NodeArg(&entity) {}
  template <class T>
  NodeArg(const Ref<T>& ref) : NodeArg(static_cast<Entity*>(ref.Get())) {}
};

// What a node keeps when it moves to another parent.
enum class Keep { World, Local };

// An object of the scene: a name, a place in the transform tree, and components.
class Node final : public Entity {
 public:
  // A new, active node at its parent's origin and on its layer, or at the top of the scene.
  static Ref<Node> Create(std::string name, const NodeArg& parent = {});

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  // Sets this node's layer only. Until this is called, or a scene file names a layer, a node takes
  // its parent's layer whenever it is given a parent.
  void SetLayer(int layer);
  // "Root/Panel/Title", for messages.
  std::string Path() const;

  // The node's own flag.
  bool IsActiveSelf() const { return activeSelf_; }
  // Whether it is in a scene with its own flag and those of all its ancestors set.
  bool IsActive() const { return active_; }
  // Wakes and enables, or disables, every component concerned before it returns.
  void SetActive(bool active);

  // Destroys the node and its descendants at the end of the frame, or after scaled seconds.
  void Destroy(float delay = 0);
  void DestroyNow();
  void DestroyChildren();
  // Whether the node itself is being destroyed, or will be at the end of this frame.
  bool IsDying() const { return doomed_ || dying_; }

  // The tree.
  Ref<Node> Parent() const { return parent_; }
  Node* ParentPtr() const { return parent_; }
  Ref<Node> Root();
  // An empty parent moves the node to the top of its scene.
  void SetParent(const NodeArg& parent, Keep keep = Keep::World);
  bool IsWithin(const Node& ancestorOrSelf) const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Ref<Node> Child(int index) const;
  // A snapshot, so the tree may change while it is walked.
  std::vector<Ref<Node>> Children() const;
  // The live list, for hot loops that do not change the tree.
  const std::vector<std::shared_ptr<Node>>& ChildList() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // The descendant at a path of names ("Panel/Title"), active or not.
  Ref<Node> Find(std::string_view path);
  // The first descendant of that name at any depth, active or not.
  Ref<Node> FindDescendant(std::string_view name) const;
  // Null for a template that belongs to no scene.
  Scene* GetScene() const;
  // Moves the node's root out of its scene, so that it outlives scene loads.
  void SurviveSceneLoads();

  // Placement relative to the parent. Angles are degrees, applied about z, then x, then y, and
  // read back as they were set.
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& position);
  void SetLocalPosition(float x, float y) { SetLocalPosition({x, y, localPosition_.z}); }
  void SetLocalX(float x) { SetLocalPosition(x, localPosition_.y); }
  void SetLocalY(float y) { SetLocalPosition(localPosition_.x, y); }
  void SetLocalZ(float z) { SetLocalPosition({localPosition_.x, localPosition_.y, z}); }
  const Vec3& LocalAngles() const { return localAngles_; }
  void SetLocalAngles(const Vec3& degrees);
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& rotation);
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& scale);
  void SetLocalScale(float scale) { SetLocalScale(Vec3(scale)); }

  // Placement in the world.
  Vec3 Position() const { return Vec3(WorldMatrix()[3]); }
  void SetPosition(const Vec3& position);
  Quat Rotation() const;
  void SetRotation(const Quat& rotation);
  Vec3 Angles() const;
  void SetAngles(const Vec3& degrees);
  // Exact unless a rotated ancestor is scaled unevenly.
  Vec3 WorldScale() const;
  const Mat4& WorldMatrix() const;
  Vec3 ToWorld(const Vec3& localPoint) const;
  Vec3 ToLocal(const Vec3& worldPoint) const;

  // Components. On an active node, Add wakes and enables the new one before it returns.
  template <class T>
  Ref<T> Add() {
    const std::shared_ptr<T> component = Component::Make<T>();
    Attach(component);
    return component.get();
  }
  void Attach(std::shared_ptr<Component> component);
  const std::vector<std::shared_ptr<Component>>& ComponentList() const { return components_; }

  // The first component that is a T, or an empty reference.
  template <class T>
  Ref<T> Get() const {
    return GetPtr<T>();
  }
  // Also finds interfaces that are not components themselves.
  template <class T>
  T* GetPtr() const {
    for (const auto& component : components_) {
      if (T* found = dynamic_cast<T*>(component.get())) {
        return found;
      }
    }
    return nullptr;
  }
  template <class T>
  Ref<T> GetOrAdd() {
    const Ref<T> found = Get<T>();
    return found ? found : Add<T>();
  }
  template <class T>
  std::vector<Ref<T>> GetAll() const {
    std::vector<Ref<T>> found;
    Collect(found);
    return found;
  }
  // These search the node itself, then its descendants depth first.
  template <class T>
  Ref<T> GetInChildren(Include include = Include::Active) const {
    Ref<T> found = Get<T>();
    for (auto child = children_.begin(); !found && child != children_.end(); ++child) {
      if ((*child)->Passes(include)) {
        found = (*child)->GetInChildren<T>(include);
      }
    }
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetAllInChildren(Include include = Include::Active) const {
    std::vector<Ref<T>> found;
    CollectInTree(found, include);
    return found;
  }
  // Searches the node itself, then its ancestors.
  template <class T>
  Ref<T> GetInParents() const {
    const Ref<T> found = Get<T>();
    return found || !parent_ ? found : parent_->GetInParents<T>();
  }

  // Calls the HANDLER of that name on each component of this node, if the node is active.
  // Returns whether any had one. Arguments beyond those a handler takes are dropped.
  bool Send(std::string_view handler, const Arguments& arguments = {});
  // The same for the node and all its active descendants.
  bool Broadcast(std::string_view handler, const Arguments& arguments = {});

 private:
  friend class Component;
  friend class World;
  friend class SceneManager;
  friend class DormantTree;

  explicit Node(std::string name) : name_(std::move(name)) {}

  bool Passes(Include include) const { return activeSelf_ || include == Include::Inactive; }
  template <class T>
  void Collect(std::vector<Ref<T>>& found) const {
    for (const auto& component : components_) {
      if (T* match = dynamic_cast<T*>(component.get())) {
        found.emplace_back(match);
      }
    }
  }
  template <class T>
  void CollectInTree(std::vector<Ref<T>>& found, Include include) const {
    Collect(found);
    for (const auto& child : children_) {
      if (child->Passes(include)) {
        child->CollectInTree(found, include);
      }
    }
  }

  std::shared_ptr<Node> Self();
  std::vector<std::shared_ptr<Node>>* Siblings() const;
  void Link(Node* parent, Scene* scene);
  void Unlink();
  static void RefreshActive(const std::vector<std::shared_ptr<Node>>& nodes);
  void RequireScene(std::string_view operation) const;
  void InheritLayer();
  void Bury();
  void UpdateActiveFlags(std::vector<Ref<Component>>& changed);
  void InvalidateWorld();
  void CollectTree(std::vector<std::shared_ptr<Node>>& nodes);

  std::string name_;
  std::string tag_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;  // Set on roots only.
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  Vec3 localPosition_{0};
  Vec3 localAngles_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable bool worldIsStale_ = true;
  int layer_ = 0;
  bool layerIsOwn_ = false;
  bool activeSelf_ = true;
  bool active_ = false;
  bool doomed_ = false;
  bool dying_ = false;
};

Quat RotationFromAngles(const Vec3& degrees);
// Each angle in [0, 360).
Vec3 AnglesFromRotation(const Quat& rotation);

// Copies a template or a live node with its descendants, keeping its name and local placement.
// References within the tree are redirected to the copy. An active copy is awake on return.
Ref<Node> Instantiate(const NodeArg& original, const NodeArg& parent = {});

// Copies the node of a component, and returns the copy's component of that type.
template <std::derived_from<Component> T>
Ref<T> Instantiate(const Ref<T>& original, const NodeArg& parent = {}) {
  return Instantiate(NodeArg(original), parent)->template Get<T>();
}

// The never-active tree of a file in content/templates, by its path there without ".xml" or by
// its bare name. Throws when the file is missing or broken.
Ref<Node> LoadTemplate(std::string_view name);
bool TemplateExists(std::string_view name);

template <class T>
Ref<T> Component::Get() const {
  return node().Get<T>();
}
template <class T>
Ref<T> Component::GetInChildren(Include include) const {
  return node().GetInChildren<T>(include);
}
template <class T>
std::vector<Ref<T>> Component::GetAllInChildren(Include include) const {
  return node().GetAllInChildren<T>(include);
}
template <class T>
Ref<T> Component::GetInParents() const {
  return node().GetInParents<T>();
}

}  // namespace orvalen
