/*
 * Builds the battle's display name from the mode and ID in its play status. Lab and raid battles
 * are settled by mode alone, before the ID is read; the others look up a dungeon row.
 */
#include "data/battle_name.h"

#include "data/battle/battle_snapshot.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"

namespace orvalen {

std::string BattleName(std::string_view playStatus, int playingLabID) {
  const MasterTable& tables = MasterTable::Instance();
  const std::string mode = BattleSnapShot::GetGameMod(playStatus);
  if (mode == BattleMode::kDoctorsLab) {
    // Lab IDs count from 0 and the label from 1, so lab 0 shows as 1.
    return fmt::format("{} - {}", ClientUtil::GetLocalStr("LABEL_DOCTORS_LAB"), playingLabID + 1);
  }
  if (mode == BattleMode::kRaid) {
    return ClientUtil::GetLocalStr("LABEL_RAID_DUNGEON");
  }
  const int id = BattleSnapShot::GetPlayStatusID(playStatus);
  if (mode == BattleMode::kTrueClear) {
    return tables.MasterTrueClearDungeon[id].GetName();
  }
  const MasterDungeon& dungeon = tables.MasterDungeon[id];
  // An arena dungeon skips the chapter lookup and shows its own name alone.
  const std::string chapter =
      mode == BattleMode::kArena ? "" : tables.MasterChapter[dungeon.ChapterID].GetName();
  return chapter.empty() ? dungeon.GetName() : fmt::format("{} - {}", chapter, dungeon.GetName());
}

}  // namespace orvalen
