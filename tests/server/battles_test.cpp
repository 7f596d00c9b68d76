/*
 * Plays dungeon battles through start and end calls and checks that the server pays only for what
 * it can play again itself. A start stores the battle's opening state and takes stamina, the
 * client plays from that state, and the end call sends the recorded actions for the server to
 * replay. The tests cover repeated ends, restarts, power cuts, altered reports, limits on refused
 * tries, stamina, continues and chapter rewards. Many of them read me.user, which follows the
 * server's replies, so values to compare with are saved before the call that changes them.
 */
#include <latch>
#include <thread>

#include "support/expected_errors.h"
#include "support/power_cut.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using testing::HasSubstr;

class ServerBattles : public ServerTest {
 protected:
  // Starts, plays and ends one battle, and claims a win however it went. The dungeon has to be
  // open and the deck strong enough, or the end is refused. A failed start is only noted, so
  // callers check the reply.
  Dict Win(int dungeonID) {
    EXPECT_EQ(me.StartDungeon(dungeonID)["ErrNo"].ToString(), "0");
    return me.Call("NormalEnd", me.WinReport(me.PlayBattle().battle().userActions));
  }

  // Static, so that it can be handed to Arrange as it is. The grade is set before the experience
  // is added, because a card's level cap depends on its grade.
  static void MakeStrong(Player& player) {
    player.user.Level = 30;
    player.user.Stamina = 500;
    for (const auto& card : player.user.allCards) {
      card->Grade = 4;
      player.AddCardExp(*card, 1'000'000);
    }
  }

  // Counts by name in one reply, so two rewards of the same name count as 2.
  static int CountNamed(const Dict& reply, const char* name) {
    return static_cast<int>(std::ranges::count_if(
        reply["Rewards"].AsList(),
        [&](const Value& reward) { return reward.AsDict()["Name"] == Value(name); }));
  }
};

TEST_F(ServerBattles, AnHonestWinIsPaidOnceAndSurvivesARestart) {
  const UserInfo before = me.user;
  me.StartDungeon(0);
  EXPECT_EQ(me.user.Stamina, before.Stamina - tables.MasterDungeon[0].Stamina);
  // The cards and the start state are saved here, because the restart and the end call below
  // replace the user they come from.
  const std::vector<int> three = me.user.PreDefinedThreeCards;
  const std::string start = ToJson(me.user.BattleInfo);

  Restart();
  me.Call("GameBoot");
  ASSERT_EQ(ToJson(me.user.BattleInfo), start);
  ASSERT_TRUE(me.user.IsUsingFriend());
  const GameMaster battle = me.PlayBattle();
  // The report adds claims of the client's own: one rejected card and 9999 cash. The first is
  // honoured, since the learner in slot 1 is none of the three given cards while slots 0 and 2
  // keep theirs. The cash is ignored, as the balance stays below 100.
  Dict report = me.WinReport(battle.battle().userActions);
  report.Set("Rejected", List{1});
  report.Set("TakenRewards", List{GeneralReward("Cash", 9999).ToDictionary()});
  const Dict reply = me.Call("NormalEnd", report);

  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  const auto learners = FromValue<OwnedCards>(reply["ExpUserCard"]);
  EXPECT_EQ(learners.at(0)->ID, three[0]);
  EXPECT_THAT(three, testing::Not(testing::Contains(learners.at(1)->ID)));
  EXPECT_EQ(learners.at(2)->ID, three[2]);
  EXPECT_EQ(learners[0]->Exp, reply["CardExp"].ToInt());
  EXPECT_GE(me.user.Gold, before.Gold + tables.MasterDungeon[0].Gold);
  EXPECT_LT(me.user.Cash, 100);
  EXPECT_EQ(me.user.GetClearRecord(0), battle.battle().turn);
  EXPECT_EQ(me.user.PlayStatus, "");

  // The end is answered again with the same rewards and pays nothing more, so a client that lost
  // the reply can ask again.
  EXPECT_EQ(me.Call("NormalEnd", report)["Rewards"], reply["Rewards"]);
  const int gold = me.user.Gold;
  EXPECT_EQ(gold, reply["GameUser"].AsDict()["Gold"].ToInt());
  // A client that booted again since, and did not hear, gets the same answer too.
  Restart();
  me.Call("GameBoot");
  EXPECT_EQ(me.Call("NormalEnd", report)["Rewards"], reply["Rewards"]);
  EXPECT_EQ(me.user.Gold, gold);
  // Clearing the play status also drops the remembered answer. From then on the same report finds
  // no battle.
  me.Call("ClearPlayStatus");
  EXPECT_EQ(me.ErrNo("NormalEnd", report), "NO_BATTLE_IN_PROGRESS");
}

// The server plays an end again from the start state that it set up, and after a restart from the
// one that it stored: both must come to the same, for a win and a loss alike.
TEST_F(ServerBattles, AnEndPaysTheSameFromTheStartKeptInMemoryAsFromTheOneStored) {
  Arrange(MakeStrong);
  for (const int dungeonID : {0, 1, 2}) {
    ASSERT_EQ(me.StartDungeon(dungeonID)["ErrNo"].ToString(), "0");
    const GameMaster played = me.PlayBattle();
    Dict report = me.WinReport(played.battle().userActions);
    report.Set("Win", !played.IsUserDead());
    // The data is copied while the battle is still open, before either service hears of its end.
    // Copying later would give the second service a battle that is already paid.
    const TempFolder copy;
    GameService::BackUp(folder.path(), copy.path() / "accounts.db");
    std::filesystem::copy_file(folder.path() / "settings.json", copy.path() / "settings.json");
    GameService restarted({.dataFolder = copy.path(), .seed = 7});
    // The second client takes over token, table stamp and user, so it carries on the same session
    // without signing in.
    TestClient again(restarted);
    again.token = me.token;
    again.tableStamp = me.tableStamp;
    again.user = me.user;

    // The running service replays from the state it has in memory, while the one opened on the
    // copy has to read it from disk.
    Dict kept = me.Call("NormalEnd", report);
    Dict read = again.Call("NormalEnd", report);
    ASSERT_EQ(kept["ErrNo"].ToString(), "0") << dungeonID;
    // Lucky finds are the server's own draws, which the two do not share.
    const auto earned = [](const Dict& reply) {
      List rewards = reply["Rewards"].AsList();
      std::erase_if(rewards, [](const Value& reward) {
        return reward.AsDict()["Name"] == Value("REWARD_LUCKY_FIND");
      });
      return ToJson(rewards);
    };
    EXPECT_EQ(earned(kept), earned(read)) << dungeonID;
    for (const char* key : {"CardExp", "ExpUserCard"}) {
      EXPECT_EQ(ToJson(kept[key]), ToJson(read[key])) << dungeonID << " " << key;
    }
    EXPECT_EQ(me.user.CurrentExp, again.user.CurrentExp) << dungeonID;
    EXPECT_EQ(me.user.GetClearRecord(dungeonID), again.user.GetClearRecord(dungeonID));
    EXPECT_EQ(me.user.GetDungeonStarRecord(dungeonID), again.user.GetDungeonStarRecord(dungeonID));
    // What the server counted of the battle shows in how much of a claim it believes.
    const std::vector<int64_t> forged(tables.MasterAchievement.size(), 1'000'000'000);
    // The claim of 1,000,000,000 is far above what was counted, so the progress that comes back
    // shows the server's own count. Both services have to arrive at the same one.
    me.Call("GameBoot", {{"AchievementProgress", ToValue(forged)}});
    again.Call("GameBoot", {{"AchievementProgress", ToValue(forged)}});
    EXPECT_EQ(me.user.AchievementProgress, again.user.AchievementProgress) << dungeonID;
  }
}

TEST_F(ServerBattles, WhatWasAnsweredSurvivesAPowerCutAndABrokenDiskAnswersNoSuccess) {
  // The restart follows the creation of the PowerCut, so the service works under it from its
  // opening on.
  PowerCut cut;
  Restart();
  me.Call("GameBoot");
  for (int win = 0; win < 3; ++win) {
    ASSERT_EQ(Win(0)["ErrNo"].ToString(), "0");
  }
  // A battle begun is kept with its start state, which is stored beside the player.
  ASSERT_EQ(me.StartDungeon(0)["ErrNo"].ToString(), "0");
  // The battle is played, but its end is not sent yet. The service that survives the cut has to
  // accept this report.
  const Dict open = me.WinReport(me.PlayBattle().battle().userActions);
  TestClient newcomer = NewDevice();
  newcomer.Join("newcomer");
  const TempFolder after;
  // The folder is copied as a cut at this moment would leave it, right after the last answers were
  // given. Everything answered so far has to be in the copy.
  cut.CopyAsAfterCut(folder.path(), after.path());
  {
    GameService survivor({.dataFolder = after.path(), .seed = 7});
    TestClient again(survivor);
    again.SignIn("login", "me");
    again.Call("GameBoot");
    EXPECT_EQ(again.user.Gold, me.user.Gold);
    EXPECT_EQ(again.user.CurrentExp, me.user.CurrentExp);
    EXPECT_EQ(again.ErrNo("NormalEnd", open), "0");
    // The account made just before the cut has to exist too. A sign-in that fails would throw.
    EXPECT_NO_THROW(TestClient(survivor).SignIn("login", "newcomer"));
  }

  cut.BreakTheDisk();
  // The failed writes below are expected to complain with this text.
  const ExpectedErrors complaint("could not carry out");
  // A request that changes nothing writes nothing, and may be answered: these change the player's
  // last activity.
  service->AdvanceClock(TimeSpan::FromMinutes(1));
  for (const char* function : {"GameBoot", "ClearPlayStatus"}) {
    EXPECT_NE(me.Send("functions/" + std::string(function)).status, 200) << function;
  }
  // Joining writes a new account, so it must not be answered with success either.
  EXPECT_NE(NewDevice().Send("signup", {{"username", "late"}, {"password", "x"}}).status, 200);
}

TEST_F(ServerBattles, AchievementProgressIsBelievedAsFarAsTheServerCountedIt) {
  const std::vector<int64_t> forged(tables.MasterAchievement.size(), 1'000'000);
  const Dict claim{{"AchievementProgress", ToValue(forged)}};
  me.Call("GameBoot", claim);
  EXPECT_EQ(me.user.GetAchieveProgress(0), 0);
  // Healing is counted on the screen alone.
  for (const MasterAchievement& row : tables.MasterAchievement) {
    if (row.ConditionType != "Heal") {
      EXPECT_EQ(me.ErrNo("ReqAchiReward", {{"ID", row.ID}}), "ACHIEVEMENT_NOT_REACHED") << row.ID;
    }
  }

  // The monsters of a won battle were seen to fall, and so were those of a lost one.
  ASSERT_EQ(tables.MasterAchievement[0].ConditionType, "KillMonster");
  ASSERT_EQ(Win(0)["ErrNo"].ToString(), "0");
  me.Call("GameBoot", claim);
  const int64_t afterWin = me.user.GetAchieveProgress(0);
  EXPECT_GT(afterWin, 0);
  // A believed claim of 1,000,000 would have reached the goal. Staying below it shows that only
  // the counted monsters came through.
  EXPECT_LT(afterWin, tables.MasterAchievement[0].Repeat);
  me.StartDungeon(0);
  Dict loss = me.WinReport(me.PlayBattle().battle().userActions);
  loss.Set("Win", false);
  ASSERT_EQ(me.ErrNo("NormalEnd", loss), "0");
  me.Call("GameBoot", claim);
  EXPECT_GT(me.user.GetAchieveProgress(0), afterWin);
}

TEST_F(ServerBattles, ACheaterSlowsNobodyElseKeepsLittleEvidenceAndIsSoonStopped) {
  // Thousands of swaps that can be played, and a claimed win at the end that cannot.
  const auto forge = [](TestClient& cheater) {
    // GameStart and 4998 swaps make 4999 actions, and the cheat at the end makes 5000, the
    // ActionCount looked for in the log below.
    std::vector<UserAction> actions{UserAction("GameStart")};
    actions.resize(4999, UserAction("SwapCard", 0, 0));
    actions.emplace_back("CheatClearDungeon");
    return cheater.WinReport(actions);
  };
  std::vector<TestClient> cheaters;
  // The reference from emplace_back is used only within its own turn, since the next one may move
  // the list. The threads below take their references once the list has stopped growing.
  for (int i = 0; i < 4; ++i) {
    TestClient& cheater = cheaters.emplace_back(NewDevice());
    cheater.Join(fmt::format("cheater {}", i));
    ASSERT_EQ(cheater.StartDungeon(0)["ErrNo"].ToString(), "0");
  }
  using Clock = std::chrono::steady_clock;
  // The report is built before the clock starts, so the time measured is that of the refused call
  // and not of making 5000 actions.
  const Dict report = forge(cheaters[0]);
  const auto start = Clock::now();
  ASSERT_EQ(cheaters[0].ErrNo("NormalEnd", report), "BATTLE_NOT_VALID");
  const Clock::duration replay = Clock::now() - start;
  // The validation log is read as a super user, so the first cheater is made one before asking for
  // it.
  service->EditSettings(
      [&](OperatorSettings& settings) { settings.SuperUsers = {cheaters[0].user.objectId}; });
  const Value logged = cheaters[0].Result("classes/GameValidateLog", {{"limit", 1}});
  // The record has to stay under 100,000 characters although 5000 actions were sent. Only their
  // number is kept in full.
  EXPECT_LT(ToJson(logged).size(), 100'000u);
  EXPECT_EQ(logged.AsList().at(0).AsDict()["fields"].AsDict()["ActionCount"], Value(5000));

  const Clock::duration alone = MeanBoot();
  // Five arrivals open the latch: the four cheaters and the test itself. All reports are built by
  // then, so the ends begin together.
  std::latch ready(std::ssize(cheaters) + 1);
  std::vector<std::jthread> attacks;
  for (TestClient& cheater : cheaters) {
    attacks.emplace_back([&cheater, &ready, forge] {
      const Dict forged = forge(cheater);
      ready.arrive_and_wait();
      for (int end = 0; end < 6; ++end) {
        // The answer is not checked here, as it may be a refused battle or a refused try.
        cheater.ErrNo("NormalEnd", forged);
      }
    });
  }
  ready.arrive_and_wait();
  // A quarter of a replay is waited, so that the boots are measured while replays are under way.
  std::this_thread::sleep_for(replay / 4);
  const Clock::duration during = MeanBoot();
  // Clearing the list joins the threads. The cheaters are used again below, which must not happen
  // while a thread still calls through them.
  attacks.clear();
  // A boot that had to wait for a replay would take about a replay longer. With a replay of 40 ms
  // and a boot of 2 ms alone, the limit is 22 ms. Where times cannot be compared, the check
  // passes.
  EXPECT_TRUE(!kTimesCompare || during < alone + replay / 2)
      << "a replay takes " << std::chrono::duration<double, std::milli>(replay).count()
      << " ms, and a boot " << std::chrono::duration<double, std::milli>(during).count()
      << " ms beside it, " << std::chrono::duration<double, std::milli>(alone).count()
      << " ms alone";
  // Having used up their tries, the cheaters are turned away before the battle is judged. The
  // limit holds for each player apart, since the win below still goes through.
  for (TestClient& cheater : cheaters) {
    EXPECT_EQ(cheater.ErrNo("NormalEnd", forge(cheater)), "TOO_MANY_TRIES");
  }
  // An honest end is played again as before.
  EXPECT_EQ(Win(0)["ErrNo"].ToString(), "0");
}

TEST_F(ServerBattles, CardsSwappedInWithTheEndCallLearnNothing) {
  // Holds the IDs of a whole new deck, which the player owns before the battle but does not fight
  // with.
  std::vector<int> bench;
  Arrange([&bench](Player& player) {
    for (int slot = 0; slot < kDeckSlotCount; ++slot) {
      bench.push_back(player.AddCard(kDeckSlotCount + slot).ID);
    }
  });
  me.StartDungeon(0);
  Dict report = me.WinReport(me.PlayBattle().battle().userActions);
  report.Set("CardSlotPresetsStr", ToJson(std::vector<std::vector<int>>{bench}));
  const Dict reply = me.Call("NormalEnd", report);
  // The new deck itself is accepted with the end call. Only the experience stays with the cards
  // that fought.
  ASSERT_EQ(me.user.CurrentStartingCards(), bench);
  // The bench was added last and has the highest IDs, so an ID below bench[0] belongs to a card
  // owned before it.
  EXPECT_THAT(
      FromValue<OwnedCards>(reply.At("ExpUserCard")),
      testing::Each(testing::Pointee(testing::Field(&CardInfo::ID, testing::Lt(bench[0])))));
}

TEST_F(ServerBattles, ForgedWinsAreRefusedAndLogged) {
  me.StartDungeon(0);
  const SharedList<UserAction> played = me.PlayBattle().battle().userActions;
  const std::vector<UserAction> honest(played.begin(), played.end());
  // Puts one action behind the opening one: start, a, b becomes start, forged, a, b. The rest of
  // the run stays honest, so the refusal comes from that one action.
  const auto withSecond = [&](UserAction forged) {
    std::vector<UserAction> actions = honest;
    actions.insert(actions.begin() + 1, forged);
    return me.WinReport(actions);
  };
  Dict otherTables = me.WinReport(honest);
  otherTables.Set("MasterTableStamp", "other");
  // Each report is paired with a piece of the reason that the log has to give. The error number is
  // the same for all of them, so only the log tells whether the right rule refused it.
  const std::pair<Dict, std::string> forgeries[] = {
      {withSecond(UserAction("CheatClearDungeon", 1)), "CheatClearDungeon"},
      {withSecond(UserAction("ActBattleEnd", 1)), "ActBattleEnd"},
      {withSecond(UserAction("Resurrect", 1)), "not granted"},
      {withSecond(UserAction("GameStart")), "GameStart"},
      {withSecond(UserAction("ArenaAnswer", 1)), "ArenaAnswer"},
      {withSecond(UserAction("PickExtraCard", 0)), "PickExtraCard"},
      {withSecond(UserAction("Dopping", 0)), "Dopping"},
      {withSecond(UserAction("GameResume")), "GameResume"},
      {withSecond(UserAction("ActBattleEnd", 0)), "action 2 "},
      {me.WinReport(std::vector(honest.begin(), honest.end() - 1)), "do not win"},
      {otherTables, "other design tables"},
  };
  service->EditSettings(
      [&](OperatorSettings& settings) { settings.SuperUsers = {me.user.objectId}; });
  for (const auto& [report, reason] : forgeries) {
    // Past the few refusals that are let through at a time.
    service->AdvanceClock(TimeSpan::FromMinutes(10));
    EXPECT_EQ(me.ErrNo("NormalEnd", report), "BATTLE_NOT_VALID") << reason;
    // One record is asked for, and it has to be the one of the refusal just made.
    const Value logged = me.Result("classes/GameValidateLog", {{"limit", 1}});
    EXPECT_THAT(logged.AsList().at(0).AsDict()["fields"].AsDict()["detailMsg"].AsText(),
                HasSubstr(reason));
  }
  // The open battle is an ordinary one, so the end call of a trial finds none. The honest report
  // is then still accepted, after all the refusals.
  EXPECT_EQ(me.ErrNo("TrueClearEnd", me.WinReport(honest)), "NO_BATTLE_IN_PROGRESS");
  EXPECT_EQ(me.ErrNo("NormalEnd", me.WinReport(honest)), "0");
}

TEST_F(ServerBattles, ARefusedStartCostsNothing) {
  const int stamina = me.user.Stamina;
  EXPECT_EQ(me.StartDungeon(1)["ErrNo"].ToString(), "DUNGEON_NOT_OPEN");
  EXPECT_EQ(me.StartDungeon(-1)["ErrNo"].ToString(), "INVALID_REQUEST");
  EXPECT_EQ(me.ErrNo("TrueClearStart", {{"TCDID", 0}}), "DUNGEON_NOT_OPEN");
  EXPECT_EQ(me.ErrNo("NormalStart", {{"DungeonID", 0}, {"FriendInfoID", me.friendId}}),
            "HELPER_NOT_FOUND");
  // Outdated tables are reported under FailReason, not under ErrNo like the refusals above.
  EXPECT_EQ(me.Call("NormalStart", {{"DungeonID", 0}, {"MasterTableStamp", "old"}})["FailReason"]
                .ToString(),
            "MASTER_VERSION_NOT_MATCHED");
  // The boot fetches the stamina that the server holds, so the comparison does not rest on the
  // client's older copy.
  me.Call("GameBoot");
  EXPECT_EQ(me.user.Stamina, stamina);
}

TEST_F(ServerBattles, StaminaRunsOutAndComesBackOnlyFromWhenItWasSpent) {
  // Three idle days pass before the first spending. None of that time may count towards the
  // recharge measured below.
  service->AdvanceClock(TimeSpan::FromDays(3));
  // Starts follow one another without an end, and each takes its stamina, until one is refused.
  while (me.StartDungeon(0)["ErrNo"].ToString() == "0") {
  }
  EXPECT_EQ(me.StartDungeon(0)["ErrNo"].ToString(), "SHORTAGE_STAMINA");
  const int left = me.user.Stamina;
  // Two and a half charging periods give back 2 stamina, because the unfinished half gives nothing
  // yet.
  service->AdvanceClock(TimeSpan::FromMinutes(2.5 * tables.Constants().StaminaChargeTimeByMinute));
  me.Call("ClearPlayStatus");
  EXPECT_EQ(me.user.Stamina, left + 2);
}

TEST_F(ServerBattles, ContinuesGetDearerAndAreHonoured) {
  Arrange([](Player& player) {
    // The records cover dungeons 0 to 20, which opens 21. The deck stays weak, so that the battle
    // is lost and a continue is needed.
    player.user.ClearRecord.assign(21, 5);
    player.user.DungeonStarRecord.assign(21, 1);
    player.user.Cash = 5000;
  });
  me.StartDungeon(21);
  GameMaster battle = me.PlayBattle();
  ASSERT_TRUE(battle.IsUserDead());
  EXPECT_EQ(me.ErrNo("BattleContinue", {{"IsCash", false}, {"IsFree", true}}),
            "NOT_DOUBLE_MEMBERSHIP");
  int continues = 0;
  SimpleRNG whim;
  for (bool won = false; !won; ++continues) {
    const Dict reply = me.Call("BattleContinue", {{"IsCash", true}, {"IsFree", false}});
    // The ratio played has to be the one the server granted in its reply, or the replay refuses
    // the action as not granted.
    ASSERT_TRUE(battle.Action(UserAction("Resurrect", reply.At("HPRatio").ToFloat()), false));
    Simulator::Play(battle, Simulator::Smart, whim, won);
  }
  // The first continue costs 1 cash, the second 2 and so on. Three continues cost 3 * 4 / 2 = 6,
  // which leaves 4994.
  EXPECT_EQ(me.user.Cash, 5000 - continues * (continues + 1) / 2);
  EXPECT_EQ(me.ErrNo("NormalEnd", me.WinReport(battle.battle().userActions)), "0");
}

TEST_F(ServerBattles, AChapterPaysItsRewardsOnceAndOpensItsTrial) {
  Arrange(MakeStrong);
  const MasterChapter& chapter = tables.MasterChapter[1];
  Dict last;
  for (const int dungeonID : chapter.Dungeons) {
    // The reply is kept in each turn, because the chapter's rewards are expected with its last
    // dungeon.
    last = Win(dungeonID);
    EXPECT_EQ(CountNamed(last, "REWARD_THREE_STARS"), 1) << dungeonID;
  }
  EXPECT_EQ(CountNamed(last, "REWARD_CHAPTER_CLEAR"), 1);
  EXPECT_EQ(CountNamed(last, "REWARD_CHAPTER_PERFECT"), 1);
  const Dict again = Win(chapter.Dungeons.back());
  // Counts cannot be negative, so a sum of 0 means that neither reward came a second time.
  EXPECT_EQ(CountNamed(again, "REWARD_CHAPTER_CLEAR") + CountNamed(again, "REWARD_THREE_STARS"), 0);

  const Dict trial{{"TCDID", chapter.TrueClearDungeonID}};
  ASSERT_EQ(me.ErrNo("TrueClearStart", trial), "0");
  const Dict reply = me.Call("TrueClearEnd", me.WinReport(me.PlayBattle().battle().userActions));
  EXPECT_EQ(CountNamed(reply, "REWARD_TRUE_CLEAR"), 2);
  EXPECT_TRUE(me.user.OwnsMasterCard(tables.MasterTrueClearDungeon[0].ExtraRewards[0].RewardValue));
  // A trial that has been beaten is closed again, so its card cannot be earned twice.
  EXPECT_EQ(me.ErrNo("TrueClearStart", trial), "DUNGEON_NOT_OPEN");
}

}  // namespace
}  // namespace orvalen
