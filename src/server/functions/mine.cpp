// The weekday mines: a few free entries a day, and then cash; whatever a run took is paid at its
// end, however it ended.

#include "battle/engine/modes/battle_setup.h"
#include "data/open_checks.h"
#include "data/prices.h"
#include "foundations/core/util.h"
#include "platform/core/lists.h"
#include "server/functions/battles.h"
#include "server/functions/helpers.h"
#include "server/functions/wanted_posters.h"

namespace orvalen {
namespace {

// Only today's mine is open, as the chapter list shows.
bool MayEnter(const Call& call, const MasterDungeon& dungeon) {
  const MasterChapter& chapter = call.tables.MasterChapter[dungeon.ChapterID];
  return dungeon.GameMod == BattleMode::kMine && chapter.Enabled && chapter.IsWeeklyDungeon() &&
         chapter.ChapterType == Util::GetServerTime().DayOfWeek() &&
         Contains(chapter.Dungeons, dungeon.ID) && ClientUtil::CheckOpen(chapter, call.user);
}

void PayEntry(Call& call, const MasterChapter& chapter) {
  UserInfo& user = call.user;
  if (Prices::WeeklyEntriesLeft(user, chapter) < 1) {
    Require(chapter.PriceToEnter >= 1, "ErrNotToday");
    call.Charge("Cash", Prices::WeeklyEntry(user, chapter));
  }
  const DateTime now = Util::GetServerTime();
  if (!Util::IsServerToday(user.LastWeeklyDungeonPlayed)) {
    user.LastWeeklyDungeonPlayedCount = 0;
  }
  user.LastWeeklyDungeonPlayed = now;
  ++user.LastWeeklyDungeonPlayedCount;
}

}  // namespace

CLOUD_FUNCTION(MineStart) {
  const MasterDungeon& dungeon = call.GetRow(call.tables.MasterDungeon, "DungeonID");
  Require(MayEnter(call, dungeon), "DUNGEON_NOT_OPEN");
  const int seed = Battles::Prepare(call);
  call.Charge("Stamina", dungeon.Stamina);
  PayEntry(call, call.tables.MasterChapter[dungeon.ChapterID]);
  // A helper is welcome in the mine, but not needed.
  if (!call.Get<std::string>("FriendInfoID", "").empty()) {
    Helpers::Borrow(call);
  }
  BattleSetup::Mine(call.user, dungeon.ID, seed, WantedPosters::Hang(call));
  Battles::Open(call);
  call.LogAction("MineStart", {{"DungeonID", dungeon.ID}});
}

CLOUD_FUNCTION_PREPARED(MineEnd, Battles::PlayAgain) {
  Battles::SettleRun(call, BattleMode::kMine, [&call](const GameMaster& battle) {
    Battles::PayLoot(call, battle.user());
    WantedPosters::CountDrops(call, battle.user());
    call.player.AddExp(call.tables.MasterDungeon[battle.battle().DungeonID()].Stamina);
    call.LogAction("MineEnd", {{"DungeonID", battle.battle().DungeonID()}});
  });
}

}  // namespace orvalen
