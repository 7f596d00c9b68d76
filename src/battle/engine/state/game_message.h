#pragma once

#include <any>
#include <memory>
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

MessagePtr NewMessage(const BattleSnapShot& battleStatus, std::string_view type = "General");

// The parameter "StatMap": what each card now hits and heals for, by card id.
struct ShownStats {
  int Atk = 0;
  int Rcv = 0;
};
using StatMap = OrderedMap<int, ShownStats>;

// The named values of a message. Records are copies, and enumerations are kept as their numbers.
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

  bool Has(std::string_view key) const { return FindAny(key) != nullptr; }

  // Calls `visit(key, value)` for each parameter in the order in which they were set.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const auto& [key, value] : entries_) {
      visit(key, value);
    }
  }

  // Null when the key is missing or holds another type.
  template <class T>
  const T* Find(std::string_view key) const {
    return std::any_cast<T>(FindAny(key));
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
  std::any& Slot(std::string_view key);
  const std::any* FindAny(std::string_view key) const;
  [[noreturn]] static void ThrowMissing(std::string_view key);

  using Entry = std::pair<std::string_view, std::any>;
  std::vector<Entry, PoolAllocator<Entry>> entries_;
};

// One thing that happened in a battle, with what happened inside it as its children. Make them with
// NewMessage, whose memory the thread's pool recycles.
struct GameMessage {
  explicit GameMessage(const BattleSnapShot& battleStatus, std::string_view type = "General");

  // Appends a child and returns it.
  GameMessage& Add(MessagePtr child);
  // The first message of a type in this tree, depth first and this one included, or null.
  const GameMessage* Find(std::string_view type) const;

  MessageParams Params;
  std::string Type;
  int Param1 = 0;
  int Param2 = 0;
  // Grows with every message of the program's run. It is no part of any battle.
  int ID = 0;
  // The place in the action list of the action that wrote the message.
  int ActionIndex = 0;
  std::vector<MessagePtr> children;
  int CardID = 0;
  int TargetMonID = 0;
  bool Crit = false;
};

}  // namespace orvalen
