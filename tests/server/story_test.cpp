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

}  // namespace
}  // namespace orvalen
