// The arena: its three ways in, and what a run pays when it ends.

#include "battle/engine/modes/battle_setup.h"
#include "data/arena_rules.h"
#include "data/open_checks.h"
#include "data/prices.h"
#include "foundations/core/server_time.h"
#include "platform/core/lists.h"
#include "server/functions/battles.h"
#include "server/functions/wanted_posters.h"

namespace orvalen {
namespace {

// A run that ended without a death leaves no discount behind.
constexpr int kNoDeath = -1;

// The dungeon that the client asked for must be the one that the rules give it.
void RequireArena(const Call& call, int dungeonID) {
  Require(call.Get<int>("DungeonID") == dungeonID);
  const MasterDungeon& dungeon = call.tables.MasterDungeon[dungeonID];
  const MasterChapter& chapter = call.tables.MasterChapter[dungeon.ChapterID];
  Require(dungeon.GameMod == BattleMode::kArena && chapter.Enabled &&
              chapter.ChapterType == MasterChapter::kArenaType &&
              Contains(chapter.Dungeons, dungeonID) && ClientUtil::CheckOpen(chapter, call.user),
          "DUNGEON_NOT_OPEN");
}

// Each stage's reward goes into the battle, which banks it as the stage is cleared.
void BeginRun(Call& call, int dungeonID, int seed, std::string_view function) {
  ++call.user.ArenaPlayedCount;
  BattleSetup::Arena(call.user, dungeonID, seed, ArenaRules::StageRewards(dungeonID),
                     WantedPosters::Hang(call));
  Battles::Open(call);
  call.LogAction(function, {{"DungeonID", dungeonID}});
}

int StagesCleared(const BattleSnapShot& battle) {
  const DungeonInfo& dungeon = battle.DungeonInfo;
  return dungeon.IsClear() ? CountOf(dungeon.Stages) : dungeon.currentStage;
}

// A stop or a clear pays every banked stage; a death pays none of them, and makes the next entry
// of the day cheaper, the more so the earlier it came.
void EndRun(Call& call, const GameMaster* battle, bool win) {
  UserInfo& user = call.user;
  // A run whose battle is gone names no arena in the player's log.
  Dict logged{{"Win", win}};
  if (battle) {
    const BattleSnapShot& state = battle->battle();
    const int dungeonID = state.DungeonID();
    logged.Set("DungeonID", dungeonID);
    if (win) {
      const auto& banked = battle->user().reservedRewards.list();
      const int cleared = std::min(StagesCleared(state), CountOf(banked));
      for (int stage = 0; stage < cleared; ++stage) {
        call.Grant(banked[stage], "REWARD_ARENA_STAGE");
      }
      WantedPosters::CountDrops(call, battle->user());
      if (dungeonID == ArenaRules::kEventDungeonID && state.DungeonInfo.IsClear()) {
        ++user.ChocoArenaClearCount;
      }
    }
  }
  // Actions that cannot be played again earn no discount.
  user.LastDeadArenaStage = !win && battle ? battle->battle().DungeonInfo.currentStage : kNoDeath;
  call.reply.Set("Win", win);
  call.reply.Set("NextArenaDiscount", Prices::ArenaRatio(user, user.LastDeadArenaStage));
  call.LogAction("ArenaEnd", logged);
}

}  // namespace

CLOUD_FUNCTION(ArenaStart) {
  const int dungeonID = ArenaRules::NextDungeon(call.user);
  RequireArena(call, dungeonID);
  const int seed = Battles::Prepare(call);
  UserInfo& user = call.user;
  // The price rises with each paid entry of the day.
  call.Charge("Cash", Prices::Arena(user, user.LastDeadArenaStage));
  user.LastArenaPlayedCount =
      Util::IsServerToday(user.LastArenaPlayedDate) ? user.LastArenaPlayedCount + 1 : 1;
  user.LastArenaPlayedDate = call.now;
  BeginRun(call, dungeonID, seed, "ArenaStart");
}

CLOUD_FUNCTION(ArenaStartAd) {
  const int dungeonID = ArenaRules::NextDungeon(call.user);
  RequireArena(call, dungeonID);
  Require(ArenaRules::AdEntryAvailable(call.user), "ARENA_AD_ENTRY_USED");
  const int seed = Battles::Prepare(call);
  call.user.LastArenaPlayedDateByAd = call.now;
  BeginRun(call, dungeonID, seed, "ArenaStartAd");
}

CLOUD_FUNCTION(ArenaStartChoco) {
  RequireArena(call, ArenaRules::kEventDungeonID);
  const int seed = Battles::Prepare(call);
  BeginRun(call, ArenaRules::kEventDungeonID, seed, "ArenaStartChoco");
}

CLOUD_FUNCTION_PREPARED(ArenaEnd, Battles::PlayAgain) {
  Battles::Settle(
      call, BattleMode::kArena, [&call](const GameMaster& battle) { EndRun(call, &battle, true); },
      [&call](const GameMaster* battle) { EndRun(call, battle, false); });
}

}  // namespace orvalen
