#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/ordered_map.h"

namespace orvalen {

struct BattleSnapShot;
struct GameMessage;

using MessagePtr = std::shared_ptr<GameMessage>;
// The children of a message, in memory that the thread's pool recycles.
using MessageList = std::vector<MessagePtr, PoolAllocator<MessagePtr>>;

// The type of a message: a literal, or a name that Kept() holds for the rest of the program's run.
// Messages are made by the thousand, and keep only a view of it.
class MessageType {
 public:
  template <size_t N>
  MessageType(const char (&name)[N]) : name_(name, N - 1) {}
  // For a name that is worked out: the same text always gives the same kept copy.
  static MessageType Kept(std::string_view name);

  std::string_view name() const { return name_; }

 private:
  explicit MessageType(std::string_view kept) : name_(kept) {}

  std::string_view name_;
};

MessagePtr NewMessage(const BattleSnapShot& battleStatus, MessageType type = "General");

// The parameter "StatMap": what each card now hits and heals for, by card id.
struct ShownStats {
  int Atk = 0;
  int Rcv = 0;
};
using StatMap = OrderedMap<int, ShownStats>;

// One named value of a message. Like std::any, but a list, a text or a shared record is kept
// inside it rather than on the heap, since a battle action writes thousands of them.
class ParamValue {
 public:
  ParamValue() = default;
  ParamValue(const ParamValue& other) { CopyFrom(other); }
  ParamValue(ParamValue&& other) noexcept { MoveFrom(other); }
  ParamValue& operator=(const ParamValue& other) {
    if (this != &other) {
      Reset();
      CopyFrom(other);
    }
    return *this;
  }
  ParamValue& operator=(ParamValue&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  template <class T>
    requires(!std::is_same_v<std::decay_t<T>, ParamValue>)
  ParamValue& operator=(T&& value) {
    using Held = std::decay_t<T>;
    Reset();
    if constexpr (kInside<Held>) {
      new (storage_) Held(std::forward<T>(value));
    } else {
      *reinterpret_cast<Held**>(storage_) = TakeOutside<Held>(std::forward<T>(value));
    }
    ops_ = &kOps<Held>;
    return *this;
  }
  ~ParamValue() { Reset(); }

  // Null when it holds another type.
  template <class T>
  const T* Get() const {
    if (ops_ != &kOps<T>) {
      return nullptr;
    }
    if constexpr (kInside<T>) {
      return std::launder(reinterpret_cast<const T*>(storage_));
    } else {
      return *reinterpret_cast<const T* const*>(storage_);
    }
  }

 private:
  static constexpr size_t kRoom = 32;
  template <class T>
  static constexpr bool kInside = sizeof(T) <= kRoom && alignof(T) <= alignof(std::max_align_t) &&
                                  std::is_nothrow_move_constructible_v<T>;

  struct Ops {
    void (*copy)(const ParamValue& from, ParamValue& to);
    void (*move)(ParamValue& from, ParamValue& to) noexcept;
    void (*destroy)(ParamValue& value) noexcept;
  };
  template <class T>
  static T& Inside(ParamValue& value) {
    return *std::launder(reinterpret_cast<T*>(value.storage_));
  }
  template <class T>
  static T*& Outside(ParamValue& value) {
    return *reinterpret_cast<T**>(value.storage_);
  }
  // A record too large to keep inside lives in the thread's pool, like the message itself.
  template <class Held, class T>
  static Held* TakeOutside(T&& value) {
    static_assert(alignof(Held) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* block = block_pool::Take(sizeof(Held));
    try {
      return new (block) Held(std::forward<T>(value));
    } catch (...) {
      block_pool::Give(block, sizeof(Held));
      throw;
    }
  }
  template <class T>
  static void CopyOf(const ParamValue& from, ParamValue& to) {
    to = *from.Get<T>();
  }
  template <class T>
  static void MoveOf(ParamValue& from, ParamValue& to) noexcept {
    if constexpr (kInside<T>) {
      new (to.storage_) T(std::move(Inside<T>(from)));
      Inside<T>(from).~T();
    } else {
      Outside<T>(to) = Outside<T>(from);
    }
    to.ops_ = std::exchange(from.ops_, nullptr);
  }
  template <class T>
  static void DestroyOf(ParamValue& value) noexcept {
    if constexpr (kInside<T>) {
      Inside<T>(value).~T();
    } else {
      T* held = Outside<T>(value);
      held->~T();
      block_pool::Give(held, sizeof(T));
    }
  }
  // Its address tells the type apart.
  template <class T>
  static constexpr Ops kOps = {&CopyOf<T>, &MoveOf<T>, &DestroyOf<T>};

  void Reset() noexcept {
    if (ops_ != nullptr) {
      std::exchange(ops_, nullptr)->destroy(*this);
    }
  }
  void CopyFrom(const ParamValue& other) {
    if (other.ops_ != nullptr) {
      other.ops_->copy(other, *this);
    }
  }
  void MoveFrom(ParamValue& other) noexcept {
    if (other.ops_ != nullptr) {
      other.ops_->move(other, *this);
    }
  }

  const Ops* ops_ = nullptr;
  alignas(std::max_align_t) std::byte storage_[kRoom];
};

// The named values of a message. Records are copies, or shared ones that no longer change, and
// enumerations are kept as their numbers.
// docs/battle.md lists the type of each.
class MessageParams {
 public:
  // The key is a literal, because only a view of it is kept.
  template <size_t N, class T>
  void Set(const char (&key)[N], T&& value) {
    if constexpr (std::is_enum_v<std::remove_cvref_t<T>>) {
      Slot({key, N - 1}) = static_cast<int>(value);
    } else {
      Slot({key, N - 1}) = std::forward<T>(value);
    }
  }

  // A record that nothing changes any more, kept without a copy. Find and Get read it as the
  // record itself.
  template <size_t N, class T>
  void Share(const char (&key)[N], std::shared_ptr<T> record) {
    Slot({key, N - 1}) = std::shared_ptr<const T>(std::move(record));
  }

  bool Has(std::string_view key) const { return FindAny(key) != nullptr; }

  // Calls `visit(key, value)` for each parameter in the order in which they were set.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (int i = 0; i < inlineCount_; ++i) {
      visit(inline_[i].first, inline_[i].second);
    }
    for (const auto& [key, value] : more_) {
      visit(key, value);
    }
  }

  // What a value holds as a T, itself or shared; null when it holds another type.
  template <class T>
  static const T* Read(const ParamValue& value) {
    if (const T* held = value.Get<T>()) {
      return held;
    }
    const auto* shared = value.Get<std::shared_ptr<const T>>();
    return shared != nullptr ? shared->get() : nullptr;
  }

  // Null when the key is missing or holds another type.
  template <class T>
  const T* Find(std::string_view key) const {
    const ParamValue* value = FindAny(key);
    return value != nullptr ? Read<T>(*value) : nullptr;
  }

  // Throws, naming the key, when it is missing or holds another type.
  template <class T>
    requires(!std::is_enum_v<T>)
  const T& Get(std::string_view key) const {
    const T* value = Find<T>(key);
    if (value == nullptr) {
      ThrowMissing(key);
    }
    return *value;
  }
  template <class E>
    requires std::is_enum_v<E>
  E Get(std::string_view key) const {
    return static_cast<E>(Get<int>(key));
  }

 private:
  ParamValue& Slot(std::string_view key);
  const ParamValue* FindAny(std::string_view key) const;
  [[noreturn]] static void ThrowMissing(std::string_view key);

  using Entry = std::pair<std::string_view, ParamValue>;
  // Most messages have one parameter or two, kept inside the message; the rest follow in `more_`.
  static constexpr int kInline = 3;
  std::array<Entry, kInline> inline_;
  int inlineCount_ = 0;
  std::vector<Entry, PoolAllocator<Entry>> more_;
};

// One thing that happened in a battle, with what happened inside it as its children. Make them with
// NewMessage, whose memory the thread's pool recycles.
struct GameMessage {
  explicit GameMessage(const BattleSnapShot& battleStatus, MessageType type = "General");

  // Appends a child and returns it.
  GameMessage& Add(MessagePtr child);
  // The first message of a type in this tree, depth first and this one included, or null.
  const GameMessage* Find(std::string_view type) const;

  MessageParams Params;
  std::string_view Type;
  int Param1 = 0;
  int Param2 = 0;
  // Grows with every message of the program's run. It is no part of any battle.
  int ID = 0;
  // The place in the action list of the action that wrote the message.
  int ActionIndex = 0;
  MessageList children;
  int CardID = 0;
  int TargetMonID = 0;
  bool Crit = false;
};

}  // namespace orvalen
