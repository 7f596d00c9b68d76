#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace orvalen {

// What makes two handlers the same: the object and the method.
struct HandlerKey {
  HandlerKey() = default;
  template <class Method>
  HandlerKey(const void* target, Method method) : object(target) {
    static_assert(sizeof method <= sizeof methodBytes);
    std::memcpy(methodBytes.data(), &method, sizeof method);
  }
  bool operator==(const HandlerKey&) const = default;

  const void* object = nullptr;
  std::array<char, 2 * sizeof(void*)> methodBytes{};
};

// A multicast event. Handlers run in subscription order, and one subscribed twice runs twice. A
// raise calls the handlers that were subscribed when it began.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void Subscribe(HandlerKey key, Handler handler) {
    auto changed = entries_ ? std::make_shared<Entries>(*entries_) : std::make_shared<Entries>();
    changed->push_back({key, std::move(handler)});
    entries_ = std::move(changed);
  }

  // Removes the latest subscription with that key, if there is one.
  void Unsubscribe(HandlerKey key) {
    for (size_t i = Count(); i-- > 0;) {
      if ((*entries_)[i].key == key) {
        auto changed = std::make_shared<Entries>(*entries_);
        changed->erase(changed->begin() + static_cast<std::ptrdiff_t>(i));
        entries_ = std::move(changed);
        return;
      }
    }
  }

  // The object must unsubscribe before it goes away.
  template <class T, class Method>
  void Subscribe(T* object, Method method) {
    Subscribe(HandlerKey(object, method),
              [object, method](Args... args) { std::invoke(method, object, args...); });
  }

  template <class T, class Method>
  void Unsubscribe(T* object, Method method) {
    Unsubscribe(HandlerKey(object, method));
  }

  void Raise(Args... args) const {
    if (const std::shared_ptr<const Entries> snapshot = entries_) {
      for (const Entry& entry : *snapshot) {
        entry.handler(args...);
      }
    }
  }

  size_t Count() const { return entries_ ? entries_->size() : 0; }
  void Clear() { entries_.reset(); }

 private:
  struct Entry {
    HandlerKey key;
    Handler handler;
  };
  using Entries = std::vector<Entry>;

  // Replaced on every change, so that a raise in progress keeps its list.
  std::shared_ptr<const Entries> entries_;
};

}  // namespace orvalen
