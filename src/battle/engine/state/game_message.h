#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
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
class MessagePtr;
class MessageType;

MessagePtr NewMessage(const BattleSnapShot& battleStatus, MessageType type);

// Where the messages of one action live together. The tree is dropped in one step when the last
// handle to any message in it goes, so the links from a message to its children count nothing.
// A tree is used on one thread at a time.
class MessageArena {
 public:
  MessageArena(const MessageArena&) = delete;
  MessageArena& operator=(const MessageArena&) = delete;

  // An empty arena that nothing holds yet.
  static MessageArena* Open();
  // Room for one message; Fill says that it now holds one.
  void* Room();
  // Whether the room that there is now is taken, so that Room must find more.
  bool Full() const noexcept;
  void Fill() noexcept { ++used_; }

  void Hold() noexcept { ++holders_; }
  void Let() noexcept {
    if (--holders_ == 0) {
      Close();
    }
  }
  // Whether something beside the caller holds it.
  bool HeldElsewhere() const { return holders_ > 1; }
  // Lets go of a hold while something else holds it.
  void LetOther() noexcept { --holders_; }

  struct Chunk;

 private:
  MessageArena() = default;
  ~MessageArena() = default;
  [[gnu::noinline]] void AddChunk();
  void Close() noexcept;

  int holders_ = 0;
  // The messages in the newest chunk.
  int used_ = 0;
  Chunk* newest_ = nullptr;
};

// While one lives, the thread's new messages go to one arena of their own. Each action has one.
class MessageScope {
 public:
  MessageScope();
  ~MessageScope();
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

 private:
  MessageArena* arena_;
  MessageArena* outer_;
};

// A handle that keeps a message, and every message of its action with it, alive.
class MessagePtr {
 public:
  MessagePtr() = default;
  MessagePtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): as a pointer
  MessagePtr(const MessagePtr& other) noexcept : message_(other.message_) { Hold(); }
  // A child link of a tree moves out as a handle of its own.
  MessagePtr(MessagePtr&& other) noexcept
      : message_(std::exchange(other.message_, nullptr)), counted_(other.counted_) {
    if (!counted_) {
      other.message_ = message_;
      counted_ = true;
      Hold();
    }
  }
  MessagePtr& operator=(MessagePtr other) noexcept {
    std::swap(message_, other.message_);
    std::swap(counted_, other.counted_);
    return *this;
  }
  ~MessagePtr() { Let(); }

  GameMessage* get() const { return message_; }
  GameMessage* operator->() const { return message_; }
  GameMessage& operator*() const { return *message_; }
  explicit operator bool() const { return message_ != nullptr; }
  void reset() noexcept { *this = nullptr; }
  friend bool operator==(const MessagePtr& a, const MessagePtr& b) {
    return a.message_ == b.message_;
  }
  friend bool operator==(const MessagePtr& a, std::nullptr_t) { return a.message_ == nullptr; }

 protected:
  friend MessagePtr NewMessage(const BattleSnapShot& battleStatus, MessageType type);
  friend class ChildLink;

  inline void Hold() noexcept;
  inline void Let() noexcept;

  GameMessage* message_ = nullptr;
  // False for the link from a message to a child in its own arena.
  bool counted_ = true;
};

// The link from a message to a child. It counts only a child from another arena, and moves as it
// is when its list grows.
class ChildLink : public MessagePtr {
 public:
  // What a link sets in the flags of its list when it counts its child.
  static constexpr uint8_t kCounts = 1;
  // `flags` has kCounts set when the link counts its child.
  ChildLink(MessagePtr&& child, const MessageArena* parentArena, uint8_t& flags) noexcept;
  ChildLink(ChildLink&& other) noexcept {
    message_ = std::exchange(other.message_, nullptr);
    counted_ = other.counted_;
  }
  ChildLink& operator=(ChildLink&& other) noexcept {
    if (this != &other) {
      Let();
      message_ = std::exchange(other.message_, nullptr);
      counted_ = other.counted_;
    }
    return *this;
  }
  ChildLink(const ChildLink&) = delete;
  ChildLink& operator=(const ChildLink&) = delete;
  ~ChildLink() = default;

 private:
  // A child of another arena, or one that nothing else holds.
  [[gnu::noinline]] void LinkOther(MessagePtr& child, const MessageArena* parentArena,
                                   uint8_t& flags) noexcept;
};

// The children of a message. The first four are kept inside the message, since most messages have
// at most four; a longer list moves to memory that the thread's pool recycles.
class MessageList {
 public:
  using value_type = ChildLink;
  using iterator = ChildLink*;
  using const_iterator = const ChildLink*;

  MessageList() noexcept {}  // NOLINT(modernize-use-equals-default): leaves the room as it is
  MessageList(const MessageList&) = delete;
  MessageList& operator=(const MessageList&) = delete;
  ~MessageList() {
    // No link counts its child and the links are kept inside: dropping them does nothing.
    if (flags_ == 0) {
      return;
    }
    // Nor does dropping a link that counts nothing, as the links of a longer list mostly are.
    if ((flags_ & ChildLink::kCounts) != 0) {
      clear();
    }
    if (items_ != Inside()) {
      block_pool::Give(items_, capacity_ * sizeof(ChildLink));
    }
  }

  ChildLink* begin() { return items_; }
  ChildLink* end() { return items_ + size_; }
  const ChildLink* begin() const { return items_; }
  const ChildLink* end() const { return items_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ChildLink& operator[](size_t index) { return items_[index]; }
  const ChildLink& operator[](size_t index) const { return items_[index]; }
  ChildLink& front() { return items_[0]; }
  const ChildLink& front() const { return items_[0]; }
  ChildLink& back() { return items_[size_ - 1]; }
  const ChildLink& back() const { return items_[size_ - 1]; }

  ChildLink& Append(MessagePtr&& child, const MessageArena* parentArena) {
    if (size_ == capacity_) {
      return GrowAndAppend(std::move(child), parentArena);
    }
    return *new (items_ + size_++) ChildLink(std::move(child), parentArena, flags_);
  }
  // Keeps the first `count` children.
  void KeepFirst(size_t count) {
    while (size_ > count) {
      items_[--size_].~ChildLink();
    }
  }
  void clear() { KeepFirst(0); }
  // Whether dropping the list has nothing to do: no link counts its child, and the links are kept
  // inside.
  bool LeavesNothing() const { return flags_ == 0; }
  // Not 0 when dropping the list has something to do.
  unsigned ToDrop() const { return flags_; }

 private:
  static constexpr uint32_t kInside = 4;
  // Set when the links have moved out of the message.
  static constexpr uint8_t kOutside = 2;
  ChildLink* Inside() { return std::launder(reinterpret_cast<ChildLink*>(inside_)); }
  // The child may be one of the list's own links, which growing moves: it is taken out first.
  [[gnu::noinline]] ChildLink& GrowAndAppend(MessagePtr&& child, const MessageArena* parentArena);

  ChildLink* items_ = Inside();
  uint32_t size_ = 0;
  uint32_t capacity_ = kInside;
  // ChildLink::kCounts when a link counts its child, and kOutside: 0 when dropping the list has
  // nothing to do.
  uint8_t flags_ = 0;
  alignas(ChildLink) std::byte inside_[kInside * sizeof(ChildLink)];
};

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
// Made by the dozen an action, in the thread's pool.
using StatMap = OrderedMap<int, ShownStats, PoolAllocator<std::pair<int, ShownStats>>>;

// A list that a message holds. It lives in the thread's pool, like the message: a std::vector given
// to MessageParams::Set is copied or moved into one. Read one with List or FindList.
template <class T>
using ParamList = std::vector<T, PoolAllocator<T>>;

// One named value of a message. Like std::any, but a list, a text or a shared record is kept
// inside it rather than on the heap, since a battle action writes thousands of them.
class ParamValue {
 public:
  // Leaves the room as it is: a message is made with three empty values.
  ParamValue() noexcept {}  // NOLINT(modernize-use-equals-default)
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
  // Nothing reads a value that has gone, so it is not marked empty.
  ~ParamValue() {
    if (ops_ != nullptr && ops_->destroy != nullptr) {
      ops_->destroy(*this);
    }
  }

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

 public:
  // Whether a value of the type needs nothing done when it goes.
  template <class T>
  static constexpr bool kLeavesNothing = kInside<T> && std::is_trivially_destructible_v<T>;

 private:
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
  // Its address tells the type apart. A number or a flag needs nothing done when it goes.
  template <class T>
  static constexpr Ops kOps = {&CopyOf<T>, &MoveOf<T>, kLeavesNothing<T> ? nullptr : &DestroyOf<T>};

  void Reset() noexcept {
    if (ops_ != nullptr) {
      const Ops* ops = std::exchange(ops_, nullptr);
      if (ops->destroy != nullptr) {
        ops->destroy(*this);
      }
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

// The key of a message's value: a literal, with its bit (MessageParams) worked out as it is
// compiled, since a message is given thousands of values an action.
class MessageKey {
 public:
  template <size_t N>
  consteval MessageKey(const char (&key)[N])  // NOLINT(google-explicit-constructor): as a literal
      : name_(key, N - 1), bit_(BitOf(name_)) {}

  // A key's bit, from its length and two of its letters: the keys that one message holds together
  // mostly differ in it, though keys of one length often share a letter ("Splash" and "Skills").
  static constexpr uint32_t BitOf(std::string_view key) {
    const size_t size = key.size();
    if (size == 0) {
      return 1;
    }
    const auto letter = [&](size_t at) { return static_cast<uint32_t>(key[at]); };
    return uint32_t{1} << ((size + 5 * letter(size > 1 ? 1 : 0) + 2 * letter(size - 1)) % 32);
  }

  std::string_view name() const { return name_; }
  uint32_t bit() const { return bit_; }

 private:
  std::string_view name_;
  uint32_t bit_;
};

// The named values of a message. Records are copies, or shared ones that no longer change, and
// enumerations are kept as their numbers.
// docs/battle.md lists the type of each.
class MessageParams {
  // A std::vector of the general heap, which Set puts into the pool as a ParamList.
  template <class T>
  static constexpr bool kHeapList = false;
  template <class T>
  static constexpr bool kHeapList<std::vector<T>> = !std::is_same_v<T, bool>;

 public:
  // Leaves the room for the values inside as it is: a message is made before it is given any.
  MessageParams() noexcept {}  // NOLINT(modernize-use-equals-default)
  MessageParams(const MessageParams& other)
      : keyBits_(other.keyBits_), owns_(other.owns_), more_(other.more_) {
    for (; inlineCount_ < other.inlineCount_; ++inlineCount_) {
      new (&Inline()[inlineCount_]) Entry(other.Inline()[inlineCount_]);
    }
  }
  MessageParams(MessageParams&& other) noexcept
      : keyBits_(other.keyBits_), owns_(other.owns_), more_(std::move(other.more_)) {
    for (; inlineCount_ < other.inlineCount_; ++inlineCount_) {
      new (&Inline()[inlineCount_]) Entry(std::move(other.Inline()[inlineCount_]));
    }
  }
  MessageParams& operator=(const MessageParams&) = delete;
  MessageParams& operator=(MessageParams&&) = delete;
  ~MessageParams() {
    // Only the values marked need anything done; the keys are views.
    for (uint32_t marked = owns_ & kOwnedInside; marked != 0; marked &= marked - 1) {
      Inline()[std::countr_zero(marked)].second.~ParamValue();
    }
  }

  // The key is a literal, because only a view of it is kept.
  template <class T>
  void Set(MessageKey key, T&& value) {
    using Held = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<Held>) {
      Slot(key) = static_cast<int>(value);
    } else if constexpr (kHeapList<Held>) {
      // A list from the general heap goes into the pool, which takes it back far sooner.
      using Element = typename Held::value_type;
      if constexpr (std::is_lvalue_reference_v<T>) {
        Slot<true>(key) = ParamList<Element>(value.begin(), value.end());
      } else {
        Slot<true>(key) = ParamList<Element>(std::make_move_iterator(value.begin()),
                                             std::make_move_iterator(value.end()));
      }
    } else if constexpr (!ParamValue::kLeavesNothing<std::decay_t<T>>) {
      Slot<true>(key) = std::forward<T>(value);
    } else {
      Slot(key) = std::forward<T>(value);
    }
  }

  // A record that nothing changes any more, kept without a copy. Find and Get read it as the
  // record itself.
  template <class T>
  void Share(MessageKey key, std::shared_ptr<T> record) {
    Slot<true>(key) = std::shared_ptr<const T>(std::move(record));
  }

  // Whether dropping the values has nothing to do: none of them needs anything done when it goes,
  // and they are all kept inside.
  bool LeavesNothing() const { return owns_ == 0; }
  // Not 0 when dropping the values has something to do.
  unsigned ToDrop() const { return owns_; }

  bool Has(std::string_view key) const { return FindAny(key) != nullptr; }

  // Calls `visit(key, value)` for each parameter in the order in which they were set.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (int i = 0; i < inlineCount_; ++i) {
      visit(Inline()[i].first, Inline()[i].second);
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

  // Null when the key is missing or holds another type. A list is read with FindList.
  template <class T>
    requires(!kHeapList<T>)
  const T* Find(std::string_view key) const {
    const ParamValue* value = FindAny(key);
    return value != nullptr ? Read<T>(*value) : nullptr;
  }

  // Throws, naming the key, when it is missing or holds another type. A list is read with List.
  template <class T>
    requires(!std::is_enum_v<T> && !kHeapList<T>)
  const T& Get(std::string_view key) const {
    const T* value = Find<T>(key);
    if (value == nullptr) {
      ThrowMissing(key);
    }
    return *value;
  }

  // A list of Ts, set or shared; nothing when the key is missing or holds another type.
  template <class T>
  std::optional<std::span<const T>> FindList(std::string_view key) const {
    const ParamValue* value = FindAny(key);
    if (value == nullptr) {
      return std::nullopt;
    }
    if (const auto* list = Read<ParamList<T>>(*value)) {
      return std::span<const T>(*list);
    }
    if (const auto* shared = Read<std::vector<T>>(*value)) {
      return std::span<const T>(*shared);
    }
    return std::nullopt;
  }
  // Throws, naming the key, when it is missing or holds another type.
  template <class T>
  std::span<const T> List(std::string_view key) const {
    const std::optional<std::span<const T>> list = FindList<T>(key);
    if (!list) {
      ThrowMissing(key);
    }
    return *list;
  }
  template <class E>
    requires std::is_enum_v<E>
  E Get(std::string_view key) const {
    return static_cast<E>(Get<int>(key));
  }

 private:
  // Nearly every value set is a message's first of its key, and its key has no other key's bit: the
  // bits settle that without a look at any key, and it goes in the room inside. That is kept
  // inline, where the key's bit is known.
  // A value of a type that needs something done when it goes is `owned`, and is marked.
  template <bool owned = false>
  [[gnu::always_inline]] ParamValue& Slot(MessageKey key) {
    if ((keyBits_ & key.bit()) == 0 && inlineCount_ < kInline) {
      keyBits_ |= key.bit();
      if constexpr (owned) {
        owns_ |= static_cast<uint16_t>(1u << inlineCount_);
      }
      return (new (&Inline()[inlineCount_++]) Entry(key.name(), ParamValue()))->second;
    }
    return owned ? OwnedAfterBits(key.name()) : SlotAfterBits(key.name());
  }
  // The rest of Slot.
  [[gnu::noinline]] ParamValue& SlotAfterBits(std::string_view key);
  [[gnu::noinline]] ParamValue& OwnedAfterBits(std::string_view key);
  [[gnu::noinline]] ParamValue& SlotAfterLooking(std::string_view key);
  // A new key's value.
  ParamValue& Append(std::string_view key);
  // A new key's value, when the room inside is full.
  ParamValue& AppendAfterInside(std::string_view key);
  const ParamValue* FindAny(std::string_view key) const;
  [[noreturn]] static void ThrowMissing(std::string_view key);

  using Entry = std::pair<std::string_view, ParamValue>;
  // Nearly every message has at most eight parameters, kept inside the message (a hit has eight);
  // the rest follow in `more_`. Only the first `inlineCount_` places inside hold an entry.
  static constexpr int kInline = 8;
  Entry* Inline() { return std::launder(reinterpret_cast<Entry*>(inline_)); }
  const Entry* Inline() const { return std::launder(reinterpret_cast<const Entry*>(inline_)); }

  alignas(Entry) std::byte inline_[kInline * sizeof(Entry)];
  // The bits of the keys set (MessageKey::BitOf).
  uint32_t keyBits_ = 0;
  uint16_t inlineCount_ = 0;
  // A bit for each place inside whose value needs something done when it goes, and kOwnedMore
  // when `more_` holds anything: 0 when dropping the values has nothing to do.
  static constexpr uint16_t kOwnedInside = (1u << kInline) - 1;
  static constexpr uint16_t kOwnedMore = 1u << 15;
  uint16_t owns_ = 0;
  std::vector<Entry, PoolAllocator<Entry>> more_;
};

// One thing that happened in a battle, with what happened inside it as its children. Make them with
// NewMessage, which puts them in the arena of the action that writes them.
struct GameMessage {
  explicit GameMessage(const BattleSnapShot& battleStatus, MessageType type = "General");
  GameMessage(const GameMessage&) = delete;
  GameMessage& operator=(const GameMessage&) = delete;
  ~GameMessage() = default;

  // Appends a child and returns it. The handle handed in is taken as it is, without a copy of its
  // own; a handle that is not moved in is copied.
  GameMessage& Add(MessagePtr&& child);
  GameMessage& Add(const MessagePtr& child) { return Add(MessagePtr(child)); }
  // The first message of a type in this tree, depth first and this one included, or null.
  const GameMessage* Find(std::string_view type) const;
  // Whether dropping it has nothing to do, so that its arena may simply let its room go.
  // Asked of every message of a tree as it goes: one test of both, rather than one of each.
  bool LeavesNothing() const { return (Params.ToDrop() | children.ToDrop()) == 0; }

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

 private:
  friend MessagePtr NewMessage(const BattleSnapShot& battleStatus, MessageType type);
  friend class MessagePtr;
  friend class ChildLink;

  // Null for a message made outside NewMessage, which no handle may hold.
  MessageArena* arena_ = nullptr;
};

void MessagePtr::Hold() noexcept {
  if (message_ != nullptr) {
    message_->arena_->Hold();
  }
}

void MessagePtr::Let() noexcept {
  if (counted_ && message_ != nullptr) {
    message_->arena_->Let();
  }
}

}  // namespace orvalen
