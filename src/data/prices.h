#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

struct MasterChapter;
struct UserInfo;

// What entering and continuing a battle costs a player now. Screens and the server both ask here.
namespace Prices {

// In "Cash", or else in gold. The dungeon is the running battle's, or -1.
int Continue(const UserInfo& user, std::string_view currency, std::string_view gameMod,
             int dungeonID);

float ArenaRatio(const UserInfo& user, int lastDeadStage);
int Arena(const UserInfo& user, int lastDeadStage);

// Free entries left today in a chapter with a daily limit; negative once some were bought.
int EntriesLeft(const MasterChapter& chapter, DateTime lastPlayed, int playedCnt);
// The same for a weekday's mine.
int WeeklyEntriesLeft(const UserInfo& user, const MasterChapter& chapter);
// In "Cash", for the next entry: nothing while free ones are left.
int WeeklyEntry(const UserInfo& user, const MasterChapter& chapter);

struct Recharge {
  // In "Cash". It rises with each recharge of the day.
  int price = 0;
  int boughtToday = 0;
  // Whether a live event has set the price.
  bool reduced = false;
};
Recharge StaminaRecharge(const UserInfo& user);
// As much stamina as the player's friend points buy, up to a full gauge.
int StaminaForFriendPoints(const UserInfo& user);

// The preset bar has a button for each of these.
inline constexpr int kMostDeckPresets = 5;
// In "Cash", for one more deck preset: each costs as much as the two before it together.
int DeckPreset(const UserInfo& user);

// In gold, for taking back every point spent on a mastery page.
int MasteryClear(const std::vector<int>& page);
// In "Cash", for one more mastery page; none once the player has every page there is.
std::optional<int> MasteryPage(const UserInfo& user);

}  // namespace Prices
}  // namespace orvalen
