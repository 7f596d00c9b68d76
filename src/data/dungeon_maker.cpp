/*
 * Derives the monsters a player may place from cleared story dungeons, and checks a submitted
 * dungeon against them. The list from OwnedMonsters is what Validated expects as `owned`; the two
 * meet on objectId.
 */
#include "data/dungeon_maker.h"

#include <algorithm>
#include <map>
#include <set>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(MyMonsterInfo, FIELD(objectId), FIELD(Level), FIELD(MasterID), FIELD(ID), FIELD(Placed),
        FIELD(PlacedDungeonId));
REFLECT(MyStageInfo, FIELD(Index), FIELD(monsters));
REFLECT(MyDungeonInfoInternal, FIELD(Stages));
REFLECT(MyDungeonInfo, COMPUTED(Stages), FIELD(maxStageCnt), FIELD(Dump));

const MasterMonster& MyMonsterInfo::GetMasterMonster() const {
  return MasterTable::Instance().MasterMonster[MasterID];
}

namespace DungeonMakerRules {
namespace {

// Master ID 12 gives "mon12". The key depends on the ID alone, so it stays the same each time the
// list is rebuilt.
std::string MonsterKey(int masterID) {
  return "mon" + std::to_string(masterID);
}

// The furthest chapter number in which the player has beaten each kind of monster.
std::map<int, int> MonstersBeaten(const UserInfo& user) {
  const MasterTable& tables = MasterTable::Instance();
  std::map<int, int> beaten;
  for (const MasterChapter& chapter : tables.MasterChapter) {
    // Other chapter types and disabled chapters give no monsters, even if cleared.
    if (chapter.ChapterType != MasterChapter::kStoryType || !chapter.Enabled) {
      continue;
    }
    for (const int dungeonID : chapter.Dungeons) {
      if (!tables.MasterDungeon.Has(dungeonID) || user.GetClearRecord(dungeonID) <= 0) {
        continue;
      }
      for (const std::vector<int>& stage : tables.MasterDungeon[dungeonID].Stage) {
        for (const int monsterID : stage) {
          int& level = beaten[monsterID];
          // A new entry starts at 0 and is lifted to at least 1. A monster beaten in chapters 2
          // and 5 ends at 5, whatever order the chapters come in.
          level = std::max(level, std::max(1, chapter.ChapterNumber));
        }
      }
    }
  }
  return beaten;
}

}  // namespace

std::vector<MyMonsterInfo> OwnedMonsters(const UserInfo& user) {
  const Table<MasterMonster>& monsters = MasterTable::Instance().MasterMonster;
  std::vector<MyMonsterInfo> owned;
  for (const auto& [masterID, level] : MonstersBeaten(user)) {
    if (monsters.Has(masterID) && monsters[masterID].Enabled) {
      // The ID is the position in this list, read before the push, so it can shift as more
      // monsters are earned; objectId does not.
      owned.push_back({.objectId = MonsterKey(masterID),
                       .Level = level,
                       .MasterID = masterID,
                       .ID = static_cast<int>(owned.size())});
    }
  }
  return owned;
}

// With 4 stages a fifth may be bought; with 5 none.
bool CanBuyStage(const MyDungeonInfo& dungeon) {
  return static_cast<int>(dungeon.Stages().size()) < kMostStages;
}

std::optional<MyDungeonInfo> Validated(const MyDungeonInfo& sent,
                                       const std::vector<MyMonsterInfo>& owned, int stages) {
  if (static_cast<int>(sent.Stages().size()) != stages) {
    return std::nullopt;
  }
  // Starts from defaults. Only the grouping into stages and the choice of monsters come from
  // `sent`; levels and indexes do not.
  MyDungeonInfo kept;
  // Shared by all stages, so one monster on two different stages is refused as well.
  std::set<std::string> placed;
  for (const MyStageInfo& stage : sent.Stages()) {
    if (static_cast<int>(stage.monsters.size()) > kMostMonstersOnStage) {
      return std::nullopt;
    }
    MyStageInfo& copy = kept.Dump.Stages.emplace_back();
    copy.Index = static_cast<int>(kept.Dump.Stages.size()) - 1;
    for (const MyMonsterInfo& monster : stage.monsters) {
      const auto own = std::ranges::find(owned, monster.objectId, &MyMonsterInfo::objectId);
      // The insert runs only for an owned monster, and reports false when its objectId was placed
      // before.
      if (own == owned.end() || !placed.insert(monster.objectId).second) {
        return std::nullopt;
      }
      // Copies the owned entry, so a level altered by the sender has no effect.
      MyMonsterInfo& standing = copy.monsters.emplace_back(*own);
      standing.Placed = true;
    }
  }
  return kept;
}

}  // namespace DungeonMakerRules
}  // namespace orvalen
