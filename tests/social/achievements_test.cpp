/*
 * Checks how events are counted, which rows the achievement menu shows, and how rewards are
 * claimed. The fixture signs in first, so that a hub user exists, and events then go straight to
 * the client's manager. Two tests put their own few rows in force, which lets the expected counts
 * and orders be worked out by hand. The last keeps the packed rows, taps through the real screen
 * and signs in again to see what the server kept.
 */
#include "data/tables/master_table.h"
#include "platform/services/phone.h"
#include "platform/ui/image.h"
#include "server/call.h"
#include "shop/rewards/reward_pieces.h"
#include "social/achievements/achievement_manager.h"
#include "social/achievements/achievement_menu.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

class AchievementsTest : public GameTest {
 protected:
  AchievementsTest() { SignIn(); }

  // Reaches the client's count alone; a test that claims from the server has to fill the server's
  // count as well.
  static void Happen(std::string_view event, int value, int times = 1) {
    for (int i = 0; i < times; ++i) {
      AchievementManager::Instance()->OnEvent(event, value);
    }
  }

  // Starts from the packed tables, so that everything but the achievements keeps its real rows.
  void UseRows(std::string_view json) {
    edited_.LoadPacked();
    edited_.MasterAchievement.Replace(FromValue<std::vector<MasterAchievement>>(ParseJson(json)));
    inForce_.emplace(edited_);
  }

 private:
  // Declared before the scope that is built from it: members are destroyed in reverse order, so
  // the scope ends while this table still exists.
  MasterTable edited_;
  std::optional<ScopedTables> inForce_;
};

TEST_F(AchievementsTest, EventsCountByEachRowsRule) {
  UseRows(R"([
    {"ID": 0, "ConditionType": "Hit", "ProcessBy": "Equal", "ConditionValue": 500, "Repeat": 9},
    {"ID": 1, "ConditionType": "Hit", "ProcessBy": "Greater", "ConditionValue": 500, "Repeat": 9},
    {"ID": 2, "ConditionType": "Hit", "ProcessBy": "GreaterOrEqual", "ConditionValue": 500, "Repeat": 9},
    {"ID": 3, "ConditionType": "Hit", "ProcessBy": "Greater", "Accumulate": true, "Repeat": 1000, "Name": "Sum"},
    {"ID": 4, "ConditionType": "Hit", "ProcessBy": "Less", "ConditionValue": 999, "Repeat": 9},
    {"ID": 5, "ConditionType": "Heal", "ProcessBy": "Greater", "Repeat": 9}])");
  UserInfo& user = Hub().user;
  user.AchievementProgress.clear();
  // Hits in these two modes count for no row; if they did, row 1 would end at 3 instead of 1.
  for (const char* status : {"Arena:1", "Raid:1"}) {
    user.PlayStatus = status;
    Happen("Hit", 600);
  }
  user.PlayStatus = "Normal:1";
  for (const int damage : {600, 500, 400}) {
    Happen("Hit", damage);
  }
  // The position is the row's ID. Of 600, 500 and 400, row 0 counts 500, row 1 counts 600 and row
  // 2 counts both. Row 3 sums 600 + 500 = 1100, which passes its goal of 1000, so the 400 is no
  // longer added.
  EXPECT_THAT(user.AchievementProgress, ElementsAre(1, 1, 2, 1100));
  ASSERT_EQ(Hub().tickets.size(), 1);
  EXPECT_EQ(Hub().tickets[0]->desc, "Sum");
}

TEST_F(AchievementsTest, TheMenuHasOneRowAChainWithClaimableOnesFirst) {
  UseRows(R"([
    {"ID": 0, "ConditionType": "A", "Order": 12, "Repeat": 1},
    {"ID": 1, "ConditionType": "A", "Order": 10, "Repeat": 1},
    {"ID": 2, "ConditionType": "A", "Order": 11, "Repeat": 1},
    {"ID": 3, "ConditionType": "A", "Order": 20, "Repeat": 1, "Accumulate": true},
    {"ID": 4, "ConditionType": "B", "Order": 5, "Repeat": 1},
    {"ID": 5, "Order": 1}])");
  UserInfo user;
  // Rows that share a condition and the Accumulate flag form a chain, shown by its unclaimed row
  // of lowest Order. Row 3 accumulates and so stands apart from the other A rows, and row 5 has no
  // condition and is left out.
  EXPECT_THAT(AchievementMenu::RowsToShow(user), ElementsAre(4, 1, 3));
  user.RewardedAchievement = {1};
  user.SetAchieveProgress(3, 1);
  // Row 3 has reached its goal and passes row 4 despite its higher Order, while the claimed row 1
  // gives way to row 2.
  EXPECT_THAT(AchievementMenu::RowsToShow(user), ElementsAre(3, 4, 2));
  // Only the first claimable row has the list's main action.
  EXPECT_TRUE(AchievementMenu::IsNextToClaim(3, user));
  EXPECT_FALSE(AchievementMenu::IsNextToClaim(4, user));
  user.SetAchieveProgress(4, 1);
  // Rows 3 and 4 can both be claimed now, so Order decides: 5 comes before 20.
  EXPECT_TRUE(AchievementMenu::IsNextToClaim(4, user));
  EXPECT_FALSE(AchievementMenu::IsNextToClaim(3, user));
  user.RewardedAchievement = {0, 1, 2, 3};
  // A chain claimed to its end stays listed by its last row, here row 0 with Order 12.
  EXPECT_THAT(AchievementMenu::RowsToShow(user), ElementsAre(4, 0, 3));
  EXPECT_TRUE(AchievementMenu::IsNextToClaim(4, user));
  user.RewardedAchievement.push_back(4);
  EXPECT_FALSE(AchievementMenu::IsNextToClaim(4, user)) << "Nothing is left to claim.";
}

TEST_F(AchievementsTest, RewardsAreClaimedAlongTheChainOnceAndSurviveARestart) {
  const int cash = Hub().user.Cash;
  Phone::State().signedInToAchievements = true;
  Happen("KillMonster", 1, 500);
  // The server believes no more than it saw in battles.
  server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
    for (int kill = 0; kill < 500; ++kill) {
      CountAchievement(player.books.achievementCounts, "KillMonster", 1);
    }
  });
  Hub().tickets.clear();
  Tap("Achievements");
  const auto face = [this] { return Find<Image>("AchievementBox/Claim")->SpriteName(); };
  for (const char* title : {"Shoo!", "Pest Control"}) {
    Wait("AchievementBox");
    EXPECT_EQ(TextOf("AchievementBox/Title"), title);
    EXPECT_EQ(face(), "button_primary");
    Tap("Claim");
    Tap("RewardPopup/OK");
  }
  // The last one is a card, which is revealed.
  Wait("AchievementBox");
  EXPECT_EQ(TextOf("AchievementBox/Title"), "Things That Go Bump");
  // Its picture is the back of its tier that every other reward of a card shows.
  const auto card = [this] { return Find<Image>("AchievementBox/Reward/Card")->SpriteName(); };
  EXPECT_EQ(card(), RewardPieces::TierCardBack(2));
  Tap("Claim");
  Tap("GachaCardArea/Card");
  RunFor(1);
  Tap("CardGetView/Backdrop");
  RunFor(0.5f);
  EXPECT_FALSE(IsVisible("RewardPopup"));
  EXPECT_FALSE(IsVisible("CardGetView")) << "The card is shown only once.";
  EXPECT_EQ(TextOf("AchievementBox/Progress"), "Claimed");
  EXPECT_FALSE(CanTap("Claim"));
  EXPECT_EQ(face(), "button_secondary");
  EXPECT_THAT(Phone::Requests("PlatformAchievements.ReportProgress"),
              testing::Contains(List{"achievement_2", 100.0}));

  SignIn();
  Tap("Achievements");
  Wait("AchievementBox");
  // The chain has moved on to a row with a higher goal, and the 500 kills carry over to it.
  EXPECT_EQ(TextOf("AchievementBox/Progress"), "500 / 3,000");
  EXPECT_EQ(card(), RewardPieces::TierCardBack(3));
  EXPECT_EQ(TextOf("AccountBar/Cash"), std::to_string(cash + 20));
  EXPECT_EQ(Hub().user.allCards.size(), 28);
}

}  // namespace
}  // namespace orvalen
