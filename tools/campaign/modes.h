#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "campaign/battle.h"

namespace orvalen {

// A mode beside the story that the player visits between story dungeons.
struct SideMode {
  std::string_view name;
  // The battle that the player would start there now, if any.
  std::optional<BattleEntry> (*next)(Device& device);
};

// The arena's free entry, today's mine while its free entries and the stamina last, the doctor's
// lab while there are keys, and the raids while their bosses stand and the stamina lasts.
std::span<const SideMode> SideModes();

// The chapter's true-clear dungeon, once the chapter is cleared and until it is won.
std::optional<BattleEntry> TrueClearEntry(const UserInfo& user, int chapterID);

}  // namespace orvalen
