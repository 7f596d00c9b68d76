#include "data/tables/story_vocabulary.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using ServerStory = ServerTest;

// A story that is cut short plays its reward row again when it is played once more.
TEST_F(ServerStory, AStoryRewardIsPaidOnceAndAnUnknownOneIsRefused) {
  const StoryReward& lesson = *FindStoryReward("TrickLesson");
  Arrange([](Player& player) { player.user.Cash = 0; });
  const Dict first = me.Call("ClaimEventSceneReward", {{"EventSceneRewardType", "TrickLesson"}});
  EXPECT_EQ(me.user.Cash, lesson.amount);
  EXPECT_EQ(first["Rewards"].AsList().size(), 1U);
  const Dict again = me.Call("ClaimEventSceneReward", {{"EventSceneRewardType", "TrickLesson"}});
  EXPECT_EQ(me.user.Cash, lesson.amount);
  EXPECT_TRUE(again["Rewards"].IsNull());
  EXPECT_NE(me.ErrNo("ClaimEventSceneReward", {{"EventSceneRewardType", "Everything"}}), "0");
  EXPECT_EQ(me.user.Cash, lesson.amount);
}

// The prologue starts the intro quest as it begins and finishes it at its end or its skip; a
// prologue played again after a kill asks for both again, and is paid nothing more.
TEST_F(ServerStory, TheIntroQuestOpensForANewPlayerAndPaysOnce) {
  const int intro = tables.Constants().IntroQuestID;
  const MasterQuest& quest = tables.MasterQuest[intro];
  ASSERT_EQ(me.user.GetQuestState(intro), EQuestState::Open);
  EXPECT_EQ(me.ErrNo("FinishQuest", {{"QuestID", intro}}), "QUEST_NOT_CLEARED");
  const int gold = me.user.Gold;
  for (int play = 0; play < 2; ++play) {
    me.Call("StartQuest", {{"QuestID", intro}});
    me.Call("FinishQuest", {{"QuestID", intro}});
  }
  EXPECT_EQ(me.user.GetQuestState(intro), EQuestState::Finished);
  EXPECT_EQ(me.user.Gold, gold + quest.Rewards.at(0).RewardValue);
}

}  // namespace
}  // namespace orvalen
