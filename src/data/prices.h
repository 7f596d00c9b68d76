#pragma once

#include <string_view>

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

// Free entries left today in a weekday's mine; negative once some were bought.
int WeeklyEntriesLeft(const UserInfo& user, const MasterChapter& chapter);
// In "Cash", for the next entry: nothing while free ones are left.
int WeeklyEntry(const UserInfo& user, const MasterChapter& chapter);

}  // namespace Prices
}  // namespace orvalen
