#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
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

// Ends a subscription when it goes away. It may outlive its event.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Subscription& operator=(Subscription other) noexcept {
    std::swap(end_, other.end_);
    return *this;
  }
  ~Subscription() {
    if (end_) {
      end_();
    }
  }

 private:
  std::function<void()> end_;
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

  // Subscribes for as long as the result is kept.
  [[nodiscard]] Subscription Listen(Handler handler) {
    const auto identity = std::make_shared<char>();
    const HandlerKey key(identity.get(), 0);
    Subscribe(key, std::move(handler));
    if (!life_.token) {
      life_.token = std::make_shared<char>();
    }
    return Subscription([this, key, identity, life = std::weak_ptr(life_.token)] {
      if (!life.expired()) {
        Unsubscribe(key);
      }
    });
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
  // Tells subscriptions whether this very event still exists, so a copy gets none.
  struct Life {
    Life() = default;
    Life(const Life&) {}
    Life& operator=(const Life&) { return *this; }

    std::shared_ptr<char> token;
  };

  // Replaced on every change, so that a raise in progress keeps its list.
  std::shared_ptr<const Entries> entries_;
  Life life_;
};

}  // namespace orvalen
