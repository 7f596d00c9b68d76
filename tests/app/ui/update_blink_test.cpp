/*
 * Signs a player in, changes something about the account and reads whether a badge or glow on the
 * screen follows. Edits made through EditPlayer land in the server's copy and show only after
 * another SignIn. Edits to Hub().user or FriendManager are made on the client, so each is followed
 * by the matching RadioStation call before the screen is read.
 */
#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "data/tables/quest_rows.h"
#include "foundations/core/server_time.h"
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
    // Progress is indexed by achievement ID, so the list must reach row.ID before the entry is
    // set: an ID of 7 needs 8 entries.
    player.user.AchievementProgress.resize(row.ID + 1);
    player.user.AchievementProgress[row.ID] = row.Repeat;
  });
  SignIn();
  EXPECT_TRUE(IsVisible("Achievements/Badge"));

  // The progress stays complete; the ID in the rewarded list is what puts the badge out.
  Hub().user.RewardedAchievement.push_back(row.ID);
  RadioStation::UserDataUpdated(Hub().user);
  EXPECT_FALSE(IsVisible("Achievements/Badge"));
}

TEST_F(UpdateBlinkTest, FriendRequestsAreCountedOnTheirTabAndMarkTheFriendsButton) {
  SignIn();
  WaitUntil([] { return FriendManager::Instance()->initalized; }, "the friend lists");
  const size_t requests = FriendManager::Instance()->inviterInfos.size();
  // The badge checks need at least one waiting request, so an empty list stops the test here.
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

// The draw button glows from ten diamonds on, but only once the first lessons are over.
TEST_F(UpdateBlinkTest, TheDrawButtonGlowsFromTenDiamondsAfterTheFirstLessons) {
  SignIn();
  const int introQuest = MasterTable::Instance().Constants().IntroQuestID;
  struct Case {
    int cash;
    int questState;
    bool glows;
  };
  // Ten and nine diamonds stand on either side of the limit with the quest finished. With 500 the
  // limit is well passed, yet the unfinished quest keeps the glow off.
  for (const Case& c : {Case{10, QUEST_FINISH_VALUE, true}, Case{9, QUEST_FINISH_VALUE, false},
                        Case{500, QUEST_INIT_VALUE, false}}) {
    SCOPED_TRACE(c.cash);
    Hub().user.Cash = c.cash;
    Hub().user.SetQuestStateValue(introQuest, c.questState);
    RadioStation::UserDataUpdated(Hub().user);
    EXPECT_EQ(IsVisible("Draw/GemGlow/Glow"), c.glows);
  }
  // A tap on the button does not put the glow out: the diamonds are still there.
  Hub().user.Cash = 10;
  // The last case left the quest at QUEST_INIT_VALUE, which would keep the glow off whatever the
  // diamonds.
  Hub().user.SetQuestStateValue(introQuest, QUEST_FINISH_VALUE);
  RadioStation::UserDataUpdated(Hub().user);
  Tap("Draw");
  Back();
  RunFor(1);
  EXPECT_TRUE(IsVisible("Draw/GemGlow/Glow"));
}

// Today's mine is marked while its free entries last, and its button opens it.
TEST_F(UpdateBlinkTest, TheMineIsMarkedWhileTodaysFreeEntriesLast) {
  SignIn();
  server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
    player.user.Level = 10;
    player.user.ClearRecord.assign(11, 5);
    player.user.DungeonStarRecord.assign(11, 1);
  });
  SignIn();
  // A player this far along comes back to the map.
  Wait("Modes/Mine");
  EXPECT_TRUE(IsVisible("Modes/Mine/Badge"));

  const int today = Util::GetServerTime().DayOfWeek();
  const MasterChapter* mine =
      MasterTable::Instance().MasterChapter.Find([today](const MasterChapter& row) {
        return row.IsWeeklyDungeon() && row.ChapterType == today;
      });
  ASSERT_NE(mine, nullptr);
  // The time and the count work together: a last visit today with the count at the daily limit
  // means no free entry is left.
  Hub().user.LastWeeklyDungeonPlayed = Util::GetServerTime();
  Hub().user.LastWeeklyDungeonPlayedCount = mine->EnterLimitInADay;
  RadioStation::BlinkUpdated();
  EXPECT_FALSE(IsVisible("Modes/Mine/Badge"));

  // The mine still opens from its button after the free entries are spent.
  Tap("Modes/Mine");
  Wait("Entry/Start");
}

}  // namespace
}  // namespace orvalen
