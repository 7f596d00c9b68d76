/*
 * Plays arena runs against the server and checks what an entry costs, what an end pays and which
 * reports are refused. Enter pays for a run on the server and leaves the updated player in
 * me.user. Draft and Play then fight the same run locally from that player, and the actions they
 * record go back to the server through Report and ArenaEnd. Enter therefore has to come before
 * Draft or Play, and prices or dungeons to compare with have to be read before Enter changes them.
 */
#include "battle/engine/modes/battle_check.h"
#include "battle/engine/sim/simulator.h"
#include "data/arena_rules.h"
#include "data/prices.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class ServerArena : public ServerTest {
 protected:
  ServerArena() {
    Arrange([](Player& player) {
      player.user.Level = 30;
      player.user.Cash = 1000;
      // The arena opens once the second chapter is cleared.
      player.user.DungeonStarRecord.assign(22, 3);
    });
  }

  Dict Enter(const std::string& function = "ArenaStart") {
    // The next dungeon is worked out anew at each call, because an entry moves the player on to
    // another one. The festival has a fixed dungeon.
    const int dungeon = function == "ArenaStartChoco" ? ArenaRules::kEventDungeonID
                                                      : ArenaRules::NextDungeon(me.user);
    return me.Call(function, {{"DungeonID", dungeon}});
  }

  // Drafts the first candidate each time.
  GameMaster Draft() const {
    // The run starts from the user as the last reply left it, so a draft made before Enter would
    // not match the run that the server has open.
    const UserInfo copy = me.user;
    GameMaster master;
    master.GameInit(copy);
    master.Action(OpeningAction(master.battle()), false);
    // The opening action brings up the candidates. Picking goes on for as long as the component is
    // there, so the loop does not depend on how many picks a draft has.
    while (FindComponent(master.battle().DungeonInfo.ExtraComponents, ComponentType::kCandidates)) {
      master.Action(UserAction("PickExtraCard", 0), false);
    }
    return master;
  }

  // Drafts, and fights until the player is asked to go on after that many stages, then stops.
  GameMaster Play(int stages) const {
    GameMaster master = Draft();
    SimpleRNG whim;
    // The limit of 500 rounds ends a run that neither clears nor dies. Callers that need a
    // finished run have to check Clear themselves.
    for (int round = 0; round < 500 && !master.IsUserDead() && !master.battle().Clear; ++round) {
      const StageInfo* stage = master.battle().DungeonInfo.GetCurrentStage();
      // Stages count from 0, so Play(1) answers the question when currentStage is 1, with stage 0
      // beaten and its reward banked.
      if (master.battle().DungeonInfo.currentStage == stages &&
          FindComponent(stage->ExtraComponents, ComponentType::kArenaAskPopup)) {
        master.Action(UserAction("ArenaAnswer", 0), false);
        break;
      }
      Simulator::Smart(master, whim);
    }
    return master;
  }

  // WinReport claims a win, so Win is set afterwards. That lets the same actions be reported as a
  // loss.
  Dict Report(const GameMaster& battle, bool win) const {
    Dict report = me.WinReport(battle.battle().userActions);
    report.Set("Win", win);
    return report;
  }
  Dict End(const GameMaster& battle, bool win) { return me.Call("ArenaEnd", Report(battle, win)); }
};

TEST_F(ServerArena, StoppingPaysTheBankedStagesOnceAndTheEntriesOfADayCostMore) {
  // Dungeon, price and cash are read before entering, since the entry changes all three.
  const int dungeon = ArenaRules::NextDungeon(me.user);
  const int firstPrice = Prices::Arena(me.user, me.user.LastDeadArenaStage);
  const int cash = me.user.Cash;
  ASSERT_EQ(Enter()["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Cash, cash - firstPrice);
  EXPECT_EQ(me.user.ReservedRewards.size(), ArenaRules::StageRewards(dungeon).size());
  EXPECT_NE(ArenaRules::NextDungeon(me.user), dungeon);

  const GameMaster battle = Play(1);
  ASSERT_TRUE(battle.battle().Clear);
  ASSERT_EQ(battle.battle().DungeonInfo.currentStage, 1);
  const int gold = me.user.Gold;
  const Dict report = Report(battle, true);
  const Dict reply = me.Call("ArenaEnd", report);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_TRUE(reply["Win"].ToBool());
  // One beaten stage makes one reward, the first of the dungeon's list, although the entry
  // reserved one for every stage.
  ASSERT_EQ(reply["Rewards"].AsList().size(), 1u);
  const GeneralReward first = ArenaRules::StageRewards(dungeon).at(0);
  ASSERT_EQ(first.RewardType, "Gold");
  EXPECT_EQ(me.user.Gold, gold + first.RewardValue);
  // The same report sent again gets the same rewards in its answer, but the gold stays where the
  // first call left it.
  EXPECT_EQ(me.Call("ArenaEnd", report)["Rewards"], reply["Rewards"]);
  EXPECT_EQ(me.user.Gold, gold + first.RewardValue);
  EXPECT_EQ(me.user.PlayStatus, "");

  // A win leaves no discount, and the second paid entry of the day costs more.
  EXPECT_GT(Prices::Arena(me.user, me.user.LastDeadArenaStage), firstPrice);
}

TEST_F(ServerArena, ALossPaysNothingAndMakesTheNextEntryCheaper) {
  ASSERT_EQ(Enter()["ErrNo"].ToString(), "0");
  // Giving up in the first stage, which the screen reports as a death there.
  GameMaster battle = Draft();
  battle.Action(UserAction("ActBattleEnd", 0), false);
  const int stage = battle.battle().DungeonInfo.currentStage;
  const std::vector<double>& ratios = tables.Constants().ArenaPriceRatioByDeadStage;
  // The stage of death is an index into the ratios, so it has to be within the list before it is
  // used below.
  ASSERT_LT(stage, std::ssize(ratios));
  const int gold = me.user.Gold;
  const Dict reply = End(battle, false);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_FALSE(reply["Win"].ToBool());
  EXPECT_FALSE(reply.Contains("Rewards"));
  EXPECT_EQ(me.user.Gold, gold);
  EXPECT_EQ(me.user.LastDeadArenaStage, stage);
  EXPECT_FLOAT_EQ(reply["NextArenaDiscount"].ToFloat(), static_cast<float>(ratios[stage]));
  EXPECT_LT(Prices::Arena(me.user, stage),
            tables.Constants().ArenaPriceBase + tables.Constants().ArenaPriceInc);
}

TEST_F(ServerArena, AForgedRunIsRefusedAndChangesNothing) {
  ASSERT_EQ(Enter()["ErrNo"].ToString(), "0");
  // The honest run is played before the forgeries are sent and ended after them. It is still
  // accepted then, which shows that a refusal leaves the battle open.
  const GameMaster honest = Play(1);
  const std::vector<std::vector<UserAction>> forgeries = {
      // A stop before the question is asked.
      {UserAction("ArenaStart"), UserAction("PickExtraCard", 0), UserAction("ArenaAnswer", 0)},
      // A win claimed by the end of a give-up.
      {UserAction("ArenaStart"), UserAction("ActBattleEnd", 1)},
      // The honest run with its stop but without its fighting.
      {UserAction("ArenaStart"), UserAction("ArenaAnswer", 0)},
  };
  const int gold = me.user.Gold;
  for (const std::vector<UserAction>& actions : forgeries) {
    EXPECT_EQ(me.ErrNo("ArenaEnd", me.WinReport(actions)), "BATTLE_NOT_VALID");
  }
  EXPECT_EQ(me.user.Gold, gold);
  EXPECT_EQ(End(honest, true)["ErrNo"].ToString(), "0");
  EXPECT_GT(me.user.Gold, gold);
}

TEST_F(ServerArena, AGiveUpThatCannotBePlayedAgainIsLoggedWithoutAnArena) {
  ASSERT_EQ(Enter()["ErrNo"].ToString(), "0");
  // The list lacks the opening action, so it cannot be replayed. The end is accepted all the same,
  // because it claims no win.
  Dict report = me.WinReport({UserAction("ActBattleEnd", 7)});
  report.Set("Win", false);
  const Dict reply = me.Call("ArenaEnd", report);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_FALSE(reply["Win"].ToBool());
  // The player's log reads every record it is given: none names a dungeon that does not exist.
  const Value log =
      me.Result("classes/UserActionLog", {{"equalTo", Dict{{"GameUser", me.user.objectId}}}});
  int ends = 0;
  for (const Value& record : log.AsList()) {
    const std::string json = ToJson(record);
    if (json.find("ArenaEnd") != std::string::npos) {
      ++ends;
      EXPECT_EQ(json.find("DungeonID"), std::string::npos) << json;
    }
  }
  // Exactly one record has to be found, or the check inside the loop might never have run.
  EXPECT_EQ(ends, 1);
}

TEST_F(ServerArena, TheFreeEntryComesOnceADayAndTheFestivalIsFree) {
  const int cash = me.user.Cash;
  ASSERT_EQ(Enter("ArenaStartAd")["ErrNo"].ToString(), "0");
  // The dungeon sent is the one the rules would choose, so the refusal can only come from the free
  // entry being used up.
  EXPECT_EQ(me.ErrNo("ArenaStartAd", {{"DungeonID", ArenaRules::NextDungeon(me.user)}}),
            "ARENA_AD_ENTRY_USED");
  service->AdvanceClock(TimeSpan::FromDays(1));
  EXPECT_EQ(Enter("ArenaStartAd")["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Cash, cash);
  // The dungeon is the rules' to choose.
  EXPECT_EQ(me.ErrNo("ArenaStart", {{"DungeonID", 541}}), "INVALID_REQUEST");

  Arrange([](Player& player) { player.user.Cash = 0; });
  EXPECT_EQ(Enter()["ErrNo"].ToString(), "SHORTAGE_CASH");
  // The festival is on at weekends, and today is a Tuesday.
  EXPECT_EQ(Enter("ArenaStartChoco")["ErrNo"].ToString(), "DUNGEON_NOT_OPEN");
  // The clock has moved from Tuesday to Saturday. The entry now succeeds with no cash at all.
  service->AdvanceClock(TimeSpan::FromDays(4));
  EXPECT_EQ(Enter("ArenaStartChoco")["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Cash, 0);
  EXPECT_EQ(me.user.ReservedRewards.size(),
            ArenaRules::StageRewards(ArenaRules::kEventDungeonID).size());
}

}  // namespace
}  // namespace orvalen
