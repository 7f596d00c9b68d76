/*
 * Prepares a player's battle for each mode. The mode functions go through Begin, which resets the
 * player's battle fields and makes the start state from a dungeon row, and then add their own
 * drops, stages and components to the DungeonInfo it holds. Whatever a mode sets on the player or
 * the dungeon must therefore come after Begin. Loot amounts are drawn here from a source of their
 * own, derived from the battle's seed, so the same seed gives the same amounts.
 */
#include "battle/engine/modes/battle_setup.h"

#include <numeric>

#include "battle/engine/flow/dungeon_generation.h"
#include "data/battle/battle_snapshot.h"
#include "data/battle/lists.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "platform/core/strings.h"

namespace orvalen::BattleSetup {
namespace {

// How often a monster of the story leaves a few coins, and the most that it leaves.
constexpr double kCoinChance = 0.6;
constexpr int kMostCoins = 3;

// Returns a reference into player.BattleInfo, which stays valid until that is replaced. The lab ID
// and the reserved rewards are cleared here, so that nothing of an earlier battle carries over;
// DoctorsLab and Arena fill in theirs afterwards.
BattleSnapShot& Begin(UserInfo& player, std::string_view mode, const auto& id,
                      const IDungeon& dungeon, int seed) {
  player.BattleInfo = player.MakeStartState(dungeon);
  player.BattleOrigin = nullptr;
  player.PlayStatus = fmt::format("{}:{}", mode, id);
  player.Seed = seed;
  player.PlayingLabID = 0;
  player.ReservedRewards.clear();

  BattleSnapShot& battle = *player.BattleInfo;
  battle.seed = seed;
  const auto isItsConfig = [&](const MasterDungeonConfig& row) {
    return row.DungeonID == dungeon.GetDungeonID();
  };
  // Runes are switched on here just for a dungeon without a MasterDungeonConfig row.
  if (MasterTable::Instance().MasterDungeonConfig.Find(isItsConfig) == nullptr) {
    battle.User.UseRune = true;
  }
  return battle;
}

// For amounts that are settled before the battle. It must not mirror the battle's own draws.
SimpleRNG LootSource(int seed) {
  SimpleRNG source;
  // Flipping the bits keeps the link to the seed but starts elsewhere: seed 0 becomes 4294967295,
  // and seed 1 becomes 4294967294.
  source.SetSeed(0, ~static_cast<uint32_t>(seed));
  return source;
}

std::shared_ptr<MonsterInfo> PreparedMonster(int monsterID, double hthDelta, double atkDelta) {
  auto monster = std::make_shared<MonsterInfo>();
  monster->MasterMonsterID = monsterID;
  monster->HealthDelta = hthDelta;
  monster->AttackDelta = atkDelta;
  return monster;
}

// The amount is drawn for each monster in stage order, whether or not the drop later comes about.
// With 10 gold per drop a monster carries 10, 20 or 30; the + 1 is there because Range leaves out
// its upper end.
void AttachCoins(DungeonInfo& dungeon, int seed) {
  const int coin = MasterTable::Instance().Constants().NormalGoldPerDrop;
  SimpleRNG loot = LootSource(seed);
  for (StageInfo& stage : dungeon.Stages) {
    for (const auto& monster : stage.Monsters) {
      monster->DropInfos.push_back({.Chance = kCoinChance,
                                    .DropCondition = MonsterEvent::Die,
                                    .RewardType = "Gold",
                                    .RewardValue = coin * loot.Range(1, kMostCoins + 1)});
    }
  }
}

void AttachPosterDrops(DungeonInfo& dungeon, int chapterID, int dungeonID, int wantedPosterID) {
  // -1 stands for no poster and must not be used as a key into the table.
  if (wantedPosterID == -1) {
    return;
  }
  for (const MaterMonsterDropInfo& drop :
       MasterTable::Instance().WantedPoster[wantedPosterID].MonsterDropInfo) {
    AttachItemDrop(dungeon, chapterID, dungeonID, drop, -1);
  }
}

// A stone pays when it breaks, just before it grows back.
void AttachOre(MonsterInfo& stone, int dayOfWeek, SimpleRNG& loot) {
  // Each row of the day adds a drop of its own, tied by MineHardCode to that row's RegenCount. The
  // amounts come from the caller's source, so the order of stones and rows decides which stone
  // gets what.
  for (const MasterMine& depth : MasterTable::Instance().MasterMine) {
    if (depth.DayOfWeek == dayOfWeek) {
      stone.DropInfos.push_back({.MineHardCode = depth.RegenCount,
                                 .DropCondition = MonsterEvent::BeforeDie,
                                 .RewardType = depth.RewardType,
                                 .RewardValue = loot.Range(depth.RewardMin, depth.RewardMax + 1)});
    }
  }
}

// Builds fresh monsters on each call, in the order of the table's rows. An empty result means that
// the dungeon has no rows here, and both callers then fall back on the dungeon's own stages.
std::vector<StageInfo> ArenaStages(int dungeonID) {
  std::vector<StageInfo> stages;
  for (const MasterArenaStage& row : MasterTable::Instance().ArenaStage) {
    if (row.DungeonID == dungeonID) {
      StageInfo& stage = stages.emplace_back();
      stage.ExtraComponents = row.ExtraComponents;
      for (const int monsterID : row.Monsters) {
        stage.Monsters.push_back(PreparedMonster(monsterID, row.HealthDelta, row.AttackDelta));
      }
    }
  }
  return stages;
}

std::shared_ptr<MonsterInfo> PreparedBoss(int monsterID, int level) {
  // Levels count from 1 and rows from 0, so level 1 reads row 0. The level must be at least 1.
  const MasterRaid& row = MasterTable::Instance().MasterRaid[level - 1];
  auto boss = PreparedMonster(monsterID, row.HealthDelta, row.AttackDelta);
  boss->RaidBoss = true;
  return boss;
}

// Tells the health that a monster would begin with if it were given givenHP. The monster is taken
// by value, so Initialize works on a copy and the caller's stays unprepared. The local generator
// keeps this trial away from the battle's draws.
int StartingHP(MonsterInfo prepared, int givenHP) {
  SimpleRNG unused;
  prepared.CurrentHP = givenHP;
  prepared.Initialize(unused, 0);
  return prepared.CurrentHP;
}

// The least health to prepare a monster with so that it starts with what is wanted.
int HealthBeforeSkills(const MonsterInfo& prepared, int wanted) {
  // A binary search, which relies on the starting health never falling as the given health rises.
  // If skills add half and 150 is wanted, 75 gives 112 and is too low, 113 gives 169 and is
  // enough, and the search closes in on 100. Where rounding skips the wanted value, the result is
  // the least that exceeds it. The upper bound assumes that skills do not reduce health.
  int low = 1;
  int high = wanted;
  while (low < high) {
    const int middle = std::midpoint(low, high);
    if (StartingHP(prepared, middle) < wanted) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

void Normal(UserInfo& player, int dungeonID, int seed, int wantedPosterID) {
  const MasterTable& tables = MasterTable::Instance();
  const MasterDungeon& row = tables.MasterDungeon[dungeonID];
  DungeonInfo& dungeon = Begin(player, BattleMode::kNormal, dungeonID, row, seed).DungeonInfo;
  if (row.Gold > 0) {
    AttachCoins(dungeon, seed);
  }
  AttachPosterDrops(dungeon, row.ChapterID, dungeonID, wantedPosterID);
}

void Mine(UserInfo& player, int dungeonID, int seed, int wantedPosterID) {
  const MasterTable& tables = MasterTable::Instance();
  const MasterDungeon& row = tables.MasterDungeon[dungeonID];
  // One source serves all stones of the dungeon. Making a new one for each stone would give them
  // the same draws.
  SimpleRNG loot = LootSource(seed);
  DungeonInfo& dungeon = Begin(player, BattleMode::kMine, dungeonID, row, seed).DungeonInfo;
  for (StageInfo& stage : dungeon.Stages) {
    stage.ExtraComponents.push_back(
        MakeComponent(ComponentType::kGas, tables.Constants().MineGasDamageRatio));
    if (row.GasFilter > 0) {
      stage.ExtraComponents.push_back(MakeComponent(ComponentType::kGasFilter, row.GasFilter));
    }
    for (const auto& monster : stage.Monsters) {
      if (monster->IsMineStone()) {
        // The chapter's type is what the DayOfWeek of the ore rows is compared with.
        AttachOre(*monster, tables.MasterChapter[row.ChapterID].ChapterType, loot);
      }
    }
  }
  AttachPosterDrops(dungeon, row.ChapterID, dungeonID, wantedPosterID);
}

// Follows the same choice of stages as Arena, so a caller can use it to size the rewards.
int ArenaStageCount(int dungeonID) {
  const int count = CountOf(ArenaStages(dungeonID));
  return count > 0 ? count : CountOf(MasterTable::Instance().MasterDungeon[dungeonID].Stage);
}

void Arena(UserInfo& player, int dungeonID, int seed, std::vector<GeneralReward> stageRewards,
           int wantedPosterID) {
  // Checked before Begin, so a refused call leaves the player as it was. Surplus rewards are
  // accepted.
  if (CountOf(stageRewards) < ArenaStageCount(dungeonID)) {
    throw Error("the arena {} has {} stages but {} rewards", dungeonID, ArenaStageCount(dungeonID),
                stageRewards.size());
  }
  const MasterDungeon& row = MasterTable::Instance().MasterDungeon[dungeonID];
  DungeonInfo& dungeon = Begin(player, BattleMode::kArena, dungeonID, row, seed).DungeonInfo;
  std::vector<StageInfo>& stages = dungeon.Stages;
  // The stages have to be final before the poster's drops and the components are added, or those
  // would go with the replaced list.
  if (std::vector<StageInfo> own = ArenaStages(dungeonID); !own.empty()) {
    stages = std::move(own);
  }
  AttachPosterDrops(dungeon, row.ChapterID, dungeonID, wantedPosterID);
  for (int index = 0; index < CountOf(stages); ++index) {
    std::vector<ExtraComponent>& components = stages[index].ExtraComponents;
    // Boxes and popups that came with the table are removed first, so that each stage ends with
    // one box holding its own index. Three stages get boxes 0, 1 and 2 and popups 1 and 2; the
    // first has no popup, and IsPlayerAction refuses an ArenaAnswer there.
    RemoveComponents(components, ComponentType::kStageRewardBox);
    RemoveComponents(components, ComponentType::kArenaAskPopup);
    components.push_back(MakeComponent(ComponentType::kStageRewardBox, index));
    if (index > 0) {
      components.push_back(MakeComponent(ComponentType::kArenaAskPopup, index));
    }
  }
  // Must follow Begin, which clears this list.
  player.ReservedRewards = std::move(stageRewards);
}

void DoctorsLab(UserInfo& player, int labID, int seed) {
  const MasterTable& tables = MasterTable::Instance();
  // All labs are played in one shared dungeon, so the lab's ID survives just in PlayStatus and
  // PlayingLabID.
  const int level = tables.MasterDoctorsLab[labID].ID;
  Begin(player, BattleMode::kDoctorsLab, level,
        tables.MasterDungeon[MasterTable::GetDoctorsLabDungeonID()], seed);
  player.PlayingLabID = level;
}

void TrueClear(UserInfo& player, int trueClearID, int seed, int wantedPosterID) {
  const MasterTrueClearDungeon& row = MasterTable::Instance().MasterTrueClearDungeon[trueClearID];
  DungeonInfo& dungeon = Begin(player, BattleMode::kTrueClear, trueClearID, row, seed).DungeonInfo;
  AttachPosterDrops(dungeon, row.ChapterID, row.GetDungeonID(), wantedPosterID);
  // The turn limit belongs to the whole dungeon, while gas is put on every stage. Any other
  // condition, or an empty one, adds nothing.
  if (EqualsIgnoreCase(row.ExtraCondition, "TurnLimit")) {
    dungeon.ExtraComponents.push_back(MakeComponent(ComponentType::kTurnLimitCounter, row.ECVal));
  } else if (EqualsIgnoreCase(row.ExtraCondition, "Gas")) {
    for (StageInfo& stage : dungeon.Stages) {
      stage.ExtraComponents.push_back(MakeComponent(ComponentType::kGas, row.ECVal));
    }
  }
}

void Raid(UserInfo& player, const RaidTarget& target, int seed) {
  const std::shared_ptr<MonsterInfo> boss = PreparedBoss(target.monsterID, target.level);
  // At 0 the boss keeps the health it was prepared with, and the search, which needs a wanted
  // value of at least 1, is skipped.
  if (target.currentHP > 0) {
    // Completing the boss applies its health skills to this value too, so they are taken off here.
    boss->CurrentHP = HealthBeforeSkills(*boss, target.currentHP);
  }
  const MasterDungeon& row = MasterTable::Instance().MasterDungeon[MasterTable::GetRaidDungeonID()];
  DungeonInfo& dungeon = Begin(player, BattleMode::kRaid, target.key, row, seed).DungeonInfo;
  // Whatever stages the row brought are replaced by a single one with the boss alone.
  dungeon.Stages.assign(1, StageInfo());
  dungeon.Stages.front().Monsters.push_back(boss);
  dungeon.ExtraComponents.push_back(
      MakeComponent(ComponentType::kTurnLimitCounter, kRaidTurnLimit));
}

// Prepares the boss just as Raid does, so both go by the same row of the level. It touches no
// player and starts no battle.
int RaidBossHealth(int monsterID, int level) {
  return StartingHP(*PreparedBoss(monsterID, level), 0);
}

}  // namespace orvalen::BattleSetup
