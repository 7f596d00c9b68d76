/*
 * Checks how quests describe themselves and change state, when townsfolk are present, and when
 * chapters and repeating windows are open. Quest texts are built from the condition fields and the
 * small tables of the fixture, while states come from a progress number that is compared with
 * Repeat. Townsfolk and follow-up quests read those states in turn, so the order of the steps
 * inside a test matters. The opening tests place their dates around the fixture's clock, now_.
 */
#include "data/data_fixture.h"
#include "data/open_checks.h"
#include "data/player/user_info_internal.h"

namespace orvalen {
namespace {

class QuestTest : public DataFixture {
 protected:
  QuestTest() {
    // Each line is a key and its text. Keys left out here, such as SCNDT_Fire, appear as
    // themselves in the expected strings, and the space before "<{0}>" is what separates the hint
    // from the progress.
    Texts(
        "D,{0}|{1}|{2}\nCODE_CHAPTER_SIMPLE,Ch{0}\nQUEST_CLEAR,done\nCODE_HOW_TO_GET_ITEM, "
        "<{0}>\n");
    Load("MasterChapter", R"([{"Name":"Wood","ChapterNumber":2,"UITag":"Story"}])");
    Load("MasterDungeon", R"([{"Name":"Glade"}])");
    Load("MasterMonster", R"([{"Name":"Bat"}])");
    // Quest 0 is free to take. Quest 1 needs both quest 0 and a card of design 0.
    Load(
        "MasterQuest",
        R"([{"Repeat":3,"ReqCardID":-1,"PrevQuest":[-1]},{"ID":1,"Repeat":1,"ReqCardID":0,"PrevQuest":[0]}])");
  }
  // Builds a quest outside the table with Repeat 3, which is why the last place of each expected
  // text is 3.
  static MasterQuest Quest(const std::string& fields) {
    return FromJson<MasterQuest>(R"({"Desc":"D","Repeat":3,)" + fields + "}");
  }
};

TEST_F(QuestTest, ItsTextAndItsPlaceFollowFromWhatItChecks) {
  Design("Fire", "Monk", 1,
         fmt::format(R"({{"Name":"Tam","Skill2":{}}})", AddSkill(R"({"Name":"Jab"})")));
  struct Case {
    std::string fields, text, tag;
  };
  // CheckType decides what the conditions mean. Condition1 "0" is a dungeon for
  // CheckDungeonCleared, a chapter for DungeonClear, a monster for KillMonster and a card for
  // CardSkillLevel, where Condition2 "2" picks the card's second skill. The tag is that of the
  // chapter the text leads to, and is empty when there is none.
  const Case cases[] = {
      {R"("CheckType":"CheckDungeonCleared","Condition1":"0")", "|Ch2 Wood - Glade|3", "Story"},
      {R"("CheckType":"DungeonClear","Condition1":"0","Condition2":"None")", "Ch2 Wood||3",
       "Story"},
      {R"("CheckType":"KillMonster","Condition1":"0","Condition2":"DungeonID:0")",
       "Bat|Ch2 Wood - Glade|3", "Story"},
      {R"("CheckType":"AttackMonster","Condition2":"CardAtb:Fire")", "|SCNDT_Fire|3", ""},
      {R"("CheckType":"TakeItem","DropInfo":{"MonsterID":0,"ChapterID":0})", "Bat|Ch2 Wood|3",
       "Story"},
      {R"("CheckType":"Attack","Condition1":"Flush")", "CombinationFlush||3", ""},
      {R"("CheckType":"CardSkillLevel","Condition1":"0","Condition2":"2")", "Tam|Jab|3", ""},
      {R"("CheckType":"CardLevel","Condition1":"Sword","Condition2":"9")", "SCNDT_Sword|9|3", ""},
      {R"("CheckType":"Heal","Condition1":"a","Condition2":"b")", "a|b|3", ""},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(Quest(each.fields).GetDesc(), each.text);
    EXPECT_EQ(Quest(each.fields).GetUITag(), each.tag) << each.fields;
  }
}

TEST_F(QuestTest, ShowsItsProgressAndWhereAnItemDrops) {
  const MasterQuest quest =
      Quest(R"("CheckType":"TakeItem","DropInfo":{"MonsterID":0,"RewardType":"Fang"})");
  // A negative count is shown as 0. The hint in angle brackets is the quest's own text, and it
  // appears only when the flag is false and the quest is not done.
  EXPECT_EQ(quest.GetDesc(-4, false), "Fang (0/3) <Bat||3>");
  EXPECT_EQ(quest.GetDesc(2, true), "Fang (2/3)");
  // A count past Repeat reads as done instead of "5/3", and so does the finish value.
  EXPECT_EQ(quest.GetDesc(5, false), "Fang (done)");
  EXPECT_EQ(quest.GetDesc(QUEST_FINISH_VALUE, false), "Fang (done)");
}

TEST_F(QuestTest, MovesThroughItsStatesAndShowsAndHidesTownsfolk) {
  auto npc = FromJson<MasterNPC>(R"({"Enabled":true,"CloseTime":"2999-01-01","ReqCardID":-1,
      "ShowQuestID":0,"ShowQuestState":"Ing","HideQuestID":0,"HideQuestState":"End"})");
  // With Repeat 3, a count of 2 is still Accepted and 3 is Cleared. "Ing" shows the character from
  // Accepted onwards, so Cleared keeps it in town until Finished hides it.
  const std::tuple<int, EQuestState, bool> steps[] = {{-1, EQuestState::Open, false},
                                                      {2, EQuestState::Accepted, true},
                                                      {3, EQuestState::Cleared, true},
                                                      {-99, EQuestState::Finished, false}};
  for (const auto& [value, state, inTown] : steps) {
    tables_.MasterQuest[0].SetQuestStateValue(user_, value);
    EXPECT_EQ(tables_.MasterQuest[0].GetQuestState(), state);
    EXPECT_EQ(npc.IsOpen(), inTown) << value;
  }
  // The loop has left quest 0 finished, so the card is all that quest 1 still lacks.
  EXPECT_EQ(user_.GetQuestState(1), EQuestState::Upcoming) << "it needs a card";
  Own(Design("Fire", "Monk", 1));
  EXPECT_EQ(user_.GetQuestState(1), EQuestState::Open);
}

TEST_F(QuestTest, AShopkeeperIsAwayBetweenClosingAndTheNextOpening) {
  const auto npc = FromJson<MasterNPC>(
      R"({"Enabled":true,"CloseTime":"2999-01-01","ReqCardID":-1,"Func":"Talk,KingdomShop3"})");
  // The Func entry names shop 3, which the user does not have yet, so its keeper stays away even
  // though the dates allow it.
  EXPECT_FALSE(npc.IsOpen());
  KingdomShopInfo& shop =
      user_.KingdomShop.emplace_back(KingdomShopInfo{.ID = 3, .NextAppearHour = 5});
  // The shop comes back 5 hours after its EndDate: 4 hours past it the keeper is away, 6 hours
  // past it the keeper is in town again.
  for (const auto& [hours, open] : {std::pair{1, true}, {-4, false}, {-6, true}}) {
    shop.EndDate = now_.AddHours(hours);
    EXPECT_EQ(npc.IsOpen(), open) << hours;
  }
}

TEST_F(QuestTest, DailyQuestsKeepTheirOwnCount) {
  Receive(
      R"({"AcceptedQuests":[1],"DailyQuestList":[{"ID":7,"Rewarded":true},{"ID":9,"Repeat":3}]})");
  const MasterQuest& second = *user_.GetAllQuests().at(2);
  // The number is the quest's place in DailyQuestList counted from 1, with the rewarded quest
  // before it included.
  EXPECT_EQ(second.GetName(), "DAILY_QUEST_TITLE - 2");
  EXPECT_EQ(second.GetQuestState(), EQuestState::Accepted);
  second.SetQuestStateValue(user_, 3);
  EXPECT_EQ(second.GetQuestState(), EQuestState::Cleared);
  EXPECT_EQ(Quest(R"("Type":"DailyGroup")").GetQuestStateValue(), 1);

  const auto local =
      FromJson<UserInfoInternal>(R"({"mLocalDailyQuestState":[{"ID":9,"Count":1},{"ID":8}]})");
  // The lookup by ID must give the very same object as GetAllQuests, not a copy. An ID in no daily
  // quest gives null.
  EXPECT_EQ(local.mLocalDailyQuestState[0].GetMasterQuest(), &second);
  EXPECT_EQ(local.mLocalDailyQuestState[1].GetMasterQuest(), nullptr);
  // A count that was never received is written out as -1, not 0.
  EXPECT_EQ(ToJson(local.mLocalDailyQuestState[1]), R"({"ID":8,"Count":-1})");
}

using OpeningTest = DataFixture;

TEST_F(OpeningTest, ARepeatingWindowMovesOnByWholePeriods) {
  struct Case {
    int period, daysSinceClose, daysMoved;
  };
  // A window closed for 10 days with a period of 7 moves by 14, because 7 would still leave its
  // close 3 days in the past. One that closes exactly now stays put, and periods of 0 or below
  // never repeat.
  for (const Case each : {Case{7, 10, 14}, {7, 0, 0}, {-1, 10, 0}, {0, 10, 0}}) {
    OpenCondition condition;
    condition.RepeatPeriodDay = each.period;
    condition.CloseTime = now_.AddDays(-each.daysSinceClose);
    condition.OpenTime = condition.CloseTime.date.AddDays(-1);
    const OpenWindow window = ClientUtil::GetRealOpenCloseTime(condition);
    EXPECT_EQ(window.open, condition.OpenTime.date.AddDays(each.daysMoved)) << each.period;
    EXPECT_EQ(window.close, condition.CloseTime.date.AddDays(each.daysMoved)) << each.period;
  }
}

TEST_F(OpeningTest, AChapterOpensByAnyOfItsConditionsOrByALiveEvent) {
  Load(
      "MasterChapter",
      R"([{"ChapterNumber":1,"Dungeons":[0]},{"ID":1,"Enabled":true,"OverrideOpenCondition":[0,1]}])");
  Load("OpenCondition", R"([{"Enabled":true,"UITag":"Blocked","CloseTime":"2998-01-01"},
      {"ID":1,"Enabled":true,"ChapterNumber":1,"ReqLevel":2,"CloseTime":"2999-01-01"}])");
  const MasterChapter& chapter = tables_.MasterChapter[1];
  user_.Level = 2;
  EXPECT_FALSE(ClientUtil::CheckOpen(chapter));
  // With no condition met, the dates are those of the first one listed.
  EXPECT_EQ(ClientUtil::GetRealOpenCloseTime(chapter).close.Year(), 2998);
  // One star in dungeon 0 completes chapter number 1, which the second condition asks for along
  // with level 2. The dates now come from that condition.
  user_.DungeonStarRecord = {1};
  EXPECT_TRUE(ClientUtil::CheckOpen(chapter));
  EXPECT_EQ(ClientUtil::GetRealOpenCloseTime(chapter).close.Year(), 2999);
  user_.Level = 1;
  EXPECT_FALSE(ClientUtil::CheckOpen(chapter));

  // The level is still too low for the conditions, so the event alone opens the chapter, and its
  // EndDate becomes the closing time. Param2 is the chapter's ID, and now_ has to lie between the
  // two dates.
  Receive(
      R"({"OwnEvent":[{"Action":"OpenDungeon","Param2":1,"Day":-1,"BeginDate":"2030-05-01","EndDate":"2031-01-01"}]})");
  EXPECT_TRUE(ClientUtil::CheckOpen(chapter));
  EXPECT_EQ(ClientUtil::GetRealOpenCloseTime(chapter).close.Year(), 2031);
}

}  // namespace
}  // namespace orvalen
