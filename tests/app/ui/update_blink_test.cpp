#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "social/friends/friend_manager.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using UpdateBlinkTest = GameTest;

TEST_F(UpdateBlinkTest, TheTrophiesBadgeShowsWhileARewardWaits) {
  SignIn();
  EXPECT_FALSE(IsVisible("Achievements/Badge"));
  const MasterAchievement& row = MasterTable::Instance().MasterAchievement[0];
  server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
    player.user.AchievementProgress.resize(row.ID + 1);
    player.user.AchievementProgress[row.ID] = row.Repeat;
  });
  SignIn();
  EXPECT_TRUE(IsVisible("Achievements/Badge"));

  Hub().user.RewardedAchievement.push_back(row.ID);
  RadioStation::UserDataUpdated(Hub().user);
  EXPECT_FALSE(IsVisible("Achievements/Badge"));
}

TEST_F(UpdateBlinkTest, FriendRequestsAreCountedOnTheirTabAndMarkTheFriendsButton) {
  SignIn();
  WaitUntil([] { return FriendManager::Instance()->initalized; }, "the friend lists");
  const size_t requests = FriendManager::Instance()->inviterInfos.size();
  ASSERT_GT(requests, 0u);
  EXPECT_TRUE(IsVisible("MainButtons/Friends/Badge"));
  Tap("MainButtons/Friends");
  Wait("FriendPage");
  EXPECT_EQ(TextOf("InviteTab/Badge"), std::to_string(requests));
  FriendManager::Instance()->inviterInfos.clear();
  RadioStation::FriendInfoUpdated();
  EXPECT_FALSE(IsVisible("InviteTab/Badge"));
}

TEST_F(UpdateBlinkTest, AGuestIsAskedToLinkUntilTheLinkPageHasBeenSeen) {
  SignIn();
  Tap("Options");
  EXPECT_TRUE(IsVisible("AccountTab/Badge"));
  Tap("AccountTab");
  EXPECT_FALSE(IsVisible("AccountTab/Badge"));
  EXPECT_TRUE(IsVisible("Link/Badge"));
  Tap("Link");
  RunFor(1);
  Back();
  RunFor(1);
  EXPECT_FALSE(IsVisible("Link/Badge"));
}

}  // namespace
}  // namespace orvalen
