/*
 * Keeps the owners that want the back key in a world-local list, sorted by level and, within a
 * level, by when they joined. Join and Leave edit the list, while Back and TopBelow walk it from
 * its end, which is the top. Entries whose owner is gone are pruned along the way.
 */
#include "platform/ui/back_key_stack.h"

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <vector>

#include "platform/scene/world.h"

namespace orvalen::BackKeyStack {
namespace {

struct Entry {
  Ref<Behaviour> owner;
  int level = 0;
  std::uint64_t joined = 0;
  Handler onBack;
};

struct Stack {
  // Bottom first.
  std::vector<Entry> entries;
  std::uint64_t joins = 0;
};

WorldLocal<Stack> stack;

void Prune() {
  std::erase_if(stack->entries, [](const Entry& entry) { return !entry.owner; });
}

}  // namespace

void Join(Behaviour& owner, int level, Handler onBack) {
  // Removes an earlier entry first, so an owner has one at most, with its latest level and
  // handler.
  Leave(owner);
  Stack& all = *stack;
  all.entries.push_back({Ref<Behaviour>(&owner), level, ++all.joins, std::move(onBack)});
  // The sort is stable, so the new entry ends up last in its level: with levels 0, 2, 2 in the
  // list, another 0 goes second.
  std::ranges::stable_sort(all.entries, {}, [](const Entry& entry) { return entry.level; });
}

void Leave(const Behaviour& owner) {
  std::erase_if(stack->entries, [&](const Entry& entry) { return entry.owner.Get() == &owner; });
  Prune();
}

bool Contains(const Behaviour& owner) {
  return std::ranges::any_of(stack->entries,
                             [&](const Entry& entry) { return entry.owner.Get() == &owner; });
}

bool Back() {
  Prune();
  // A copy: whoever takes the key may close and leave, or open something new.
  const std::vector<Entry> offered = stack->entries;
  for (const Entry& entry : std::views::reverse(offered)) {
    // The owner is tested again because a handler called earlier in this loop may have destroyed
    // it.
    if (entry.owner && entry.owner->IsLive() && entry.onBack()) {
      return true;
    }
  }
  return false;
}

Ref<Behaviour> TopBelow(int level) {
  Prune();
  for (const Entry& entry : std::views::reverse(stack->entries)) {
    if (entry.level < level && entry.owner->IsLive()) {
      return entry.owner;
    }
  }
  return nullptr;
}

}  // namespace orvalen::BackKeyStack
