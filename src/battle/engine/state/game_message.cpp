#include "battle/engine/state/game_message.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "data/battle/battle_snapshot.h"
#include "platform/core/error.h"

namespace orvalen {
namespace {

// Nearly every message that has parameters or children has at most this many.
constexpr size_t kUsualCount = 6;
// The most parameters that any message has.
constexpr size_t kMostParams = 8;

// The one thing that engines on different threads share. Each thread takes its ids in blocks, so
// that a message costs no shared write; a thread's ids still only grow.
std::atomic<int> IDMaker = 0;
constexpr int kIDsTaken = 1024;

int NextMessageID() {
  thread_local int next = 0;
  thread_local int end = 0;
  if (next == end) {
    next = IDMaker.fetch_add(kIDsTaken, std::memory_order_relaxed);
    end = next + kIDsTaken;
  }
  return next++;
}

}  // namespace

ParamValue& MessageParams::Slot(std::string_view key) {
  if (ParamValue* value = const_cast<ParamValue*>(FindAny(key))) {
    return *value;
  }
  if (inlineCount_ < kInline) {
    Entry& entry = inline_[inlineCount_++];
    entry.first = key;
    return entry.second;
  }
  if (more_.capacity() == 0) {
    more_.reserve(kMostParams - kInline);
  }
  return more_.emplace_back(key, ParamValue()).second;
}

const ParamValue* MessageParams::FindAny(std::string_view key) const {
  for (int i = 0; i < inlineCount_; ++i) {
    if (inline_[i].first == key) {
      return &inline_[i].second;
    }
  }
  for (const auto& [name, value] : more_) {
    if (name == key) {
      return &value;
    }
  }
  return nullptr;
}

void MessageParams::ThrowMissing(std::string_view key) {
  throw Error("the battle message has no parameter \"{}\" of the type asked for", key);
}

MessageType MessageType::Kept(std::string_view name) {
  // Names are never dropped: those that are worked out come from the tables, and are few.
  static std::mutex guard;
  static std::set<std::string, std::less<>> names;
  const std::scoped_lock lock(guard);
  auto found = names.find(name);
  if (found == names.end()) {
    found = names.emplace(name).first;
  }
  return MessageType(std::string_view(*found));
}

MessagePtr NewMessage(const BattleSnapShot& battleStatus, MessageType type) {
  return MakePooled<GameMessage>(battleStatus, type);
}

GameMessage::GameMessage(const BattleSnapShot& battleStatus, MessageType type)
    : Type(type.name()),
      ID(NextMessageID()),
      ActionIndex(static_cast<int>(battleStatus.userActions.size())) {}

GameMessage& GameMessage::Add(MessagePtr child) {
  if (children.capacity() == 0) {
    children.reserve(kUsualCount);
  }
  return *children.emplace_back(std::move(child));
}

const GameMessage* GameMessage::Find(std::string_view type) const {
  if (Type == type) {
    return this;
  }
  for (const MessagePtr& child : children) {
    if (const GameMessage* found = child->Find(type)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace orvalen
