/*
 * Checks the player's own dungeon: buying stages, placing monsters on them and saving the result.
 * The helpers fetch the dungeon from the server anew each time, and tests change that copy and
 * send it back as JSON text. What the server then returns shows which parts of the sent dungeon it
 * took over and which it filled in from its own records. The last test needs no server and fixes
 * the JSON form itself.
 */
#include "data/dungeon_maker.h"
#include "platform/core/json.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using DungeonMakerRules::kStagePrice;

class DungeonMakerTest : public ServerTest {
 protected:
  DungeonMakerTest() {
    Arrange([](Player& player) {
      // Enough gold for ten stages, so the tests can count purchases in whole prices.
      player.user.Gold = 10 * kStagePrice;
      // Four entries stand for dungeons 0 to 3, which is why the monster test looks at rows with
      // an ID below 4.
      player.user.ClearRecord.assign(4, 6);
    });
  }

  Dict Fetch() { return me.Call("FetchDungeonMakerInfo")["DungeonMaker"].AsDict(); }
  std::vector<MyMonsterInfo> Monsters() {
    return FromValue<std::vector<MyMonsterInfo>>(Fetch()["Monsters"], ReadRules::Json);
  }
  // Expects exactly one dungeon, and returns it as the server holds it now, not as a test last
  // sent it.
  MyDungeonInfo Stored() {
    const List dungeons = Fetch()["Dungeons"].AsList();
    EXPECT_EQ(dungeons.size(), 1u);
    return FromValue<MyDungeonInfo>(dungeons.at(0), ReadRules::Json);
  }
  std::string Save(const MyDungeonInfo& dungeon) {
    return me.ErrNo("SaveDungeonMakerInfo", {{"DungeonIndex", 0}, {"Dungeon", ToJson(dungeon)}});
  }
  // Buys this many more stages, not up to this many: after one purchase, WithStages(2) leaves
  // three.
  MyDungeonInfo WithStages(int count) {
    for (int bought = 0; bought < count; ++bought) {
      EXPECT_EQ(me.ErrNo("BuyNewStage", {{"DungeonIndex", 0}}), "0");
    }
    return Stored();
  }
};

TEST_F(DungeonMakerTest, ANewPlayerHasOneEmptyDungeonAndTheMonstersOfTheDungeonsCleared) {
  const MyDungeonInfo dungeon = Stored();
  EXPECT_TRUE(dungeon.Stages().empty());
  // Also the value a MyDungeonInfo starts with, as the JSON test shows.
  EXPECT_EQ(dungeon.maxStageCnt, 2);
  const std::vector<MyMonsterInfo> monsters = Monsters();
  ASSERT_FALSE(monsters.empty());
  for (const MyMonsterInfo& monster : monsters) {
    // A monster counts as met when its MasterID stands on any stage of a cleared dungeon.
    const bool met = std::ranges::any_of(tables.MasterDungeon, [&](const MasterDungeon& row) {
      return row.ID < 4 &&
             std::ranges::any_of(
                 row.Stage,
                 [&](const std::vector<int>& stage) { return Contains(stage, monster.MasterID); });
    });
    EXPECT_TRUE(met) << monster.MasterID;
    EXPECT_FALSE(monster.Placed);
  }
  // Without cleared dungeons the list is empty again, though the monsters were already handed out
  // once.
  Arrange([](Player& player) { player.user.ClearRecord.clear(); });
  EXPECT_TRUE(Monsters().empty());
}

TEST_F(DungeonMakerTest, AStageCostsItsPriceAndTheyRunOutAtTheMost) {
  const Dict reply = me.Call("BuyNewStage", {{"DungeonIndex", 0}});
  EXPECT_EQ(reply["NewStage"].AsDict()["Index"].ToInt(), 0);
  EXPECT_EQ(me.user.Gold, 9 * kStagePrice);
  // One stage is bought already, so this fills the dungeon to the most, and the next purchase must
  // fail without being charged.
  WithStages(DungeonMakerRules::kMostStages - 1);
  EXPECT_EQ(me.ErrNo("BuyNewStage", {{"DungeonIndex", 0}}), "DUNGEON_STAGES_FULL");
  EXPECT_EQ(me.user.Gold, (10 - DungeonMakerRules::kMostStages) * kStagePrice);
  EXPECT_EQ(Stored().Stages().size(), size_t{DungeonMakerRules::kMostStages});

  // Dropping the made dungeons takes the bought stages away, so that the gold, one short of the
  // price, is the only reason left to refuse.
  Arrange([](Player& player) {
    player.user.Gold = kStagePrice - 1;
    player.books.madeDungeons.clear();
  });
  EXPECT_EQ(me.ErrNo("BuyNewStage", {{"DungeonIndex", 0}}), "SHORTAGE_GOLD");
  EXPECT_TRUE(Stored().Stages().empty());
  // The purse is still one short, yet the missing dungeon is what is reported.
  EXPECT_EQ(me.ErrNo("BuyNewStage", {{"DungeonIndex", 1}}), "DUNGEON_NOT_FOUND");
}

TEST_F(DungeonMakerTest, ASavedDungeonKeepsItsMonstersAsTheServerKnowsThem) {
  MyDungeonInfo dungeon = WithStages(2);
  std::vector<MyMonsterInfo> monsters = Monsters();
  ASSERT_GE(monsters.size(), 2u);
  monsters[0].Level = 99;  // A level of the sender's own is not believed.
  // Changes go into Dump, since the outer Stages of the JSON are written from it too.
  dungeon.Dump.Stages[1].monsters = {monsters[0], monsters[1]};
  EXPECT_EQ(Save(dungeon), "0");

  const MyDungeonInfo stored = Stored();
  ASSERT_EQ(stored.Stages().size(), 2u);
  EXPECT_TRUE(stored.Stages()[0].monsters.empty());
  ASSERT_EQ(stored.Stages()[1].monsters.size(), 2u);
  EXPECT_EQ(stored.Stages()[1].monsters[0].objectId, monsters[0].objectId);
  EXPECT_EQ(stored.Stages()[1].monsters[0].Level, Monsters()[0].Level);
  // The monsters were fetched before the save, when none was placed, so the server set this flag
  // itself.
  EXPECT_TRUE(stored.Stages()[1].monsters[1].Placed);
  Restart();
  EXPECT_EQ(Stored().Stages()[1].monsters.size(), 2u);
}

TEST_F(DungeonMakerTest, ADungeonThatDoesNotFitIsRefusedAndChangesNothing) {
  const MyDungeonInfo bought = WithStages(2);
  const std::vector<MyMonsterInfo> monsters = Monsters();
  ASSERT_FALSE(monsters.empty());
  // A copy of an owned monster with another objectId, so only ownership can be the reason for the
  // refusal.
  MyMonsterInfo stranger = monsters[0];
  stranger.objectId = "mon9999";
  struct Case {
    std::string name;
    std::function<void(MyDungeonInfo&)> forge;
  };
  const std::vector<Case> cases = {
      {"a stage more than bought", [](MyDungeonInfo& d) { d.Dump.Stages.emplace_back(); }},
      {"a stage less", [](MyDungeonInfo& d) { d.Dump.Stages.pop_back(); }},
      {"a monster not owned", [&](MyDungeonInfo& d) { d.Dump.Stages[0].monsters = {stranger}; }},
      {"a monster twice",
       [&](MyDungeonInfo& d) {
         d.Dump.Stages[0].monsters = {monsters[0]};
         d.Dump.Stages[1].monsters = {monsters[0]};
       }},
      {"a crowded stage",
       [&](MyDungeonInfo& d) {
         d.Dump.Stages[0].monsters.assign(DungeonMakerRules::kMostMonstersOnStage + 1, monsters[0]);
       }},
  };
  for (const Case& forged : cases) {
    // Each forgery starts from a fresh copy of the bought dungeon, so that one fault cannot carry
    // over into the next case.
    MyDungeonInfo dungeon = bought;
    forged.forge(dungeon);
    EXPECT_EQ(Save(dungeon), "DUNGEON_INVALID") << forged.name;
  }
  // Text that is cut off and cannot be parsed gets the same answer as a dungeon that breaks the
  // rules.
  EXPECT_EQ(me.ErrNo("SaveDungeonMakerInfo", {{"DungeonIndex", 0}, {"Dungeon", "{\"Dump\": 3"}}),
            "DUNGEON_INVALID");
  // Comparing the JSON covers every written field at once, not just the stages.
  EXPECT_EQ(ToJson(Stored()), ToJson(bought));
}

TEST(DungeonJson, HoldsTheStagesTwiceFirstAsStagesThenInTheDump) {
  MyDungeonInfo dungeon;
  dungeon.Dump.Stages.push_back({.Index = 0, .monsters = {{.objectId = "mon3", .MasterID = 3}}});
  // The text is compared as a whole, so the order of the keys, the starting Level of 1 and the
  // null for an unset PlacedDungeonId are all part of the format.
  EXPECT_EQ(ToJson(dungeon),
            R"({"Stages":[{"Index":0,"monsters":[{"objectId":"mon3","Level":1,"MasterID":3,)"
            R"("ID":0,"Placed":false,"PlacedDungeonId":null}]}],"maxStageCnt":2,"Dump":{"Stages":)"
            R"([{"Index":0,"monsters":[{"objectId":"mon3","Level":1,"MasterID":3,"ID":0,)"
            R"("Placed":false,"PlacedDungeonId":null}]}]}})");
  // Reading takes the stages in once although they are written twice; otherwise the second text
  // would be longer.
  EXPECT_EQ(ToJson(FromJson<MyDungeonInfo>(ToJson(dungeon))), ToJson(dungeon));
}

}  // namespace
}  // namespace orvalen
