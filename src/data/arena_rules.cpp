/*
 * Answers the arena's questions from the master tables and the player's record, and keeps no state
 * of its own.
 */
#include "data/arena_rules.h"

#include "data/open_checks.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"

namespace orvalen::ArenaRules {

bool IsOpen(const UserInfo& user) {
  return ClientUtil::CheckOpen(MasterTable::Instance().OpenCondition.Find(
                                   [](const OpenCondition& row) { return row.UITag == "Arena"; }),
                               user);
}

int NextDungeon(const UserInfo& user) {
  const MasterChapter* chapter = MasterTable::Instance().MasterChapter.Find(
      [](const MasterChapter& row) { return row.ChapterType == MasterChapter::kArenaType; });
  // An empty list has to stop here, because the remainder below would divide by zero.
  if (!chapter || chapter->Dungeons.empty()) {
    throw Error("MasterChapter has no arena chapter with a dungeon");
  }
  const std::vector<int>& dungeons = chapter->Dungeons;
  // The count wraps round the list: with 3 dungeons, a player with 7 runs gets index 1.
  return dungeons.at(user.ArenaPlayedCount % dungeons.size());
}

bool AdEntryAvailable(const UserInfo& user) {
  // The entry returns when the server's date changes, not 24 hours after the last one.
  return !Util::IsServerToday(user.LastArenaPlayedDateByAd);
}

std::vector<GeneralReward> StageRewards(int dungeonID) {
  std::vector<GeneralReward> rewards;
  for (const MasterArenaStage& row : MasterTable::Instance().ArenaStage) {
    if (row.DungeonID == dungeonID) {
      // Rewards keep the order of the table's rows, which therefore has to be the stage order.
      rewards.push_back(row.Reward);
    }
  }
  return rewards;
}

}  // namespace orvalen::ArenaRules
