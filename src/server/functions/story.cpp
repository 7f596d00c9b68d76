#include "data/tables/story_vocabulary.h"
#include "platform/core/lists.h"
#include "server/call.h"

namespace orvalen {

// A story that is cut short plays its reward row again, so asking twice pays once and succeeds.
CLOUD_FUNCTION(ClaimEventSceneReward) {
  const std::string type = call.Get<std::string>("EventSceneRewardType");
  const StoryReward* reward = FindStoryReward(type);
  Require(reward != nullptr);
  if (!Contains(call.player.books.storyRewards, type)) {
    call.player.books.storyRewards.push_back(type);
    call.Grant({std::string(reward->rewardType), reward->amount}, "REWARD_EVENT_SCENE");
    call.LogAction("ClaimEventSceneReward", {{"EventSceneRewardType", type}});
  }
  call.SendPlayer();
}

}  // namespace orvalen
