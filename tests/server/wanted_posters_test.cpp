/*
 * Follows a wanted poster through its life: its days on the wall, the items counted from battles,
 * the rewards claimed for them and the drops placed on its monster. Most tests go through the
 * client and read its copy of the poster, while the last builds battles directly with BattleSetup.
 * Dates, steps and monsters are taken from the poster's table row.
 */
#include "battle/engine/modes/battle_setup.h"
#include "data/battle/battle_snapshot.h"
#include "data/wanted_poster_rules.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class ServerWantedPosters : public ServerTest {
 protected:
  // Makes the player strong enough to win and gives him stamina for several battles. The 20
  // cleared records match the limit of 20 in DungeonOfPosterMonster, so that the dungeon it finds
  // is open to him.
  ServerWantedPosters() {
    Arrange([](Player& player) {
      player.user.Level = 30;
      player.user.Stamina = 500;
      player.user.ClearRecord.assign(20, 5);
      player.user.DungeonStarRecord.assign(20, 1);
      for (const auto& card : player.user.allCards) {
        card->Grade = 4;
        player.AddCardExp(*card, 1'000'000);
      }
    });
  }

  // Reads the client's copy, which must hold a poster.
  const WantedPosterInfo& Poster() const { return *me.user.CurWantedPoster; }

  void SetProgress(int items, std::vector<int> rewarded) {
    Arrange([&](Player& player) {
      player.user.CurWantedPoster->ItemCount = items;
      player.user.CurWantedPoster->RewardedCount = std::move(rewarded);
    });
  }

  // Count names the step by the number of items it asks for, not by its place in the list.
  Dict Claim(int count) {
    return me.Call("ReqWantedPosterReward", {{"ID", Poster().ID}, {"Count", count}});
  }

  // A story dungeon that the poster's monster stands in.
  int DungeonOfPosterMonster() const {
    const int monster = tables.WantedPoster[Poster().ID].MonsterID;
    for (const MasterDungeon& dungeon : tables.MasterDungeon) {
      for (const std::vector<int>& stage : dungeon.Stage) {
        // Only normal dungeons within the cleared records will do, for the test has to start and
        // win the one returned.
        if (dungeon.GameMod == BattleMode::kNormal && Contains(stage, monster) && dungeon.ID < 20) {
          return dungeon.ID;
        }
      }
    }
    ADD_FAILURE() << "no dungeon holds the poster's monster";
    return 0;
  }
};

TEST_F(ServerWantedPosters, PostersGoUpInTurnForTheirDays) {
  ASSERT_TRUE(me.user.CurWantedPoster);
  EXPECT_EQ(Poster().ID, 0);
  EXPECT_EQ(Poster().ItemCount, 0);
  EXPECT_EQ(DateTime(Poster().EndDate),
            DateTime(Poster().BeginDate) + TimeSpan::FromDays(tables.WantedPoster[0].Day));

  const int last = tables.WantedPoster.size() - 1;
  // One second past the end the claim is refused although the client still shows the old poster;
  // the next GameBoot puts up the one after it.
  Clock::Set(DateTime(Poster().EndDate) + TimeSpan::FromSeconds(1));
  EXPECT_EQ(Claim(tables.WantedPoster[0].RewardsInfo[0].Count)["ErrNo"].ToString(),
            "WANTED_POSTER_ENDED");
  me.Call("GameBoot");
  EXPECT_EQ(Poster().ID, 1);
  EXPECT_EQ(Poster().ItemCount, 0);

  // Jumps to the last poster and lets it end now, so that a single second is enough to see the
  // turn start over. With 4 posters, 3 is followed by 0.
  Arrange([last](Player& player) {
    player.user.CurWantedPoster->ID = last;
    player.user.CurWantedPoster->EndDate = Clock::UtcNow();
  });
  Clock::Advance(TimeSpan::FromSeconds(1));
  me.Call("GameBoot");
  EXPECT_EQ(Poster().ID, 0) << "after the last poster comes the first again";
}

TEST_F(ServerWantedPosters, TheItemsCountedAreThoseTheReplayedBattleTook) {
  const int dungeon = DungeonOfPosterMonster();
  // The kind of item belongs to the poster, so drops of another kind are left out of the sum.
  const int kind = WantedPosterRules::DropItemType(tables.WantedPoster[Poster().ID]);
  int expected = 0;
  // Drops are a matter of chance, so it fights until the first win that yields something. Wins
  // without a drop are checked as well, and must leave the count at 0.
  for (int win = 0; win < 6 && expected == 0; ++win) {
    ASSERT_EQ(me.StartDungeon(dungeon)["ErrNo"].ToString(), "0");
    // The battle is played out here, and what it took is the sum that the server must reach by
    // replaying the same actions.
    const GameMaster battle = me.PlayBattle();
    for (const DroppedItem& item : battle.user().takenItems) {
      if (item.Reward.RewardType == "WantedPosterDropItem" && item.Reward.Extra == kind) {
        expected += item.Reward.RewardValue;
      }
    }
    Dict report = me.WinReport(battle.battle().userActions);
    // The client's own list of what it took is not believed.
    report.Set("TakenRewards",
               List{GeneralReward("WantedPosterDropItem", 99, kind).ToDictionary()});
    ASSERT_EQ(me.Call("NormalEnd", report)["ErrNo"].ToString(), "0");
    EXPECT_EQ(Poster().ItemCount, expected);
  }
  EXPECT_GT(expected, 0) << "six wins over the poster's monster dropped nothing";
}

TEST_F(ServerWantedPosters, EachStepPaysOnceAndARefusalChangesNothing) {
  const WantedPoster& row = tables.WantedPoster[Poster().ID];
  const WantedPosterReward& first = row.RewardsInfo.at(0);
  // The first step must not be a repeating one, or a second claim could be due for its next
  // stretch.
  ASSERT_LT(first.RepeatCount, 1);
  const int gold = me.user.Gold;
  // One item short of the step.
  SetProgress(first.Count - 1, {});
  EXPECT_EQ(Claim(first.Count)["ErrNo"].ToString(), "WANTED_POSTER_TOO_FEW");
  EXPECT_EQ(me.user.Gold, gold);
  EXPECT_TRUE(Poster().RewardedCount.empty());
  // No step asks for this number, so the request itself is wrong, which is told apart from having
  // too few items.
  EXPECT_EQ(Claim(first.Count + 1)["ErrNo"].ToString(), "INVALID_REQUEST");
  EXPECT_EQ(
      me.Call("ReqWantedPosterReward", {{"ID", Poster().ID + 1}, {"Count", first.Count}})["ErrNo"]
          .ToString(),
      "WANTED_POSTER_ENDED");

  // The surplus of 7 shows that a claim needs at least the step's count, not exactly that.
  SetProgress(first.Count + 7, {});
  const Dict paid = Claim(first.Count);
  ASSERT_EQ(paid["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Gold, gold + first.Rewards.at(0).RewardValue);
  EXPECT_EQ(Poster().RewardedCount, std::vector{first.Count});
  EXPECT_EQ(paid["GameUser"].AsDict()["CurWantedPoster"].AsDict()["RewardedCount"].AsList().size(),
            1U);
  // There are items enough, but the step is already in RewardedCount, and a paid step gets the
  // same answer as one not reached.
  EXPECT_EQ(Claim(first.Count)["ErrNo"].ToString(), "WANTED_POSTER_TOO_FEW");
  EXPECT_EQ(me.user.Gold, gold + first.Rewards.at(0).RewardValue);
}

TEST_F(ServerWantedPosters, ARepeatingStepIsAskedForByItsBaseCountAndPaysEachStretch) {
  const WantedPoster& row = tables.WantedPoster[Poster().ID];
  const auto repeating = std::ranges::find_if(
      row.RewardsInfo, [](const WantedPosterReward& step) { return step.RepeatCount > 0; });
  ASSERT_NE(repeating, row.RewardsInfo.end());
  const int base = repeating->Count;
  const int every = repeating->RepeatCount;
  // With a base of 10 and a stretch of 5 the player has 21 items and was paid at 10 and 15.
  // Claiming by the base, 10, pays the stretch at 20; the next would need 25, so the same claim is
  // then refused.
  SetProgress(base + 2 * every + 1, {base, base + every});
  ASSERT_EQ(Claim(base)["ErrNo"].ToString(), "0");
  EXPECT_EQ(Poster().RewardedCount, (std::vector{base, base + every, base + 2 * every}));
  EXPECT_EQ(Claim(base)["ErrNo"].ToString(), "WANTED_POSTER_TOO_FEW");
}

// The poster's monster drops its item in every battle drawn from rows, not only in the story.
TEST_F(ServerWantedPosters, ThePosterMonsterDropsItsItemInTheArenaTheTrialsAndTheMine) {
  const WantedPoster& poster = tables.WantedPoster[Poster().ID];
  // Returns how many of the poster's monsters carry the item in the battle just set up, and
  // expects that no other monster does.
  const auto drops = [&](const UserInfo& user) {
    int onPosterMonster = 0;
    int elsewhere = 0;
    for (const StageInfo& stage : user.BattleInfo->DungeonInfo.Stages) {
      for (const auto& monster : stage.Monsters) {
        const bool item = std::ranges::any_of(monster->DropInfos, [](const MonsterDropInfo& drop) {
          return drop.RewardType == "WantedPosterDropItem";
        });
        (monster->MasterMonsterID == poster.MonsterID ? onPosterMonster : elsewhere) += item;
      }
    }
    EXPECT_EQ(elsewhere, 0);
    return onPosterMonster;
  };
  const auto holds = [&](const std::vector<int>& monsters) {
    return Contains(monsters, poster.MonsterID);
  };
  // A copy, so that the battles set up below touch neither the client's player nor the server's.
  UserInfo user = me.user;
  const auto arenaStage = std::ranges::find_if(
      tables.ArenaStage, [&](const MasterArenaStage& row) { return holds(row.Monsters); });
  ASSERT_NE(arenaStage, tables.ArenaStage.end());
  const int arena = arenaStage->DungeonID;
  // One reward is handed over for each stage of the arena.
  BattleSetup::Arena(user, arena, 1,
                     std::vector<GeneralReward>(BattleSetup::ArenaStageCount(arena), {"Gold", 1}),
                     poster.ID);
  EXPECT_GT(drops(user), 0);
  // The same arena with the poster left out, which shows that the drops above came from the poster
  // and not from the arena's rows.
  BattleSetup::Arena(user, arena, 1,
                     std::vector<GeneralReward>(BattleSetup::ArenaStageCount(arena), {"Gold", 1}));
  EXPECT_EQ(drops(user), 0) << "without a poster";

  for (const MasterTrueClearDungeon& trial : tables.MasterTrueClearDungeon) {
    // Trials without the monster are passed over, as they have nothing to carry the item.
    if (std::ranges::any_of(trial.Stage, holds)) {
      BattleSetup::TrueClear(user, trial.ID, 1, poster.ID);
      EXPECT_GT(drops(user), 0) << trial.ID;
    }
  }
  const MasterDungeon& mine = tables.MasterDungeon[100];
  ASSERT_EQ(mine.GameMod, BattleMode::kMine);
  BattleSetup::Mine(user, mine.ID, 1, poster.ID);
  // However many stages of the mine list the monster, a single one is expected to carry the item,
  // and none if no stage lists it.
  EXPECT_EQ(drops(user), std::ranges::count_if(mine.Stage, holds) > 0 ? 1 : 0);
}

}  // namespace
}  // namespace orvalen
