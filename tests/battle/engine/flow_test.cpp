/*
 * Tests a battle from setup to its end: the start states of the modes, the actions a player sends,
 * the check that replays a list of actions, and the simulator. Most tests start in one of two
 * ways. Either they use the mid-fight state of SmallBattle as it stands, or they call a
 * BattleSetup function on the fixture's player and then gm.GameInit, which puts a new state in its
 * place. Rows that setup reads must therefore be changed before it runs, while tests about later
 * changes to the tables edit them between two actions.
 */
#include "battle/engine/battle_test.h"
#include "battle/engine/flow/battle_observer.h"
#include "battle/engine/modes/battle_check.h"
#include "battle/engine/modes/battle_setup.h"
#include "battle/engine/sim/simulator.h"
#include "data/player/user_info.h"

namespace orvalen {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Adds to the small battle a player who owns the same twelve cards.
class FlowTest : public BattleTest {
 protected:
  FlowTest() {
    player.CardSlotPresets.emplace_back();
    for (int id = 0; id < kCardCount; ++id) {
      // The player's own ids run from 20 to 31 while the master rows run from 0 to 11, so mixing
      // up the two kinds of id shows in a test.
      player.allCards.push_back(CardInfo::CreateMockCardInfo(id + 20, id, 1, 0, false));
      player.CardSlotPresets[0].push_back(id + 20);
    }
    player.MasteryPage = {std::vector(8, 1)};
    // Names a rune that the player does not own, so each setup in these tests also has to cope
    // with that.
    player.RuneSetting = {{"None", "sold", "None"}};
    tables.MasterUserSkill.Add(With(MasterUserSkill(), "Type=SubSlot Value=2"));
  }

  // Adds a lab for chapter 1 with a fixed RandomSeed. The given fields are applied last, so they
  // win over the defaults here.
  void AddLab(std::string_view fields) {
    tables.MasterDungeon.Put(With(MasterDungeon(), "ID=456 Order=-1"));
    tables.MasterDoctorsLab.Add(With(With(MasterDoctorsLab(),
                                          "MinChapter=1 MaxChapter=1 FirstStage=1 FinalStage=2 "
                                          "AttackDelta=1 HealthDelta=3 RandomSeed=7"),
                                     fields));
  }

  UserInfo player;
};

// Writes down what the engine reports, in order, so that a test can compare the whole list. Of the
// achievements it keeps AtkCount alone, and lets the others pass unrecorded.
struct Reports : BattleObserver {
  void SaveBattleProgress(GameMaster&) override { lines.push_back("save"); }
  void OnQuestEvent(std::string_view type, int, std::string_view condition,
                    std::string_view) override {
    lines.push_back(fmt::format("quest {} {}", type, condition));
  }
  void OnAchievementEvent(std::string_view type, int64_t value) override {
    if (type == "AtkCount") {
      lines.push_back(fmt::format("{} {}", type, value));
    }
  }
  std::vector<std::string> lines;
};

TEST_F(FlowTest, SetUpBuildsTheStartStateAndLeavesThePlayerAlone) {
  const int boost = SkillRowOf(
      "ActivateTiming=BeforeBattleStart CardMagic=IncreaseStatHth CardTarget=All Param1=[10]");
  // Changes the row of card 0 alone, yet the skill targets all cards, so its 10 health should
  // reach each card in the battle.
  tables.MasterCard.Put(With(tables.MasterCard[0], fmt::format("Skill1={}", boost)));
  player.allCards[0]->SkillLevel1 = 1;
  player.UsingFriendCard = CardInfo::CreateMockCardInfo(5, 1, 1, 0, false);
  player.UsingFriendCard->objectId = "lent";
  player.AdditionalCards = {CardInfo::CreateMockCardInfo(6, 2, 1, 0, false)};
  tables.MasterQuest.Add(With(
      MasterQuest(),
      R"(CheckType=TakeItem Repeat=5 DropInfo={"MonsterID":1,"EventType":"Die","CardAtb":"Water"})"));
  player.AcceptedQuests = {0};
  player.QuestState = {2};
  BattleSetup::Normal(player, 0, 1);
  gm.GameInit(player);

  // The player's twelve cards keep their ids, while the lent and the additional card appear as -1
  // and -10 whatever ids they came with.
  EXPECT_THAT(state().used, ElementsAre(20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, -1, -10));
  // Each of the 14 cards has 100 * 0.5 = 50 health and gains 10 from the boost.
  EXPECT_EQ(user().maxHP, 14 * 60);
  EXPECT_EQ(state().maximumMultiplier, 2 + 1.5);
  EXPECT_EQ(state().DungeonInfo.Img, "Meadow");
  const MonsterInfo& boss = *state().DungeonInfo.Stages[1].Monsters[0];
  // The two monsters of the first stage come before the boss and take ids 1 and 2.
  EXPECT_EQ(boss.ID, 3);
  // The quest wants 5 and the player already has 2, which leaves 3 to take.
  EXPECT_EQ(boss.DropInfos.at(0).maxTakeCnt, 3);
  EXPECT_EQ(boss.DropInfos.at(0).conditionCardAtb, 1);
  // The boost went to the battle's cards. The player's own card still has its plain 50.
  EXPECT_EQ(player.allCards[0]->health(), 50);

  EXPECT_EQ(Draws([&] { Act("GameStart"); }), 14);
  // Fourteen cards less the five that were dealt.
  EXPECT_EQ(state().deck.size(), 9u);
}

// A dungeon's boss may wear another face over an ordinary monster, and nothing else changes.
TEST_F(FlowTest, ADressedMonsterDropsAndIsDrawnByTheLabAsTheOneItIsDressedAs) {
  AddLab("StageCnt=3");
  BattleSetup::DoctorsLab(player, 0, 1);
  gm.GameInit(player);
  // Kept as text, so the comparison below covers the whole dungeon and not just some chosen
  // fields.
  const std::string undressed = ToJson(state().DungeonInfo);

  // Copies of rows 0 and 1 under new ids, each pointing back through Base to the row it was copied
  // from.
  const int dressedAsFirst = tables.MasterMonster.Add(With(tables.MasterMonster[0], "Base=0"));
  const int dressedAsBoss = tables.MasterMonster.Add(With(tables.MasterMonster[1], "Base=1"));
  tables.MasterDungeon.Put(
      With(tables.MasterDungeon[0],
           fmt::format("Stage=[[{},0],[{}]] Img=MeadowPond", dressedAsFirst, dressedAsBoss)));
  BattleSetup::DoctorsLab(player, 0, 1);
  gm.GameInit(player);
  // The lab's fixed seed makes the two setups comparable: a dressed row that counted as a monster
  // of its own would change what is drawn.
  EXPECT_EQ(ToJson(state().DungeonInfo), undressed);

  tables.MasterQuest.Add(With(
      MasterQuest(), R"(CheckType=TakeItem Repeat=5 DropInfo={"MonsterID":1,"EventType":"Die"})"));
  player.AcceptedQuests = {0};
  player.QuestState = {0};
  BattleSetup::Normal(player, 0, 1);
  gm.GameInit(player);
  EXPECT_EQ(state().DungeonInfo.Img, "MeadowPond");
  const MonsterInfo& boss = *state().DungeonInfo.Stages[1].Monsters[0];
  // The monster keeps the id of its dressed row, although the quest that names monster 1 still
  // finds it.
  EXPECT_EQ(boss.MasterMonsterID, dressedAsBoss);
  EXPECT_EQ(boss.DropInfos.size(), 1u);
  // A monster dressed as row 0 must not match a quest for monster 1.
  EXPECT_TRUE(state().DungeonInfo.Stages[0].Monsters[0]->DropInfos.empty());
}

TEST_F(FlowTest, TheDraftRisesThroughTheTiersAndThenStarts) {
  // ExtraCardTier gives the picks per tier: two from tier 0, none from tier 1 and one from tier 2.
  tables.MasterDungeonConfig.Add(With(MasterDungeonConfig(),
                                      "PresetDeck=[0,1,2,3] ExtraCardTier=[2,0,1] CardLevel=1 "
                                      "MaxHPRatio=2 HandCount=1 MasteryLevel=[0,0,0,0,0,0,0,0]"));
  BattleSetup::Arena(player, 0, 1, {{"Gold", 1}, {"Gold", 2}});
  gm.GameInit(player);

  EXPECT_THAT(Act("ArenaStart")->Find("ArenaCardCandidate")->Params.List<int>("Candidates"),
              ElementsAre(10000, 10001, 10002));
  // ArenaMulliganCount is 2 for the whole draft and not for each offer. One goes here and one
  // after the first pick, so the third request returns null.
  EXPECT_NE(Act("ExtraCardMulligan"), nullptr);
  EXPECT_EQ(Act("PickExtraCard", 1)->Find("ArenaCardCandidate")->Param1, 0);
  EXPECT_NE(Act("ExtraCardMulligan"), nullptr);
  EXPECT_EQ(Act("ExtraCardMulligan"), nullptr);
  // Tier 0 has had its two picks and tier 1 has none, so the next offer comes from tier 2.
  EXPECT_EQ(Act("PickExtraCard", 0)->Find("ArenaCardCandidate")->Param1, 2);
  EXPECT_NE(Act("PickExtraCard", 2)->Find("GameStart"), nullptr);
  // Four preset cards and three picked ones with 50 health each, doubled by MaxHPRatio.
  EXPECT_EQ(user().maxHP, 7 * 50 * 2);

  EXPECT_EQ(Act("CheatClearStage")->Find("ArenaAskPopupStart")->Param1, 1);
  // One of the two stages is behind the player. The answer 0 ends the run there, and it still
  // counts as cleared.
  EXPECT_EQ(Act("ArenaAnswer", 0)->Param2, 1);
  EXPECT_TRUE(state().Clear);
}

// An offer draws from the cards that the tables in force show in the arena, and names the tier
// that has run out of them.
TEST_F(FlowTest, TheDraftOffersWhatTheTablesShowNow) {
  tables.MasterDungeonConfig.Add(With(MasterDungeonConfig(),
                                      "PresetDeck=[0,1,2,3] ExtraCardTier=[2,0,1] CardLevel=1 "
                                      "MaxHPRatio=2 HandCount=1 MasteryLevel=[0,0,0,0,0,0,0,0]"));
  BattleSetup::Arena(player, 0, 1, {{"Gold", 1}, {"Gold", 2}});
  gm.GameInit(player);
  ASSERT_NE(Act("ArenaStart"), nullptr);
  // Leaves card 3 as the only one of tier 0 on show. The rows change after the first offer, so a
  // pool remembered from ArenaStart would hide the change and fail the test.
  for (const int id : {0, 1, 2}) {
    tables.MasterCard.Put(With(tables.MasterCard[id], "ShowArena=false"));
  }
  try {
    Act("ExtraCardMulligan");
    ADD_FAILURE() << "three cards were offered from a tier that shows one";
  } catch (const Error& error) {
    EXPECT_THAT(error.what(), HasSubstr("MasterCard row of tier 0"));
  }
}

// Offers are made from the rows as they stand: a row that changes between two offers makes its
// next card otherwise.
TEST_F(FlowTest, AnOfferedCardIsMadeFromItsRowAsTheTablesShowItNow) {
  tables.MasterDungeonConfig.Add(With(MasterDungeonConfig(),
                                      "PresetDeck=[0,1,2,3] ExtraCardTier=[2,0,1] CardLevel=1 "
                                      "MaxHPRatio=2 HandCount=1 MasteryLevel=[0,0,0,0,0,0,0,0]"));
  BattleSetup::Arena(player, 0, 1, {{"Gold", 1}, {"Gold", 2}});
  gm.GameInit(player);
  // Reads the attack of each card on offer. The candidates are ids of cards that the battle can
  // already look up.
  const auto attacks = [&](const MessagePtr& m) {
    std::vector<double> found;
    for (const int id : m->Find("ArenaCardCandidate")->Params.List<int>("Candidates")) {
      EXPECT_EQ(gm.Card(id).ID, id);
      found.push_back(gm.Card(id).AtkOrigin);
    }
    return found;
  };
  EXPECT_THAT(attacks(Act("ArenaStart")), Not(Contains(77.0)));
  // Copied first, because the loop replaces rows of the very table it would otherwise be walking
  // through.
  std::vector<MasterCard> rows(tables.MasterCard.begin(), tables.MasterCard.end());
  for (const MasterCard& row : rows) {
    // MinSTR and the STR entries are all 77, so no level or grade can lead to another number.
    tables.MasterCard.Put(With(row, "AtkRatio=1 MinSTR=77 STR=[77,77,77,77,77,77]"));
  }
  EXPECT_THAT(attacks(Act("ExtraCardMulligan")), ElementsAre(77, 77, 77));
}

TEST_F(FlowTest, ALabLevelIsTheSameForAllAndOffersPotionsFromItsSecondStage) {
  AddLab("StageCnt=3");
  // The two flags part the potions: this one can be offered but not drawn at random, and the
  // shield below can be drawn but not offered. Each choice therefore has one possible outcome.
  const int potion = tables.MasterLabPotion.Add(With(
      MasterLabPotion(), "Enabled=true BuffType=MonoRandom BuffValue=2 RandomPotionNever=true"));
  tables.MasterLabPotion.Add(With(
      MasterLabPotion(), "Enabled=true BuffType=Shield BuffValue=40 Turn=3 RandomPotionOnly=true"));
  BattleSetup::DoctorsLab(player, 0, 1);
  gm.GameInit(player);
  const DungeonInfo first = state().DungeonInfo;
  BattleSetup::DoctorsLab(player, 0, 2);
  gm.GameInit(player);
  // The seeds 1 and 2 build the same dungeon, because the lab draws it from its own RandomSeed.
  // The battle's seed goes to the battle's random source, as the next check shows.
  EXPECT_EQ(ToJson(state().DungeonInfo), ToJson(first));
  EXPECT_EQ(state().random.m_w, 2u);
  EXPECT_EQ(first.Stages[1].Monsters[0]->health, 15000) << "health grows by AttackDelta";
  ASSERT_EQ(first.Stages[2].Monsters.size(), 1u);
  EXPECT_EQ(first.Stages[2].Monsters[0]->attack, 60);

  EXPECT_EQ(Act("GameStart")->Find("ShowPotionBox"), nullptr);
  EXPECT_EQ(Act("CheatClearStage")->Find("ShowPotionBox")->Param2, potion);
  // The potion brings two random ones, and choosing each takes a pair of draws. Both can only be
  // the shield of 40, which makes 80.
  EXPECT_EQ(Draws([&] { Act("Dopping", potion, 1); }), 4);
  EXPECT_EQ(user().GetShieldValue(), 80);
  // The box has been used, so the same potion from the same place is refused.
  EXPECT_EQ(Act("Dopping", potion, 1), nullptr);
}

TEST_F(FlowTest, ARaidBossKeepsItsWoundsAndOnlyItCounts) {
  tables.MasterDungeon.Put(With(MasterDungeon(), "ID=486 Order=-1"));
  tables.MasterRaid.Add(With(MasterRaid(), "HealthDelta=2 AttackDelta=1"));
  // TeachMonster is called here for the ids of the rows. The monster it also teaches belongs to
  // the state that GameInit replaces.
  const int sturdy = TeachMonster("Type=MaxHP Param1=1");
  const int caller = TeachMonster("Type=Summon Condition=Appear Param2=1");
  const int boss = tables.MasterMonster.Add(
      With(tables.MasterMonster[0], fmt::format("Skill=[{},{}]", sturdy, caller)));
  // 10000 from the row, doubled by HealthDelta, and doubled again by the MaxHP skill that adds the
  // full amount once more.
  EXPECT_EQ(BattleSetup::RaidBossHealth(boss, 1), 40000);
  BattleSetup::Raid(player, {"key", boss, 1, 3000}, 1);
  gm.GameInit(player);
  Act("GameStart");
  // The boss summons a helper on appearing, which takes place 0 and moves the boss to place 1. The
  // boss starts with the 3000 health it had left and not with its full 40000.
  EXPECT_EQ(monster(1).CurrentHP, 3000);
  monster(0).CurrentHP -= 500;
  monster(1).CurrentHP -= 750;
  // The 500 taken from the summoned helper do not count.
  EXPECT_EQ(gm.GetTotalDamage(true), 750);
}

TEST_F(FlowTest, TimeTravelRewindsKeepsTheListAndReportsOnce) {
  // Card 3 starts in the hand. The swap below brings it to the field, and the discard sends it to
  // the trash, where the skill fires.
  const int travel = Teach(3, "ActivateTiming=AfterGoTrash CardMagic=TimeTravel Param1=[1]");
  Reports reports;
  gm.SetObserver(&reports);
  // Set by hand because the first action goes straight to gm.Action and not through Act.
  gm.battleOrigin = gm.battleStatus;
  gm.Action(UserAction("Attack"), true);
  Act("Attack");
  Act("SwapCard", 0, 0);
  const MessagePtr m = gm.Action(UserAction("Discard"), true);

  EXPECT_EQ(m->Find("TurnPassed"), nullptr);
  EXPECT_EQ(state().turn, 1);
  // The hit of the first attack stays, 3 * 100, and that of the second is undone.
  EXPECT_EQ(Lost(), 300);
  EXPECT_FALSE(Contains(card(3).SkillIDs, travel));
  // The undone actions stay in the list, since a replay needs them to reach the same travel again.
  EXPECT_EQ(state().userActions.size(), 4u);
  // Two of the four actions were sent with true, and two saves come of it. The attack sent through
  // Act adds no second report.
  EXPECT_THAT(reports.lines, ElementsAre("quest AtkMultiplier 1", "AtkCount 3", "save", "save"));
  EXPECT_EQ(ToJson(CheckBattle(*gm.battleOrigin, state().userActions).battle()), ToJson(state()));
}

TEST_F(FlowTest, ATravelOnTheFirstTurnDoesNotRepeatItself) {
  user().CurrentSwapChance = 1;
  Teach(0, "ActivateTiming=AfterGoTrash CardMagic=TimeTravel");
  ASSERT_NE(Act("SuperDiscard"), nullptr);
  EXPECT_THAT(state().field, ElementsAre(0, 1, 2));
  // The skill must be gone after the rewind. The card is back on the field, and would otherwise
  // travel again at each discard.
  EXPECT_THAT(card(0).SkillIDs, IsEmpty());
}

TEST_F(FlowTest, RuneSkillsFireAtTheirMoments) {
  user().userSkills = {
      With(PreApplySkill(),
           "ActivateTiming=OnEnterStage UserSkill=true FromRune=true Magic=InstantShield Param1=2 "
           "Param2=3.7"),
      With(PreApplySkill(),
           "ActivateTiming=OnEnterStage UserSkill=true FromRune=true Magic=HardCode")};
  EXPECT_EQ(AllOf(*Act("CheatClearStage"), "RuneSkill").size(), 2u);
  // 2 + 3.7 gives 5.7, and the shield drops the fraction.
  EXPECT_EQ(user().GetShieldValue(), 5);
  EXPECT_EQ(user().userBuffList.at(0).lifeTime, -1);
}

TEST_F(FlowTest, TheServersCheckRefusesWhatNoPlayerCanSend) {
  StageComponents().push_back(With(ExtraComponent(), "Type=PotionBox Params=[1,2]"));
  // This potion gets id 0, so it does exist. The box offers 1 and 2, which leaves the box as the
  // reason to refuse Dopping 0.
  tables.MasterLabPotion.Add(With(MasterLabPotion(), "BuffType=Shield"));
  for (const UserAction& action :
       {UserAction("CheatClearStage"), UserAction("ActBattleEnd", 1), UserAction("ArenaAnswer", 0),
        UserAction("GameStart"), UserAction("Resurrect", 1), UserAction("Dopping", 0),
        UserAction("Attack", 7)}) {
    // The plain attack in front is action 0. Asking for "action 1" proves that it was accepted and
    // that the second one caused the error.
    EXPECT_THAT([&] { CheckBattle(state(), std::vector{UserAction("Attack"), action}); },
                testing::ThrowsMessage<Error>(HasSubstr("action 1")))
        << action.Action;
  }
}

TEST_F(FlowTest, TheServersCheckTakesAPotionOnlyFromItsPlaceAndNothingAfterAResumeOrGivingUp) {
  const int potion = tables.MasterLabPotion.Add(With(MasterLabPotion(), "BuffType=Shield"));
  // The wanted potion lies at place 1, and place 0 holds a different id.
  StageComponents().push_back(
      With(ExtraComponent(), fmt::format("Type=PotionBox Params=[{},{}]", potion + 1, potion)));
  const std::vector<UserAction> drink{UserAction("Attack"), UserAction("Dopping", potion, 1)};
  EXPECT_NO_THROW(CheckBattle(state(), drink));
  // The first three name the right potion with a wrong place: one with another potion, one past
  // the end and one before the start. In the last row giving up is itself allowed, and the attack
  // after it is what fails.
  const std::vector<UserAction> refused[] = {
      {UserAction("Attack"), UserAction("Dopping", potion, 0)},
      {UserAction("Attack"), UserAction("Dopping", potion, 2)},
      {UserAction("Attack"), UserAction("Dopping", potion, -1)},
      {UserAction("Attack"), UserAction("GameResume")},
      {UserAction("Attack"), UserAction("ActBattleEnd", 0), UserAction("Attack")},
  };
  for (const std::vector<UserAction>& actions : refused) {
    EXPECT_THAT([&] { CheckBattle(state(), actions); },
                testing::ThrowsMessage<Error>(HasSubstr(
                    fmt::format("action {} (\"{}\")", actions.size() - 1, actions.back().Action))))
        << ToJson(actions);
  }
}

TEST_F(FlowTest, TheSmartPlayerSwapsForTheBestHand) {
  user().MasteryLevel.Edit().assign(8, 1);
  // The field holds knight, monk, knight and the hand holds shaman, knight. Swapping place 1 of
  // the field with place 1 of the hand makes three knights, while the shaman at place 0 of the
  // hand would not.
  card(1).job = Job::Monk;
  card(3).job = Job::Shaman;
  SimpleRNG whim;
  const std::vector<UserAction> actions = Simulator::Smart(gm, whim);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0], UserAction("SwapCard", 1, 1));
  // Three cards hit for 300 in all, and the combinations, now at mastery level 1, treble that.
  EXPECT_EQ(Lost(), 900);
}

TEST_F(FlowTest, WinningChanceFollowsStrengthAndStuckBattlesAreLost) {
  EXPECT_EQ(Simulator::CalcWinningChance(player, 0, Simulator::Dumb, 5, 1), 0);
  // Brings the 10000 health of the first stage's monsters down to 200 each, so that even the
  // weaker way of playing wins with each seed.
  tables.MasterDungeon.Put(With(tables.MasterDungeon[0], "HealthDelta=0.02"));
  EXPECT_EQ(Simulator::CalcWinningChance(player, 0, Simulator::Fool, 5, 1), 1);

  gm.KillCard(0, 0);
  SimpleRNG whim;
  // Starts as true, so the check fails unless Play itself writes the loss.
  bool win = true;
  Simulator::Play(gm, Simulator::Smart, whim, win);
  EXPECT_FALSE(win);
}

TEST_F(FlowTest, APotionsTierScattersAroundItsBase) {
  for (int tier = 0; tier <= 4; ++tier) {
    tables.MasterLabPotion.Add(With(MasterLabPotion(), fmt::format("Enabled=true Tier={}", tier)));
  }
  // The first of each pair of draws picks the tier: 1787, 69, 4622 and so on.
  EXPECT_EQ(gm.GetRandomLabPotion(4.9, false).Tier, 4);
  // The same base gives another tier than the call before, because the draws have moved on. A draw
  // added or removed earlier in the test would change these results.
  EXPECT_EQ(gm.GetRandomLabPotion(4.9, false).Tier, 3);
  // The scatter can go below the base, here from 1 to 0, and a base of 0 stays within the tiers
  // that exist.
  EXPECT_EQ(gm.GetRandomLabPotion(1, false).Tier, 0);
  EXPECT_EQ(gm.GetRandomLabPotion(0, false).Tier, 0);
}

TEST_F(FlowTest, OnlyTheLastDungeonOfALongChapterIsABossDungeon) {
  const auto isBoss = [&](int dungeonID, int chapterLength) {
    MasterChapter chapter = tables.MasterChapter[0];
    // Only the length of this list matters here. Which dungeon comes last is decided by the Order
    // of the dungeon rows.
    chapter.Dungeons.resize(chapterLength);
    tables.MasterChapter.Put(chapter);
    BattleSetup::Normal(player, dungeonID, 1);
    gm.GameInit(player);
    return state().DungeonInfo.isBossDungeon;
  };
  tables.MasterDungeon.Add(With(tables.MasterDungeon[0], "Order=1"));
  // Has a higher Order but belongs to another chapter, so it must not take the last place from
  // dungeon 1.
  tables.MasterDungeon.Add(With(tables.MasterDungeon[0], "Order=2 ChapterID=1"));
  EXPECT_FALSE(isBoss(0, 11));
  EXPECT_TRUE(isBoss(1, 11));
  // The same last dungeon as above, in a chapter one shorter: a length of 10 is not yet long, and
  // 11 is.
  EXPECT_FALSE(isBoss(1, 10));
}

}  // namespace
}  // namespace orvalen
