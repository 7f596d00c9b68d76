#pragma once

#include "data/battle/dungeon_info.h"

namespace orvalen {

struct MaterMonsterDropInfo;

// Gives a quest's or a wanted poster's item to the monsters that its description names, if it names
// this dungeon. A maxTakeCnt of -1 is no limit.
void AttachItemDrop(DungeonInfo& dungeon, int chapterID, int dungeonID,
                    const MaterMonsterDropInfo& description, int maxTakeCnt);

}  // namespace orvalen
