/*
 * Keeps the game context that rules read on the current thread, and answers from it which events
 * are live and who is playing. A ScopedGameContext installs a context for its lifetime; outside
 * one, Current falls back to a shared default.
 */
#include "data/game_context.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"
#include "platform/core/error.h"

namespace orvalen {
namespace {

// Not owned: the context must outlive the scope that installed it. Other threads do not see it.
thread_local GameContext* scopedContext = nullptr;

}  // namespace

GameContext& GameContext::Current() {
  static GameContext nobodySignedIn;
  return scopedContext ? *scopedContext : nobodySignedIn;
}

std::vector<EnchantEvent> GameContext::LiveEvents() const {
  // Read once, so all three sources are judged at the same moment.
  const DateTime now = Util::GetServerTime();
  const auto isActive = [now](const EnchantEvent& event) { return event.IsActiveAt(now); };
  std::vector<EnchantEvent> events;
  std::ranges::copy_if(MasterTable::Instance().EnchantEvent, std::back_inserter(events), isActive);
  if (const UserInfo* player = Player()) {
    std::ranges::copy_if(player->OwnEvent, std::back_inserter(events), isActive);
  }
  std::ranges::copy_if(OperatorEvents(), std::back_inserter(events), isActive);
  // Latest end first; on a tie, table events precede the player's own, and those precede the
  // operator's.
  std::ranges::stable_sort(events, std::greater{}, &EnchantEvent::EndDate);
  return events;
}

std::vector<EnchantEvent> GameContext::OperatorEvents() const {
  return {};
}

std::string GameContext::GetTierColorHTML(int tier) const {
  const std::vector<Color> colors = TierColors();
  // A tier outside the list gets white.
  return (tier >= 0 && tier < std::ssize(colors) ? colors[tier] : Color::White()).ToHexWithAlpha();
}

ScopedGameContext::ScopedGameContext(GameContext& context)
    : previous_(std::exchange(scopedContext, &context)) {}

ScopedGameContext::~ScopedGameContext() {
  // Restoring the previous context lets scopes nest, provided they end in reverse order on the
  // thread that began them.
  scopedContext = previous_;
}

// For rules that cannot work without a player; LiveEvents instead tests Player() itself and goes
// on without one.
const UserInfo& CurrentPlayer() {
  const UserInfo* player = GameContext::Current().Player();
  if (!player) {
    throw Error("This rule needs a player, and nobody is signed in");
  }
  return *player;
}

std::string WithTierColor(std::string_view text, int tier) {
  return fmt::format("[{}]{}[-]", GameContext::Current().GetTierColorHTML(tier), text);
}

}  // namespace orvalen
