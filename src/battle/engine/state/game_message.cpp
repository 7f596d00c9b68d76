#include "battle/engine/state/game_message.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "data/battle/battle_snapshot.h"
#include "platform/core/error.h"
#include "platform/core/scoped_value.h"

namespace orvalen {
namespace {

// The room that a list of children takes when it first outgrows the room inside its message. An
// attack's own list mostly holds between nine and sixteen.
constexpr uint32_t kUsualCount = 16;
// The room that the values past those inside take at once: few messages have any.
constexpr size_t kMoreAtOnce = 2;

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

ParamValue& MessageParams::SlotAfterBits(std::string_view key) {
  // Of the values that the bits do not settle, most set a key of the very same literal again,
  // found by its address.
  const uint32_t bit = MessageKey::BitOf(key);
  if ((keyBits_ & bit) == 0) {
    keyBits_ |= bit;
    return Append(key);
  }
  const auto same = [&](const Entry& entry) {
    return entry.first.data() == key.data() && entry.first.size() == key.size();
  };
  Entry* inside = Inline();
  for (int i = 0; i < inlineCount_; ++i) {
    if (same(inside[i])) {
      return inside[i].second;
    }
  }
  for (Entry& entry : more_) {
    if (same(entry)) {
      return entry.second;
    }
  }
  return SlotAfterLooking(key);
}

ParamValue& MessageParams::OwnedAfterBits(std::string_view key) {
  ParamValue& value = SlotAfterBits(key);
  // Marks its place inside, or `more_`.
  const uintptr_t at = reinterpret_cast<uintptr_t>(&value) - reinterpret_cast<uintptr_t>(inline_);
  owns_ |= at < sizeof(inline_) ? static_cast<uint16_t>(1u << (at / sizeof(Entry))) : kOwnedMore;
  return value;
}

ParamValue& MessageParams::Append(std::string_view key) {
  if (inlineCount_ < kInline) {
    return (new (&Inline()[inlineCount_++]) Entry(key, ParamValue()))->second;
  }
  return AppendAfterInside(key);
}

ParamValue& MessageParams::AppendAfterInside(std::string_view key) {
  owns_ |= kOwnedMore;
  if (more_.capacity() == 0) {
    more_.reserve(kMoreAtOnce);
  }
  return more_.emplace_back(key, ParamValue()).second;
}

ParamValue& MessageParams::SlotAfterLooking(std::string_view key) {
  if (ParamValue* value = const_cast<ParamValue*>(FindAny(key))) {
    return *value;
  }
  return Append(key);
}

const ParamValue* MessageParams::FindAny(std::string_view key) const {
  // Keys are literals, and one text is mostly one literal: the address settles most comparisons,
  // and the first letter most of the rest.
  const auto same = [&](std::string_view name) {
    return name.size() == key.size() &&
           (name.data() == key.data() || (!key.empty() && name[0] == key[0] &&
                                          std::memcmp(name.data(), key.data(), key.size()) == 0));
  };
  const Entry* inside = Inline();
  for (int i = 0; i < inlineCount_; ++i) {
    if (same(inside[i].first)) {
      return &inside[i].second;
    }
  }
  for (const auto& [name, value] : more_) {
    if (same(name)) {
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

// A chunk holds the messages of a short action; a long one takes more chunks.
constexpr int kChunkRoom = 16;

struct MessageArena::Chunk {
  Chunk* older = nullptr;
  alignas(GameMessage) std::byte room[kChunkRoom][sizeof(GameMessage)];

  GameMessage* At(int index) { return std::launder(reinterpret_cast<GameMessage*>(room[index])); }
};

namespace {

// An arena and its first chunk come as one block, the arena first.
struct ArenaBlock {
  alignas(MessageArena) std::byte arena[sizeof(MessageArena)];
  MessageArena::Chunk first;
};

// Each thread keeps some blocks and chunks for the next actions, since an action opens an arena
// and its caller soon drops it.
class Kept {
 public:
  Kept() {
    arenas_.reserve(kMost);
    chunks_.reserve(kMost);
  }
  ~Kept() {
    gone = true;
    for (void* block : arenas_) {
      ::operator delete(block);
    }
    for (void* chunk : chunks_) {
      ::operator delete(chunk);
    }
  }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;

  static void* TakeArena() { return Take(kept.arenas_, sizeof(ArenaBlock)); }
  static void* TakeChunk() { return Take(kept.chunks_, sizeof(MessageArena::Chunk)); }
  static void GiveArena(void* block) noexcept { Give(kept.arenas_, block); }
  static void GiveChunk(void* chunk) noexcept { Give(kept.chunks_, chunk); }

 private:
  static constexpr size_t kMost = 64;

  static void* Take(std::vector<void*>& shelf, size_t bytes) {
    if (gone || shelf.empty()) {
      return ::operator new(bytes);
    }
    void* block = shelf.back();
    shelf.pop_back();
    return block;
  }
  // A tree may outlive its thread's shelves, and then goes straight to the heap.
  static void Give(std::vector<void*>& shelf, void* block) noexcept {
    if (gone || shelf.size() >= kMost) {
      ::operator delete(block);
      return;
    }
    shelf.push_back(block);
  }

  static thread_local bool gone;
  static thread_local Kept kept;

  std::vector<void*> arenas_;
  std::vector<void*> chunks_;
};

thread_local bool Kept::gone = false;
thread_local Kept Kept::kept;
thread_local MessageArena* currentArena = nullptr;

}  // namespace

MessageArena* MessageArena::Open() {
  auto* block = static_cast<ArenaBlock*>(Kept::TakeArena());
  auto* arena = new (block->arena) MessageArena();
  // Default-initialised, so that the room is not cleared first.
  arena->newest_ = new (&block->first) Chunk;
  return arena;
}

void* MessageArena::Room() {
  if (used_ == kChunkRoom) [[unlikely]] {
    AddChunk();
  }
  return newest_->room[used_];
}

void MessageArena::AddChunk() {
  Chunk* chunk = new (Kept::TakeChunk()) Chunk;
  chunk->older = newest_;
  newest_ = chunk;
  used_ = 0;
}

void MessageArena::Close() noexcept {
  // Dropping a message may let go of messages in other arenas, but never of this one.
  Chunk* chunk = newest_;
  for (int used = used_;; used = kChunkRoom) {
    for (int i = 0; i < used; ++i) {
      // A message with nothing to drop is left as it is, as most are.
      if (GameMessage* message = chunk->At(i); !message->LeavesNothing()) {
        message->~GameMessage();
      }
    }
    if (chunk->older == nullptr) {
      break;
    }
    Kept::GiveChunk(std::exchange(chunk, chunk->older));
  }
  // The first chunk is in the arena's own block, which starts with the arena.
  void* block = this;
  this->~MessageArena();
  Kept::GiveArena(block);
}

MessageScope::MessageScope() : arena_(MessageArena::Open()), outer_(currentArena) {
  arena_->Hold();
  currentArena = arena_;
}

MessageScope::~MessageScope() {
  currentArena = outer_;
  arena_->Let();
}

ChildLink::ChildLink(MessagePtr&& child, const MessageArena* parentArena, uint8_t& flags) noexcept {
  message_ = child.message_;
  if (message_ == nullptr) {
    return;
  }
  // Whatever holds the parent holds a child of its own arena too. Nearly every child is a new
  // message of its parent's action, which something beside the child's handle holds.
  if (child.counted_ && message_->arena_ == parentArena && parentArena->HeldElsewhere())
      [[likely]] {
    child.message_ = nullptr;
    counted_ = false;
    message_->arena_->LetOther();
    return;
  }
  LinkOther(child, parentArena, flags);
}

void ChildLink::LinkOther(MessagePtr& child, const MessageArena* parentArena,
                          uint8_t& flags) noexcept {
  if (child.counted_) {
    // The child's handle becomes the link.
    child.message_ = nullptr;
    flags |= kCounts;
  } else if (message_->arena_ == parentArena) {
    counted_ = false;
  } else {
    Hold();
    flags |= kCounts;
  }
}

namespace {

// Finds room for the message first, as NewMessage does not. Kept apart, so that making a message in
// the room that there is calls nothing out, and has no registers to save.
[[gnu::noinline]] MessagePtr NewMessageInNewRoom(const BattleSnapShot& battleStatus,
                                                 MessageType type) {
  if (currentArena == nullptr) {
    // Outside an action, a message has an arena of its own.
    const ScopedValue own(currentArena, MessageArena::Open());
    return NewMessage(battleStatus, type);
  }
  currentArena->Room();
  return NewMessage(battleStatus, type);
}

}  // namespace

bool MessageArena::Full() const noexcept {
  return used_ == kChunkRoom;
}

MessagePtr NewMessage(const BattleSnapShot& battleStatus, MessageType type) {
  MessageArena* arena = currentArena;
  if (arena == nullptr || arena->Full()) [[unlikely]] {
    return NewMessageInNewRoom(battleStatus, type);
  }
  auto* message = new (arena->Room()) GameMessage(battleStatus, type);
  arena->Fill();
  message->arena_ = arena;
  MessagePtr made;
  made.message_ = message;
  made.Hold();
  return made;
}

GameMessage::GameMessage(const BattleSnapShot& battleStatus, MessageType type)
    : Type(type.name()),
      ID(NextMessageID()),
      ActionIndex(static_cast<int>(battleStatus.userActions.size())) {}

ChildLink& MessageList::GrowAndAppend(MessagePtr&& child, const MessageArena* parentArena) {
  MessagePtr taken(std::move(child));
  const uint32_t capacity = capacity_ == kInside ? kUsualCount : capacity_ * 2;
  auto* items = static_cast<ChildLink*>(block_pool::Take(capacity * sizeof(ChildLink)));
  // A link that has moved out holds nothing, and its place is let go without dropping it.
  ChildLink* from = items_;
  const uint32_t size = size_;
  for (uint32_t i = 0; i < size; ++i) {
    new (items + i) ChildLink(std::move(from[i]));
  }
  if (items_ != Inside()) {
    block_pool::Give(items_, capacity_ * sizeof(ChildLink));
  }
  items_ = items;
  capacity_ = capacity;
  flags_ |= kOutside;
  return *new (items_ + size_++) ChildLink(std::move(taken), parentArena, flags_);
}

GameMessage& GameMessage::Add(MessagePtr&& child) {
  return *children.Append(std::move(child), arena_);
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
