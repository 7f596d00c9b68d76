/*
 * Plays whole battles through the screen and follows them to where they lead: the result, the
 * defeat popup, the menu, a relaunch or a replay. A test signs in, enters a battle, acts through
 * Perform or Send, and lets the screen settle before it compares. Two checks recur: Mismatch,
 * which gives an empty string when it finds nothing wrong, and a second GameMaster that repeats
 * the actions from a saved snapshot and must reach the same state.
 */
#include "app/ui/noti_popup_view.h"
#include "battle/engine/modes/battle_setup.h"
#include "battle/engine/sim/simulator.h"
#include "battle/random_battle.h"
#include "battle/soak.h"
#include "battle/view/battle_screen_test.h"
#include "battle/view/cards/board_areas.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/monsters/monster_viewer.h"
#include "battle/view/replay/replay_controller.h"
#include "foundations/core/server_time.h"
#include "platform/core/strings.h"
#include "platform/ui/controls/toggle.h"

namespace orvalen {
namespace {

class BattlePlayTest : public BattleScreenTest {
 protected:
  void SetUp() override { SignIn(); }
};

TEST_F(BattlePlayTest, ADungeonIsWonWithThePointerAndPaidByTheServer) {
  const int64_t gold = Hub().user.Gold;
  Enter(0);
  Perform({"SwapCard", 1, 0});
  Perform({"SwapCardInField", 0, 2});
  Perform({"Discard", 2, 0});
  while (battle().DungeonInfo.currentStage == 0) {
    // A fatal failure inside Perform returns only from Perform. Without this wrapper the loop
    // could go on forever on a stage that no longer changes.
    ASSERT_NO_FATAL_FAILURE(Perform({"Attack", 1, -1}));
  }
  ASSERT_EQ(Mismatch(), "");

  // The second monster is hit first only when it is chosen.
  const MonsterInfo& second = *battle().DungeonInfo.GetCurrentStage()->Monsters.at(1);
  const int health = second.CurrentHP;
  Perform({"Attack", 0, second.ID});
  EXPECT_LT(second.CurrentHP, health);
  Fight();
  ASSERT_TRUE(battle().Clear);
  ClaimWin();
  EXPECT_GT(Hub().user.Gold, gold);
  EXPECT_FALSE(GameManager::BattleLoadable());
  EXPECT_GT(Hub().user.GetAchieveProgress(0), 0) << "The kills count towards an achievement.";
}

// The rest of the winning turn plays on under the result, which comes once the last fall is seen.
TEST_F(BattlePlayTest, TheResultComesAsSoonAsTheLastMonsterFalls) {
  Enter(0);
  SimpleRNG whim = Dice(1);
  std::optional<UserAction> winning;
  while (!winning) {
    ASSERT_FALSE(battle().Clear || GameView::master->IsUserDead());
    GameMaster plan(battle());
    // Each planned action is first tried on a GameMaster apart from the screen. The one that would
    // win is kept back unplayed, so that its animation can be watched frame by frame.
    for (const UserAction& action : Simulator::Smart(plan, whim)) {
      GameMaster trial(battle());
      trial.Action(action, false);
      if (trial.battleStatus->Clear) {
        winning = action;
        break;
      }
      ASSERT_NO_FATAL_FAILURE(Perform(action));
    }
  }
  const BattleSnapShot before = battle();
  view().Send(*winning);
  // Negative until the last monster is seen to fall; the time is taken once, at the first such
  // frame. Views that are gone count as fallen, like dead ones.
  double fell = -1;
  while (!IsSceneLoaded("DungeonResult")) {
    ASSERT_LT(Clock::Time(), 600) << "no result";
    const bool allDown = std::ranges::all_of(
        view().monsterMap, [](const auto& shown) { return !shown.second || shown.second->dead; });
    if (fell < 0 && allDown) {
      fell = Clock::Time();
    }
    Step();
  }
  ASSERT_GE(fell, 0) << "the result came before the last monster fell";
  EXPECT_LT(Clock::Time() - fell, 1.2);
  EXPECT_FALSE(view().IsIdle()) << "the turn is still playing";
  Settle();
  // The result appeared in the middle of the turn, so the rest of it is checked against a replay
  // from the snapshot taken before the winning action.
  GameMaster replayed(before);
  replayed.Action(*winning, false);
  EXPECT_EQ(FirstDifference(*replayed.battleStatus, battle()), "");
  ClaimWin();
}

// Chosen in the options, the speed waits for the next battle; in the pause window, it takes hold.
TEST_F(BattlePlayTest, TheBattleSpeedIsChosenInTheOptionsOrThePauseWindow) {
  // The menu may open on the map.
  const auto openOptions = [&] {
    WaitUntil([&] { return CanTap("Options") || CanTap("Map/World"); }, "the menu");
    if (CanTap("Map/World")) {
      Back();
    }
    Tap("Options");
  };
  openOptions();
  Tap("Settings/Speed2");
  EXPECT_EQ(GameManager::GameSpeed(), 2);
  EXPECT_EQ(Clock::TimeScale(), 1) << "the menu keeps its pace";
  Back();
  Enter(0);
  EXPECT_EQ(Clock::TimeScale(), 2);
  Back();
  EXPECT_TRUE(Find<Toggle>("PauseMenu/Speed2")->IsOn());
  Tap("PauseMenu/Speed3");
  EXPECT_EQ(Clock::TimeScale(), 3);
  Tap("PauseMenu/GiveUp");
  Tap("LossBox/Yes");
  WaitForMenu();
  EXPECT_EQ(Clock::TimeScale(), 1);
  // The speed chosen in the pause window must reach the options too, so they now show 3 and not
  // the 2 picked there before.
  openOptions();
  EXPECT_TRUE(Find<Toggle>("Settings/Speed3")->IsOn());
}

TEST_F(BattlePlayTest, EachTrickIsPlayedByHoldingOnAtEitherSpeedAndNotByLettingGoEarly) {
  const auto swap = [&] {
    Press(view().fieldPlaces[0]);
    MoveTo(view().handPlaces[0]);
  };
  const auto discard = [&] {
    Press(view().fieldPlaces[1]);
    MoveTo(view().ccc->discardArea);
  };
  // Each begin leaves the pointer down, and the loop lets go 0.1 after the given seconds, or 0.5
  // before them when early. SuperSwap is thus held for 2.6 or 2.0, the same at both speeds.
  const struct {
    std::string action;
    std::function<void()> begin;
    float seconds;
    // What letting go early does instead.
    std::string plain;
  } tricks[] = {
      {"SuperSwap", swap, 2.5f, "SwapCard"},
      {"SuperDiscard", discard, 1.5f, "Discard"},
      {"ThreeDiscardTrick", [&] { Press(Find<DiscardTrickBtn>(view().uiRoot)); }, 1.5f, ""},
      {"FlipTop", [&] { Press(Find<DeckArea>(view().uiRoot)); }, 1.5f, ""},
  };
  Enter(0);
  // Sixteen rounds (2 speeds, 4 tricks, early or not) share one battle, so the player must not die
  // on the way.
  battle().cheatComponent = CheatComponent{.immortal = true};
  for (const float speed : {1.0f, 2.0f}) {
    GameManager::SetGameSpeed(speed);
    for (const auto& trick : tricks) {
      for (const bool early : {true, false}) {
        SCOPED_TRACE(fmt::format("{} at speed {}, early {}", trick.action, speed, early));
        // A trick held to its end uses up the swap chance, so each round needs it back; the
        // rebuild then brings the change to the screen.
        battle().User.CurrentSwapChance = 1;
        view().ForceUpdateBattleScene();
        // Cuts the log to one placeholder, so back() is valid even when nothing gets played, and a
        // size of at most 2 proves that the hold added no more than one action.
        battle().userActions = {UserAction("")};
        trick.begin();
        RunFor(trick.seconds + (early ? -0.5f : 0.1f));
        Release();
        Settle();
        EXPECT_EQ(battle().userActions.back().Action, early ? trick.plain : trick.action);
        EXPECT_LE(battle().userActions.size(), 2u);
        EXPECT_EQ(battle().User.CurrentSwapChance, early ? 1 : 0);
        EXPECT_EQ(Mismatch(), "");
      }
    }
  }
}

TEST_F(BattlePlayTest, APlayerWhoDiesPaysToGoOnAndWins) {
  Enter(0);
  Lose();
  const int64_t cash = Hub().user.Cash;
  Tap("Defeat/ContinueCash");
  WaitUntilGone("Defeat");
  Settle();
  EXPECT_EQ(Hub().user.Cash, cash - 1);
  Fight();
  ASSERT_TRUE(battle().Clear);
  ClaimWin();
}

// The members' free continue is shown to all; the others are told where the circles are sold.
TEST_F(BattlePlayTest, TheDefeatOffersOnlyWhatThePlayerCanTake) {
  for (const bool member : {false, true}) {
    if (member) {
      const DateTime until = Util::GetServerTime() + TimeSpan::FromDays(1);
      const auto join = [until](UserInfo& user) {
        user.DiamondMemberDate = user.GoldMemberDate = until;
      };
      // Server and client each hold a user, so both get the dates. The membership outlasts the
      // pass, which is why the pass without it comes first.
      server().service().EditPlayer(Hub().user.objectId,
                                    [&](Player& player) { join(player.user); });
      join(Hub().user);
    }
    Enter(0);
    Lose();
    Wait("Defeat/Home");
    EXPECT_TRUE(IsVisible("Defeat/ContinueMember"));
    EXPECT_EQ(CanTap("ContinueMember/MembersOnly"), !member);
    EXPECT_TRUE(CanTap("Defeat/ContinueGold")) << "the free way on";
    Tap("Defeat/Home");
    WaitForMenu();
  }
}

TEST_F(BattlePlayTest, NeitherANumberNorAMoveOfTheLastTurnFloatsOverTheDefeatPopup) {
  Enter(0);
  for (const auto& monster : battle().DungeonInfo.GetCurrentStage()->Monsters) {
    // Makes every monster due to strike at a player with 1 health, so a single discard leads to
    // the defeat.
    monster->currentTurnToAtk = 1;
  }
  battle().User.currentHP = 1;
  view().ForceUpdateBattleScene();
  Settle();
  ASSERT_TRUE(view().Send({"Discard", 0, 0}));
  // Waits for the popup and not for the screen to settle, as a leftover number could be gone by
  // then. Each of the next 60 frames is checked, since a brief flash would slip past a single
  // look.
  WaitUntil([] { return view().chooseContinue->IsActiveSelf(); }, "the defeat popup");
  for (int frame = 0; frame < 60; ++frame) {
    ASSERT_EQ(CountOf(view().overlayLayer->GetAllInChildren<NumEffect>()), 0) << "frame " << frame;
    ASSERT_FALSE(Hub().toast->node().IsActiveSelf()) << "frame " << frame;
    Step();
  }
}

TEST_F(BattlePlayTest, GivingUpAfterDeathOrBeforeItClosesTheBattleOnTheServer) {
  for (const bool dead : {true, false}) {
    Enter(0);
    if (dead) {
      Lose();
      Tap("Defeat/Home");
    } else {
      Back();
      Tap("PauseMenu/GiveUp");
      Tap("LossBox/Yes");
    }
    WaitForMenu();
    EXPECT_EQ(PlayStatusOnServer(), "");
    EXPECT_FALSE(GameManager::BattleLoadable());
    WaitUntilGone("BattleLoading");
  }
}

TEST_F(BattlePlayTest, ABattleKilledInTheMiddleOfAnAttackResumesAfterThatAttack) {
  Enter(0);
  Perform({"SwapCard", 0, 0});
  view().Send({"Attack", 0, -1});
  RunFor(0.7f);
  ASSERT_FALSE(view().IsIdle());
  // The engine has already finished the attack that the screen still shows, so this is the state
  // after it, and the one the relaunched game must come back to.
  const BattleSnapShot saved = battle();

  Launch();
  Tap("PopupBox2/Yes");
  WaitForBattle();
  EXPECT_EQ(FirstDifference(saved, battle()), "");
  EXPECT_EQ(Mismatch(), "");
  Fight();
  ASSERT_TRUE(battle().Clear);
  ClaimWin();
}

TEST_F(BattlePlayTest, AReplayPlaysAndStepsBothWaysInTheMiddleOfAnAnimation) {
  SimpleRNG dice = Dice(5);
  UserInfo player = RandomPlayer(dice);
  BattleSetup::Normal(player, 3, 5);
  GameMaster recorded;
  recorded.GameInit(player);
  const BattleSnapShot start = recorded.battle();
  PlayOut(recorded, dice);
  const std::vector<UserAction> actions(recorded.battle().userActions.begin(),
                                        recorded.battle().userActions.end());
  ASSERT_GE(actions.size(), 5u);

  ReplayController::Watch(start, actions);
  WaitForBattle();
  const Ref<ReplayController> replay = Find<ReplayController>("Replay");
  // Builds the wanted state from the start and the first count actions alone, so a step back is
  // judged by a fresh run and not by what the replay did before.
  const auto expectAt = [&](int count) {
    GameMaster expected(start);
    for (int i = 0; i < count; ++i) {
      expected.Action(actions[i], false);
    }
    Settle();
    EXPECT_EQ(FirstDifference(expected.battle(), battle()), "");
    EXPECT_EQ(Mismatch(), "") << "after " << count << " actions";
  };
  Tap("Replay/Play");
  WaitUntil([&] {
    // At least 3 actions in, so that two steps back still land on 1 or later.
    return replay->currentActionIndex >= 3 && battle().userActions.back().Action == "Attack";
  });
  const int reached = replay->currentActionIndex;
  RunFor(1.2f);
  ASSERT_FALSE(view().IsIdle());
  Tap("Replay/Stop");
  expectAt(reached);
  Tap("Replay/Previous");
  // Comes without settling after the first step back. Stopped at 3, the replay goes to 1 and then
  // forward to 2.
  Tap("Replay/Previous");
  expectAt(reached - 2);
  Tap("Replay/Next");
  expectAt(reached - 1);

  Tap("Replay/Play");
  patience = 600;
  WaitUntil([&] { return replay->currentActionIndex == CountOf(actions); });
  expectAt(CountOf(actions));
  EXPECT_FALSE(GameManager::BattleLoadable());
  Tap("Replay/Leave");
  WaitForMenu();
}

// ORVALEN_VIEW_BATTLES=200 makes a soak of it, and ORVALEN_VIEW_SEED picks the first battle.
TEST_F(BattlePlayTest, TheScreenKeepsUpWithTheEngineInBattlesFromAllOverTheContent) {
  const auto setting = [](const char* name, int usual) {
    const char* value = std::getenv(name);
    return value != nullptr ? ParseInt(value) : usual;
  };
  constexpr int kMostActions = 60;
  const int first = setting("ORVALEN_VIEW_SEED", 0);
  GameManager::SetGameSpeed(4);
  for (int seed = first; seed < first + setting("ORVALEN_VIEW_BATTLES", 6); ++seed) {
    SimpleRNG dice = Dice(seed);
    // The seed picks both the dice and the mode, so a failing seed started alone sets up the same
    // battle again.
    const std::string_view mode = kAllModes[seed % std::size(kAllModes)];
    const BattleSnapShot start = RandomStart(mode, dice);
    Show(start);
    // So that neither a death nor the end goes to the server.
    view().replaying = true;
    // A refused move is skipped but still counts as a try, so the loop ends even if no move is
    // accepted.
    for (int tried = 0; tried < kMostActions && !battle().Clear && battle().continueCnt < 3;
         ++tried) {
      const UserAction move = RandomMove(battle(), dice);
      if (view().Send(move)) {
        Settle();
        ASSERT_FALSE(view().ccc->block);
        if (const std::string wrong = Mismatch(); !wrong.empty()) {
          ADD_FAILURE() << "seed " << seed << ", " << move.Action << " on try " << tried << ": "
                        << wrong;
          break;
        }
      }
    }
    // Runs after a mismatch too: the logged actions, repeated from the start, must lead to the
    // same battle, which shows that the screen changed nothing in the engine.
    GameMaster again(start);
    for (const UserAction& action : battle().userActions) {
      again.Action(action, false);
    }
    ASSERT_EQ(FirstDifference(again.battle(), battle()), "") << "seed " << seed;
  }
}

}  // namespace
}  // namespace orvalen
