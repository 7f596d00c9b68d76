#include "data/wanted_poster_rules.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class ServerWantedPosters : public ServerTest {
 protected:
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

  const WantedPosterInfo& Poster() const { return *me.user.CurWantedPoster; }

  void SetProgress(int items, std::vector<int> rewarded) {
    Arrange([&](Player& player) {
      player.user.CurWantedPoster->ItemCount = items;
      player.user.CurWantedPoster->RewardedCount = std::move(rewarded);
    });
  }

  Dict Claim(int count) {
    return me.Call("ReqWantedPosterReward", {{"ID", Poster().ID}, {"Count", count}});
  }

  // A story dungeon that the poster's monster stands in.
  int DungeonOfPosterMonster() const {
    const int monster = tables.WantedPoster[Poster().ID].MonsterID;
    for (const MasterDungeon& dungeon : tables.MasterDungeon) {
      for (const std::vector<int>& stage : dungeon.Stage) {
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
  Clock::Set(DateTime(Poster().EndDate) + TimeSpan::FromSeconds(1));
  EXPECT_EQ(Claim(tables.WantedPoster[0].RewardsInfo[0].Count)["ErrNo"].ToString(),
            "WANTED_POSTER_ENDED");
  me.Call("GameBoot");
  EXPECT_EQ(Poster().ID, 1);
  EXPECT_EQ(Poster().ItemCount, 0);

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
  const int kind = WantedPosterRules::DropItemType(tables.WantedPoster[Poster().ID]);
  int expected = 0;
  for (int win = 0; win < 6 && expected == 0; ++win) {
    ASSERT_EQ(me.StartDungeon(dungeon)["ErrNo"].ToString(), "0");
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
  ASSERT_LT(first.RepeatCount, 1);
  const int gold = me.user.Gold;
  SetProgress(first.Count - 1, {});
  EXPECT_EQ(Claim(first.Count)["ErrNo"].ToString(), "WANTED_POSTER_TOO_FEW");
  EXPECT_EQ(me.user.Gold, gold);
  EXPECT_TRUE(Poster().RewardedCount.empty());
  EXPECT_EQ(Claim(first.Count + 1)["ErrNo"].ToString(), "INVALID_REQUEST");
  EXPECT_EQ(
      me.Call("ReqWantedPosterReward", {{"ID", Poster().ID + 1}, {"Count", first.Count}})["ErrNo"]
          .ToString(),
      "WANTED_POSTER_ENDED");

  SetProgress(first.Count + 7, {});
  const Dict paid = Claim(first.Count);
  ASSERT_EQ(paid["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Gold, gold + first.Rewards.at(0).RewardValue);
  EXPECT_EQ(Poster().RewardedCount, std::vector{first.Count});
  EXPECT_EQ(paid["GameUser"].AsDict()["CurWantedPoster"].AsDict()["RewardedCount"].AsList().size(),
            1U);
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
  SetProgress(base + 2 * every + 1, {base, base + every});
  ASSERT_EQ(Claim(base)["ErrNo"].ToString(), "0");
  EXPECT_EQ(Poster().RewardedCount, (std::vector{base, base + every, base + 2 * every}));
  EXPECT_EQ(Claim(base)["ErrNo"].ToString(), "WANTED_POSTER_TOO_FEW");
}

}  // namespace
}  // namespace orvalen
