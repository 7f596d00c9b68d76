/*
 * Plays the mine and the doctor's lab from start to paid end, and crafts a card from the lab's
 * notes. A battle is started on the server, fought by the client's own GameMaster, and reported as
 * a list of actions that the server checks before it pays. Continues go through the server first
 * and are then repeated in the local battle, so that both stay in step. The tests compare the
 * rewards in the reply with what the local battle shows, and with the player's balance.
 */
#include "support/server_test.h"

namespace orvalen {
namespace {

// The test's clock stands on a Monday, whose mine is dungeon 101.
constexpr int kTodaysMine = 101;

class ServerModes : public ServerTest {
 protected:
  // The defaults leave room for several starts and continues, so a test changes just the value it
  // is about.
  ServerModes() {
    Arrange([](Player& player) {
      player.user.Level = 10;
      player.user.Stamina = 500;
      player.user.Cash = 1000;
      player.user.Gold = 10000;
      player.user.LabKey = 3;
      // The mine opens with the first chapter.
      player.user.ClearRecord.assign(11, 5);
      player.user.DungeonStarRecord.assign(11, 1);
    });
  }

  Dict StartMine(int dungeonID = kTodaysMine) {
    return me.Call("MineStart", {{"DungeonID", dungeonID}});
  }

  // The actions of a battle played until the player dies, and then given up.
  static std::vector<UserAction> UntilGivenUp(GameMaster& battle) {
    EXPECT_TRUE(battle.IsUserDead());
    // Giving up is an action of the battle like any other and changes `battle` itself, so its list
    // of actions is copied out afterwards, complete for the report.
    battle.Action(UserAction("ActBattleEnd", 0), false);
    const SharedList<UserAction>& actions = battle.battle().userActions;
    return {actions.begin(), actions.end()};
  }

  // Puts a cheat after the first action, so the list must not be empty. The list is taken by
  // value, which leaves the caller's own fit for an honest report.
  static std::vector<UserAction> WithForgery(std::vector<UserAction> actions) {
    actions.insert(actions.begin() + 1, UserAction("CheatClearDungeon", 1));
    return actions;
  }

  // Adds up one type over the rewards in the reply, as it may come in more than one of them. A
  // reply without rewards counts as 0.
  static int Granted(const Dict& reply, std::string_view type) {
    int total = 0;
    if (!reply.Contains("Rewards")) {
      return 0;
    }
    for (const Value& reward : reply["Rewards"].AsList()) {
      total += reward.AsDict()[type].ToInt();
    }
    return total;
  }
};

TEST_F(ServerModes, TheMineIsFreeThriceADayThenCostsCashAndOpensOnlyOnItsDay) {
  // This refusal uses up no free entry, since the three starts below are still free.
  EXPECT_EQ(StartMine(kTodaysMine + 1)["ErrNo"].ToString(), "DUNGEON_NOT_OPEN");
  const int cash = me.user.Cash;
  const int price = tables.MasterChapter[tables.MasterDungeon[kTodaysMine].ChapterID].PriceToEnter;
  for (int entry = 0; entry < 3; ++entry) {
    ASSERT_EQ(StartMine()["ErrNo"].ToString(), "0") << entry;
    EXPECT_EQ(me.user.Cash, cash);
  }
  // The fourth start on the same day is the first to be paid for, at the price of the mine's
  // chapter.
  EXPECT_EQ(StartMine()["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Cash, cash - price);
  EXPECT_EQ(me.user.PlayStatus, "Mine:101");

  // A week later the same mine is free again.
  service->AdvanceClock(TimeSpan::FromDays(7));
  me.Call("GameBoot");
  ASSERT_EQ(StartMine()["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Cash, cash - price);
  // Seven days on it is the same weekday, so the mine is open again. The count starts over at 1
  // and does not go on to 5.
  EXPECT_EQ(me.user.LastWeeklyDungeonPlayedCount, 1);
}

TEST_F(ServerModes, AMineRunIsPaidWhatItTookAfterAGoldContinueAndOnlyOnce) {
  ASSERT_EQ(StartMine()["ErrNo"].ToString(), "0");
  GameMaster battle = me.PlayBattle();
  ASSERT_TRUE(battle.IsUserDead());
  const int gold = me.user.Gold;
  const Dict continued = me.Call("BattleContinue", {{"IsCash", false}, {"IsFree", false}});
  ASSERT_EQ(continued["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Gold, gold - tables.Constants().MineResurrectionGold);
  // One continue for gold or free in a battle.
  EXPECT_EQ(me.ErrNo("BattleContinue", {{"IsCash", false}, {"IsFree", false}}), "INVALID_REQUEST");
  // The local battle must take the health ratio the server answered with, because the server
  // checks the reported actions against its own view of the battle.
  ASSERT_TRUE(battle.Action(UserAction("Resurrect", continued.At("HPRatio").ToFloat()), false));
  SimpleRNG whim;
  bool won = false;
  Simulator::Play(battle, Simulator::Smart, whim, won);
  const std::vector<UserAction> actions = UntilGivenUp(battle);

  int taken = 0;
  for (const DroppedItem& item : battle.user().takenItems) {
    taken += item.IsQuestItem ? 0 : item.Reward.RewardValue;
  }
  // With nothing taken, the comparison of `paid` with `taken` would prove nothing.
  ASSERT_GT(taken, 0);
  service->AdvanceClock(TimeSpan::FromMinutes(10));
  // The forged report is refused without closing the battle, so the honest one below can still be
  // paid.
  EXPECT_EQ(me.ErrNo("MineEnd", me.WinReport(WithForgery(actions))), "BATTLE_NOT_VALID");
  const int before = me.user.Gold;
  const Dict report = me.WinReport(actions);
  const Dict reply = me.Call("MineEnd", report);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  int paid = 0;
  for (const Value& reward : reply["Rewards"].AsList()) {
    // In a reward named REWARD_LOOT the keys other than Name hold amounts, so their values are
    // added up. Rewards of other names add 0.
    for (const auto& [key, value] : reward.AsDict()) {
      paid +=
          reward.AsDict()["Name"].ToString() == "REWARD_LOOT" && key != "Name" ? value.ToInt() : 0;
    }
  }
  EXPECT_EQ(paid, taken);
  // The same report sent again gets the same answer, and the gold checked next has risen by one
  // payment only.
  EXPECT_EQ(me.Call("MineEnd", report)["Rewards"], reply["Rewards"]);
  EXPECT_EQ(me.user.Gold, before + Granted(reply, "Gold"));
  EXPECT_EQ(me.user.PlayStatus, "");
}

TEST_F(ServerModes, TheLabTakesAKeyAndPaysItsNotesUpToTheLevelsLimit) {
  EXPECT_EQ(me.ErrNo("DoctorsLabStart", {{"LabID", 1}}), "DUNGEON_NOT_OPEN");
  const MasterDoctorsLab& lab = tables.MasterDoctorsLab[0];
  // One note below the limit leaves room for a single note, however many stages are cleared.
  Arrange([&](Player& player) { player.user.DoctorNoteTaken = lab.LimitToGetNote - 1; });
  ASSERT_EQ(me.ErrNo("DoctorsLabStart", {{"LabID", 0}}), "0");
  EXPECT_EQ(me.user.LabKey, 2);
  EXPECT_EQ(me.user.PlayStatus, "DoctorsLab:0");
  GameMaster battle = me.PlayBattle();
  ASSERT_FALSE(battle.battle().DungeonInfo.IsClear());
  // A key buys a continue, as long as keys last.
  for (int keys = 2; keys > 0; --keys) {
    // The start took one of the three keys. The two rounds bring LabKey from 2 to 1 and then to 0,
    // so the continue after the loop finds none.
    const Dict continued = me.Call("BattleContinue", {{"IsCash", false}, {"IsFree", false}});
    ASSERT_EQ(continued["ErrNo"].ToString(), "0");
    EXPECT_EQ(me.user.LabKey, keys - 1);
    ASSERT_TRUE(battle.Action(UserAction("Resurrect", continued.At("HPRatio").ToFloat()), false));
    SimpleRNG whim;
    bool won = false;
    Simulator::Play(battle, Simulator::Smart, whim, won);
    ASSERT_FALSE(won);
  }
  EXPECT_EQ(me.ErrNo("BattleContinue", {{"IsCash", false}, {"IsFree", false}}), "SHORTAGE_LABKEY");
  // The stage the player fell in serves as the number of stages cleared: a currentStage of 3 means
  // that three are behind them.
  const int cleared = battle.battle().DungeonInfo.currentStage;
  const std::vector<UserAction> actions = UntilGivenUp(battle);
  Dict lost = me.WinReport(actions);
  lost.Set("Win", false);
  // The forged report is marked as lost too, so the inserted action is all that sets it apart from
  // the honest one.
  Dict forged = me.WinReport(WithForgery(actions));
  forged.Set("Win", false);
  EXPECT_EQ(me.ErrNo("DoctorsLabEnd", forged), "BATTLE_NOT_VALID");

  const int notes = me.user.DoctorNote;
  const int stamina = me.user.Stamina;
  const Dict reply = me.Call("DoctorsLabEnd", lost);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  // Four cleared stages would pay one note here, and none would pay none.
  const int expected = std::min(cleared, 1);
  EXPECT_EQ(Granted(reply, "DoctorNote"), expected);
  // Stamina comes back for every stage cleared, even past the level's limit of notes.
  const int share = static_cast<int>(lab.StaminaReward * me.user.MaxStamina);
  ASSERT_GT(share, 0);
  // The share is cut to a whole number before it is multiplied. If it came to 7.5, two stages
  // would give 14 and not 15.
  EXPECT_EQ(Granted(reply, "Stamina"), cleared * share);
  EXPECT_EQ(me.user.Stamina, stamina + cleared * share);
  EXPECT_EQ(me.user.DoctorNote, notes + expected);
  EXPECT_EQ(me.user.DoctorNoteTaken, lab.LimitToGetNote - 1 + expected);
  // A lost run leaves the same lab level open, while a cleared one moves on to the next.
  EXPECT_EQ(me.user.PlayingLabID, 0);
  EXPECT_FALSE(reply["LabClose"].ToBool());
}

TEST_F(ServerModes, ClearingALabLevelOpensTheNextAndItsNotesStartAgain) {
  Arrange([](Player& player) {
    player.user.Level = 30;
    // The cards are raised far enough for the played battle to clear the lab, which the assertion
    // after it makes sure of.
    for (const auto& card : player.user.allCards) {
      card->Grade = 4;
      player.AddCardExp(*card, 1'000'000);
    }
  });
  ASSERT_EQ(me.ErrNo("DoctorsLabStart", {{"LabID", 0}}), "0");
  const GameMaster battle = me.PlayBattle();
  ASSERT_TRUE(battle.battle().DungeonInfo.IsClear());
  const MasterDoctorsLab& lab = tables.MasterDoctorsLab[0];
  const int stamina = me.user.Stamina;
  const Dict report = me.WinReport(battle.battle().userActions);
  const Dict reply = me.Call("DoctorsLabEnd", report);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_TRUE(reply["LabClose"].ToBool());
  // No notes were taken from this level before, so the whole limit is open and the smaller of the
  // two numbers is paid.
  EXPECT_EQ(Granted(reply, "DoctorNote"), std::min(lab.StageCnt, lab.LimitToGetNote));
  const int share = static_cast<int>(lab.StaminaReward * me.user.MaxStamina);
  EXPECT_EQ(Granted(reply, "Stamina"), lab.StageCnt * share);
  EXPECT_EQ(me.user.Stamina, stamina + lab.StageCnt * share);
  // The same end sent again is answered as before and pays nothing more.
  EXPECT_EQ(me.Call("DoctorsLabEnd", report)["Rewards"], reply["Rewards"]);
  EXPECT_EQ(me.user.Stamina, stamina + lab.StageCnt * share);
  // The clear moves the player from lab 0 to lab 1 and sets the notes taken back to 0, and lab 0
  // can no longer be started.
  EXPECT_EQ(me.user.PlayingLabID, 1);
  EXPECT_EQ(me.user.DoctorNoteTaken, 0);
  EXPECT_EQ(me.ErrNo("DoctorsLabStart", {{"LabID", 0}}), "DUNGEON_NOT_OPEN");
}

TEST_F(ServerModes, TheDoctorIsCraftedFromHisNotesAlone) {
  const MasterCard& doctor = tables.MasterCard[140];
  // A card that cost no notes could not be refused for being one short.
  ASSERT_GT(doctor.CraftDoctorNote, 0);
  Arrange([&](Player& player) { player.user.DoctorNote = doctor.CraftDoctorNote - 1; });
  EXPECT_EQ(me.ErrNo("CraftCard", {{"CardMasterID", doctor.ID}}),
            "NOT_ENOUGH_MATERIAL_FOR_CRAFTING");
  // Five notes over the price must be left, which shows that exactly the price was taken.
  Arrange([&](Player& player) { player.user.DoctorNote = doctor.CraftDoctorNote + 5; });
  const Dict reply = me.Call("CraftCard", {{"CardMasterID", doctor.ID}});
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_TRUE(reply.Contains("NewCard"));
  EXPECT_EQ(me.user.DoctorNote, 5);
}

}  // namespace
}  // namespace orvalen
