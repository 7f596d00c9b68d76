/*
 * Checks that story rewards and daily errands pay once and that refused requests leave the player
 * alone. The errand tests start from a fixed list of three, act through the client by index into
 * that list, and then read the player straight from the service, so that what was kept is compared
 * and not only what was answered.
 */
#include "data/player/quest_state.h"
#include "data/tables/story_vocabulary.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using ServerStory = ServerTest;

// A story that is cut short plays its reward row again when it is played once more.
TEST_F(ServerStory, AStoryRewardIsPaidOnceAndAnUnknownOneIsRefused) {
  // The expected amount comes from the same table of rewards that is looked up by name here.
  const StoryReward& lesson = *FindStoryReward("TrickLesson");
  Arrange([](Player& player) { player.user.Cash = 0; });
  const Dict first = me.Call("ClaimEventSceneReward", {{"EventSceneRewardType", "TrickLesson"}});
  EXPECT_EQ(me.user.Cash, lesson.amount);
  EXPECT_EQ(first["Rewards"].AsList().size(), 1U);
  // The repeat carries no Rewards at all, and Cash stays at the amount of the first claim.
  const Dict again = me.Call("ClaimEventSceneReward", {{"EventSceneRewardType", "TrickLesson"}});
  EXPECT_EQ(me.user.Cash, lesson.amount);
  EXPECT_TRUE(again["Rewards"].IsNull());
  EXPECT_NE(me.ErrNo("ClaimEventSceneReward", {{"EventSceneRewardType", "Everything"}}), "0");
  EXPECT_EQ(me.user.Cash, lesson.amount);
}

// Three of today's errands: the first done, the second under way, the third with one change left.
class ServerDailyQuests : public ServerTest {
 protected:
  ServerDailyQuests() {
    Arrange([this](Player& player) {
      player.user.DailyQuestList.clear();
      for (const int id : {100, 101, 102}) {
        UserDailyQuest quest;
        // Copies only the table's part of the errand; the fields that belong to the player, such
        // as Rewarded, keep their defaults.
        static_cast<MasterQuest&>(quest) = tables.MasterQuest[id];
        player.user.DailyQuestList.push_back(quest);
      }
      // An errand is done when its Count reaches Repeat. The second, at 3, is still short of it.
      player.user.DailyQuestList[0].Count = tables.MasterQuest[100].Repeat;
      player.user.DailyQuestList[1].Count = 3;
      player.user.DailyQuestList[2].DiscardableCount = 1;
      // Dated now, or the errands would count as those of an earlier day and be refused as
      // expired.
      player.user.DailyQuestLastGetTime = Clock::UtcNow();
      player.user.Gold = 0;
      player.user.Cash = 0;
    });
  }

  UserInfo Stored() {
    UserInfo stored;
    // The edit changes nothing and serves only to copy the player out of the service, past the
    // client's own copy.
    service->EditPlayer(me.user.objectId, [&](Player& player) { stored = player.user; });
    return stored;
  }

  // Reduces the list to what a refusal could alter, which errand stands where and whether it was
  // paid, so that two states compare with one ==.
  static std::vector<std::pair<int, bool>> Quests(const UserInfo& user) {
    std::vector<std::pair<int, bool>> quests;
    for (const UserDailyQuest& quest : user.DailyQuestList) {
      quests.emplace_back(quest.ID, quest.Rewarded);
    }
    return quests;
  }
};

TEST_F(ServerDailyQuests, ADoneErrandPaysOnceAndTheLastOfTheDayPaysForAll) {
  const Dict reply = me.Call("ClaimDailyQuestReward", {{"RewardIndex", 0}});
  EXPECT_EQ(me.user.Gold, tables.MasterQuest[100].Rewards.front().RewardValue);
  EXPECT_TRUE(reply["QuestInfo"].AsDict()["Rewarded"].ToBool());
  EXPECT_EQ(me.ErrNo("ClaimDailyQuestReward", {{"RewardIndex", 0}}), "DAILY_QUEST_REWARDED");
  EXPECT_EQ(Stored().Gold, me.user.Gold);

  // Finishes all three, but the first was already paid above and stays so.
  Arrange([](Player& player) {
    for (UserDailyQuest& quest : player.user.DailyQuestList) {
      quest.Count = quest.Repeat;
    }
  });
  // None of the three pays Cash of its own.
  me.Call("ClaimDailyQuestReward", {{"RewardIndex", 1}});
  // Two of the three are paid by now, so the bonus for the whole day is not due yet; the third
  // claim brings it.
  EXPECT_EQ(Stored().Cash, 0);
  me.Call("ClaimDailyQuestReward", {{"RewardIndex", 2}});
  EXPECT_EQ(Stored().Cash, tables.Constants().DailyQuestAllFinishCash);
}

TEST_F(ServerDailyQuests, AnErrandIsChangedForAnotherOfTheDayWhileItHasChangesLeft) {
  const Dict reply = me.Call("DiscardDailyQuest", {{"DiscardIndex", 2}});
  const UserInfo stored = Stored();
  const UserDailyQuest& changed = stored.DailyQuestList[2];
  EXPECT_EQ(reply["NewQuestInfo"].AsDict()["ID"].ToInt(), changed.ID);
  EXPECT_EQ(changed.Type, "Daily");
  // The new errand may repeat neither the one given up nor the two still on the list.
  EXPECT_THAT(changed.ID, testing::Not(testing::AnyOf(100, 101, 102)));
  EXPECT_EQ(changed.Count, 0);
  // The new errand takes over what is left of the changes, 1 less the one just used. Otherwise an
  // errand could be changed without end.
  EXPECT_EQ(changed.DiscardableCount, 0);
  EXPECT_EQ(me.ErrNo("DiscardDailyQuest", {{"DiscardIndex", 2}}), "DAILY_QUEST_NOT_CHANGEABLE");
}

// Whatever the server refuses leaves the player exactly as he was.
TEST_F(ServerDailyQuests, RefusalsChangeNothing) {
  me.Call("ClaimDailyQuestReward", {{"RewardIndex", 0}});
  const UserInfo before = Stored();
  // Index 3 is one past the end and -1 is before the start. Errands 0 and 1 have no changes left,
  // and 1 is also unfinished.
  const struct {
    const char* function;
    int index;
    const char* errNo;
  } cases[] = {
      {"ClaimDailyQuestReward", 1, "QUEST_NOT_CLEARED"},
      {"ClaimDailyQuestReward", 3, "INVALID_REQUEST"},
      {"ClaimDailyQuestReward", -1, "INVALID_REQUEST"},
      {"DiscardDailyQuest", 0, "DAILY_QUEST_NOT_CHANGEABLE"},
      {"DiscardDailyQuest", 1, "DAILY_QUEST_NOT_CHANGEABLE"},
  };
  for (const auto& [function, index, errNo] : cases) {
    // The two functions name their index differently.
    const std::string key =
        std::string_view(function) == "DiscardDailyQuest" ? "DiscardIndex" : "RewardIndex";
    EXPECT_EQ(me.ErrNo(function, {{key, index}}), errNo) << function << " " << index;
  }
  EXPECT_EQ(Quests(Stored()), Quests(before));
  EXPECT_EQ(Stored().Gold, before.Gold);

  // After the server's midnight, yesterday's errands are neither paid nor changed.
  Arrange([](Player& player) { player.user.DailyQuestList[1].Count = 100; });
  // Errand 1 now has its count and errand 2 still has its change, so the date alone can be the
  // ground for refusing them.
  Clock::Set(DateTime::FromCalendar(2030, 3, 5, 0, 0, 1));
  EXPECT_EQ(me.ErrNo("ClaimDailyQuestReward", {{"RewardIndex", 1}}), "DAILY_QUEST_EXPIRED");
  EXPECT_EQ(me.ErrNo("DiscardDailyQuest", {{"DiscardIndex", 2}}), "DAILY_QUEST_EXPIRED");
  EXPECT_EQ(Quests(Stored()), Quests(before));
}

}  // namespace
}  // namespace orvalen
