#pragma once

#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "platform/scene/behaviour.h"

namespace orvalen {

// What Singleton<T> knows about its one T, and the look-up that does not depend on the type.
class SingletonSlot {
 public:
  struct Kind {
    const std::type_info& type;
    std::vector<Ref<Component>> (*findAll)();
    Ref<Component> (*create)();
  };

  Ref<Component> FindOrCreate(const Kind& kind);
  static Ref<Node> NewNode(const std::type_info& type);

  Ref<Component> _instance;
  bool applicationIsQuitting = false;

 private:
  // Recursive, since a manager that is being created may ask for itself as it wakes.
  std::recursive_mutex _lock;
};

// The base of the game's managers, of which there is one for the whole run. One that has parts
// names its template in `kTemplate`.
template <class T>
class Singleton : public Behaviour {
 public:
  // The one placed in a loaded scene, or else a new one that survives scene loads. Empty once it
  // has been destroyed, so that nothing brings a manager back during shutdown.
  static Ref<T> Instance() {
    static constexpr SingletonSlot::Kind kKind{
        typeid(T),
        [] {
          const std::vector<Ref<T>> found = World::Current().FindAll<T>();
          return std::vector<Ref<Component>>(found.begin(), found.end());
        },
        Create};
    return static_cast<T*>(slot_->FindOrCreate(kKind).Get());
  }

  // Destroys this instance in a way that lets Instance make another.
  void ResetInstance() {
    slot_->_instance = nullptr;
    quittingOverride = true;
    node().Destroy();
  }

  // An override must call this one.
  void OnDestroyed() override {
    if (!std::exchange(quittingOverride, false)) {
      slot_->applicationIsQuitting = true;
    }
  }

 private:
  static Ref<Component> Create() {
    if constexpr (requires { T::kTemplate; }) {
      return Instantiate(LoadTemplate(T::kTemplate))->template Get<T>();
    } else {
      return SingletonSlot::NewNode(typeid(T))->template Add<T>();
    }
  }

  static inline WorldLocal<SingletonSlot> slot_;

  bool quittingOverride = false;
};

// The same for a plain class. One with a private constructor befriends its SingletonNative.
template <class T>
class SingletonNative {
 public:
  static std::shared_ptr<T> Instance() {
    const std::lock_guard lock(_syncobj);
    if (!_instance) {
      _instance.reset(new T());
    }
    return _instance;
  }

  static void SetInstance(std::shared_ptr<T> instance) {
    const std::lock_guard lock(_syncobj);
    _instance = std::move(instance);
  }

 private:
  static inline std::mutex _syncobj;
  static inline std::shared_ptr<T> _instance;
};

}  // namespace orvalen
