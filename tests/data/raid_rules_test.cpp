/*
 * Checks the raid rules: who has a reward, how many boxes and pieces a rank earns, which level the
 * wheel starts from, and how records and raids are sorted. The tests build plain raid and record
 * values around the fixture's clock and pass them to RaidRules or to the raid's own methods. The
 * two MasterRaid rows supply the numbers, and the second leaves its reward lists empty on purpose
 * to reach the fallback.
 */
#include "data/raid_rules.h"
#include "data/player/raid_records.h"
#include "data_fixture.h"

namespace orvalen {
namespace {

class RaidRulesTest : public DataFixture {
 protected:
  RaidRulesTest() {
    Load("ConstValue", R"([{"RaidBoxCountPerStamina":0.25}])");
    Load("MasterRaid", R"([{"Level":1,"Stamina":10,"RaidBoxRatio":[1,1.4,2],
                             "BossCardPiece":[3,2,1]},{"ID":1,"Level":2,"Stamina":14}])");
  }

  // A raid has two ends: EndDate stops the attacks and RealEndDate follows 30 minutes later. An
  // ended raid is an hour past the first, so it is also half an hour past the second.
  UserRaid Raid(std::string owner, bool ended, double health) const {
    UserRaid raid;
    raid.OwnerObjectID = std::move(owner);
    raid.CurrentHP = health;
    raid.EndDate = ended ? now_.AddHours(-1) : now_.AddHours(1);
    raid.RealEndDate = raid.EndDate.AddMinutes(30);
    return raid;
  }
};

TEST_F(RaidRulesTest, TheSummonerHasARewardOnceTheAttacksEndAndAFighterOnlyIfTheBossFell) {
  struct Case {
    std::string_view player;
    bool ended;
    double health;
    bool played;
    bool reward;
  };
  const Case cases[] = {
      {"owner", false, 0, true, false},     // Nothing is paid while the attacks go on.
      {"owner", true, 500, false, true},    // The summoner is paid, fallen boss or not.
      {"fighter", true, 500, true, false},  // A surviving boss pays its fighters nothing.
      {"fighter", true, 0, true, true},    {"stranger", true, 0, false, false},
  };
  for (const Case& c : cases) {
    UserRaid raid = Raid("owner", c.ended, c.health);
    if (c.played) {
      raid.PlayedUsers.emplace_back(c.player);
    }
    EXPECT_EQ(raid.ExistReward(c.player), c.reward) << c.player << " " << c.ended << c.health;
  }
  UserRaid claimed = Raid("owner", true, 0);
  claimed.RewardTakenUsers = {"owner"};
  // Claiming does not clear ExistReward, so a caller that wants to know whether something is left
  // to collect must ask RewardTaken as well.
  EXPECT_TRUE(claimed.ExistReward("owner"));
  EXPECT_TRUE(claimed.RewardTaken("owner"));
}

TEST_F(RaidRulesTest, BoxesRoundHalvesToEvenAndRanksBeyondTheListGetTheLastEntry) {
  const MasterRaid& row = *RaidRules::LevelRow(1);
  // 10 x 0.25 = 2.5 goes to 2; with the ratio 1.4, 3.5 goes to 4.
  EXPECT_EQ(RaidRules::BaseBoxes(row), 2);
  // The ratio applies to the unrounded 2.5. Starting from the rounded 2 would give 2.8 and so 3
  // boxes.
  EXPECT_EQ(RaidRules::RankBoxTotal(row, 2), 4);
  EXPECT_EQ(RaidRules::RankBoxTotal(row, 3), 5);
  // Rank 4 has no ratio and gets the base 2 boxes, whereas pieces past their list repeat the last
  // entry, as rank 9 shows. A row with no piece list gives 0.
  EXPECT_EQ(RaidRules::RankBoxTotal(row, 4), 2);
  EXPECT_EQ(RaidRules::RankPieces(row, 1), 3);
  EXPECT_EQ(RaidRules::RankPieces(row, 9), 1);
  EXPECT_EQ(RaidRules::RankPieces(*RaidRules::LevelRow(2), 1), 0);
}

TEST_F(RaidRulesTest, TheWheelNeverStartsBelowTheFirstLevel) {
  // The result is held between 1 and the highest level in the table.
  EXPECT_EQ(RaidRules::FirstLevelOffered(12), 1);
  EXPECT_EQ(RaidRules::FirstLevelOffered(20), 1);
  EXPECT_EQ(RaidRules::FirstLevelOffered(45), 2);  // Five, but there are only two levels.
}

TEST_F(RaidRulesTest, RecordsRankByDamageThenFewerTriesThenTheEarlier) {
  const auto record = [&](std::string id, double damage, int tries, int minutes) {
    return UserRaidRecord{.GameUserObjectID = std::move(id),
                          .PlayCount = tries,
                          .AccDamage = damage,
                          .AccDamageTime = now_.AddMinutes(minutes)};
  };
  // Each tie is broken by the next rule: "fewer" beats the others at 100 with one try despite its
  // late time, and "early" beats "late" only by reaching the damage 4 minutes sooner.
  const std::vector<UserRaidRecord> ranked = RaidRules::Ranked(
      {record("late", 100, 2, 5), record("low", 50, 1, 0), record("early", 100, 2, 1),
       record("fewer", 100, 1, 9), record("top", 300, 9, 9)});
  std::vector<std::string> order;
  for (const UserRaidRecord& r : ranked) {
    order.push_back(r.GameUserObjectID);
  }
  EXPECT_THAT(order, testing::ElementsAre("top", "fewer", "early", "late", "low"));
  EXPECT_EQ(RaidRules::RankOf(ranked, "early"), 3);
  // Ranks count from 1, which leaves 0 free to mean that the player has no record.
  EXPECT_EQ(RaidRules::RankOf(ranked, "absent"), 0);
}

TEST_F(RaidRulesTest, TheListPutsWaitingRewardsFirstThenRunningRaidsThenLivingBosses) {
  // For sorting, a fallen boss counts as a waiting reward before EndDate, although ExistReward
  // still says no at that point.
  UserRaid waiting = Raid("someone", false, 0);  // Fallen and fought, before its end.
  waiting.PlayedUsers = {"me"};
  const UserRaid running = Raid("someone", false, 50);
  const UserRaid endedAlive = Raid("someone", true, 50);
  const UserRaid endedDead = Raid("someone", true, 0);
  UserRaid soonerAlive = Raid("someone", false, 50);
  // Only RealEndDate differs here, so among equal raids the one that ends sooner comes first.
  // Asking both ways round checks that the order is strict, as a sort needs.
  soonerAlive.RealEndDate = running.RealEndDate.AddMinutes(-5);
  const auto before = [&](const UserRaid& x, const UserRaid& y) {
    return RaidRules::ListsBefore(x, y, "me", now_);
  };
  EXPECT_TRUE(before(waiting, running));
  EXPECT_TRUE(before(running, endedAlive));
  EXPECT_TRUE(before(endedAlive, endedDead));
  EXPECT_TRUE(before(soonerAlive, running));
  EXPECT_FALSE(before(running, soonerAlive));
  waiting.RewardTakenUsers = {"me"};
  // Once the reward is taken, the raid loses its place ahead of the running ones.
  EXPECT_FALSE(before(waiting, running));
}

}  // namespace
}  // namespace orvalen
