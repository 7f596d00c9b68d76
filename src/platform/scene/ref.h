#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <typeinfo>

namespace orvalen {

class Entity;

// What weak references share with their target: the pointer is cleared when it is destroyed.
struct Lifeline {
  Entity* target = nullptr;
};

// The common base of nodes and components: something the scene owns and others refer to.
class Entity : public std::enable_shared_from_this<Entity> {
 public:
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity();

  bool IsDestroyed() const { return lifeline_->target == nullptr; }
  // Never given to another entity of this process.
  int InstanceId() const { return instanceId_; }
  const std::shared_ptr<Lifeline>& GetLifeline() const { return lifeline_; }

 protected:
  Entity();
  void CutLifeline() { lifeline_->target = nullptr; }

 private:
  std::shared_ptr<Lifeline> lifeline_;
  int instanceId_;
};

[[noreturn]] void ThrowEmptyRef(bool wasSet);

// A weak reference to a node or component. It tests false when unset or once its target is
// destroyed, and throws when used then. T may be forward-declared wherever a Ref is only stored.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}

  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(U* target) : lifeline_(target ? target->GetLifeline() : nullptr), target_(target) {}

  template <std::derived_from<Entity> U>
    requires std::convertible_to<U*, T*>
  Ref(U& target) : Ref(&target) {}

  template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
  Ref(const Ref<U>& other) : lifeline_(other.lifeline_), target_(other.Get()) {}

  // The target, or null. Do not keep the pointer beyond the current frame.
  T* Get() const { return lifeline_ && lifeline_->target ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T& operator*() const { return *operator->(); }
  T* operator->() const {
    T* target = Get();
    if (!target) {
      ThrowEmptyRef(lifeline_ != nullptr);
    }
    return target;
  }

  // The same target as another type; empty when it is not one.
  template <class U>
  Ref<U> As() const {
    return dynamic_cast<U*>(Get());
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Identity() == other.Identity();
  }
  bool operator==(const Entity* other) const { return Identity() == other; }
  bool operator==(const Entity& other) const { return Identity() == &other; }

 private:
  template <class>
  friend class Ref;

  Entity* Identity() const { return lifeline_ ? lifeline_->target : nullptr; }

  std::shared_ptr<Lifeline> lifeline_;
  T* target_ = nullptr;
};

}  // namespace orvalen
