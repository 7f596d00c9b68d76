/*
 * Drives the main menu through simulated touches and direct controller calls, then checks what the
 * player would see. Draw turns a start point and a list of steps into one finger stroke, which the
 * gesture test and the operator test share. The menu tests sign in first, while the generator test
 * at the end needs only a master table.
 */
#include "app/admin/dummy_user_generator.h"
#include "app/menu/check_gesture.h"
#include "app/menu/main_menu_controller.h"
#include "battle/view/game_view.h"
#include "cards/runes/rune_menu.h"
#include "data/tables/master_table.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/core/build_info.h"
#include "platform/core/log.h"
#include "server/operator_settings.h"
#include "social/account/account_info_bar.h"
#include "support/game_test.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

using GestureTest = DrivenTest;
using MainMenuTest = GameTest;

// Each move is relative to where the finger already is: from {-250, 0}, the moves {0, 400} and
// {500, 0} end at {250, 400}.
void Draw(Driver& driver, Vec2 start, const std::vector<Vec2>& moves) {
  driver.PressAt(start);
  for (const Vec2& move : moves) {
    driver.MoveBy(move);
  }
  driver.Release();
}

TEST_F(GestureTest, TellsSwipesFromPatternsAndLeavesControlsAlone) {
  Resize(640, 1400);
  Load(R"(<Scene><Node name="Screen" use="UiScreen">
    <CheckGesture><gestures type="Right"/><gestures type="Up"/><gestures type="Pattern" pattern="789"/></CheckGesture>
    <Widget name="Control" size="100" at="-200 -200" touch="true"/></Node></Scene>)");
  const Ref<CheckGesture> check = Find<CheckGesture>("Screen");
  std::string seen;
  // Handlers are matched to gestures by position, so the letters in "RUP" must keep the order of
  // the gestures in the scene text. The index is captured by value because the loop variable is
  // gone when a handler runs.
  for (size_t i = 0; i < check->gestures.size(); ++i) {
    check->gestures[i].fucn.Add(check, [&seen, i] { seen += "RUP"[i]; });
  }
  const std::tuple<Vec2, std::vector<Vec2>, std::string_view> cases[] = {
      {{0, 0}, {{119, 0}}, ""},
      {{0, 0}, {{130, 20}}, "R"},
      {{0, 0}, {{90, 91}}, "U"},
      {{-200, -200}, {{200, 0}}, ""},
      {{-250, 0}, {{0, 400}, {500, 0}}, "P"},
      {{-250, 650}, {{500, 0}}, ""},
  };
  // A 119 unit stroke is too short, {130, 20} counts as Right, and {90, 91} as Up because its
  // vertical part is larger. The fourth stroke starts on the touchable Control, so it raises no
  // gesture.
  for (const auto& [start, moves, expected] : cases) {
    Draw(*this, start, moves);
    EXPECT_EQ(std::exchange(seen, ""), expected) << start.x << " " << moves.front().x;
  }
  check->SetJustPattern(true);
  Draw(*this, {0, 0}, {{200, 0}});
  Draw(*this, {-250, 400}, {{500, 0}});
  EXPECT_EQ(seen, "P");
}

// A full-screen page that opens or closes while the account bar is hidden, as under the prologue,
// leaves the bar where that page wants it when it shows again: raised over a page, down on the
// menu.
TEST_F(MainMenuTest, AHiddenAccountBarTakesThePlaceOfAPageThatOpensWithoutIt) {
  SignIn();
  MainMenuController& menu = *MainMenuController::obj;
  const Ref<AccountInfoBar>& bar = menu.accountInfo;
  RunFor(1);
  ASSERT_EQ(bar->extra1->LocalPosition().y, 0);
  // The bar must be inactive during the mode change. The raised case runs first, so the 0 expected
  // afterwards shows a real move down from 90.
  for (const auto& [immersive, raised] : {std::pair{true, 90.0f}, {false, 0.0f}}) {
    bar->SetActive(false);
    if (immersive) {
      menu.OnEmersiveMode(false);
    } else {
      menu.OffEmersiveMode(false);
    }
    bar->SetActive(true);
    RunFor(1);
    EXPECT_EQ(bar->extra1->LocalPosition().y, raised) << immersive;
  }
}

// The pages of the bottom bar load behind the menu once it has started.
TEST_F(MainMenuTest, APageAskedForBeforeItHasLoadedOpensOnceItHas) {
  SignIn();
  Launch();
  WaitUntil([] { return static_cast<bool>(MainMenuController::obj); }, "the menu");
  // Had the page loaded already, the call below would prove nothing about waiting, so the test
  // stops here.
  ASSERT_FALSE(RuneMenuComponent::mom) << "the rune page loaded with the menu";
  MainMenuController& menu = *MainMenuController::obj;
  menu.OpenRuneMenu();
  EXPECT_EQ(menu.currentPage, MainMenuController::MenuType::MainMenu);
  WaitUntil([] { return static_cast<bool>(RuneMenuComponent::mom); }, "the rune page");
  EXPECT_EQ(menu.currentPage, MainMenuController::MenuType::Rune);
  EXPECT_FALSE(menu.dungeonMenu->IsActive());
}

TEST_F(MainMenuTest, OnlyASuperUserGetsTheConsoleAndTheRefusedBattles) {
  const auto drawPattern = [this] {
    Draw(*this, {-250, 300}, {{500, 0}, {0, -650}});
    RunFor(0.5f);
  };
  SignIn();
  drawPattern();
  EXPECT_FALSE(IsSceneLoaded("FailerReplayList"));

  // The role is granted on the server while the player is signed in, so the player quits and signs
  // in again before the pattern is repeated.
  server().service().EditSettings([player = Hub().user.objectId](OperatorSettings& settings) {
    settings.SuperUsers = {player};
  });
  Hub().LogoutAndQuit();
  WaitUntil([] { return World::Current().QuitRequested(); });
  SignIn();
  drawPattern();
  Tap("RefusedBattles/Close");
  Tap("LogHandle");
  LogDebug("A line for the console");
  Step();
  EXPECT_EQ(ShowsText("A line for the console"), IsDevelopmentBuild());
  Tap("LogHandle");

  // A second player reports a win whose only action is GameStart. The server refuses it, which
  // gives the list a row to replay.
  TestClient cheat(server().service());
  cheat.Join("cheat");
  cheat.StartDungeon(0);
  cheat.Call("NormalEnd", cheat.WinReport({UserAction("GameStart")}));
  MainMenuController::obj->ShowValidateFailReplay();
  Wait("FailerRow");
  EXPECT_THAT(TextOf("FailerRow"), testing::HasSubstr("do not win"));
  Tap("FailerRow");
  // The view pointer is tested before it is read, since it stays null until a battle view exists.
  WaitUntil([] { return GameView::gv && GameView::gv->replaying && GameView::State().Started; },
            "the replay");
  WaitUntilGone("BattleLoading");
}

TEST(DummyUserGenerator, BuildsADeckOfOneTierWithEvenMasteries) {
  MasterTable tables;
  const ScopedTables scope(tables);
  tables.UpdateTableFromJson(
      "MasterUserSkill",
      R"([{"ID": 0, "Type": "SubSlot", "Level": 5}, {"ID": 1, "Type": "SubSlot", "Level": 21}])",
      "1");
  // The first argument, 20, falls between the two SubSlot rows at 5 and 21, so the slot level is
  // 5. The table has no other kind of row, and SuperSwapLevel stays 0.
  const UserInfo user = DummyUserGenerator::CreateUser(20, 2, 1, 30, 4);
  EXPECT_EQ(user.allCards.at(26)->MasterCardID, 80);
  EXPECT_EQ(user.CardSlotPresets.at(0).size(), 27U);
  EXPECT_EQ(user.MasteryPage.at(0), std::vector<int>(8, 2));
  EXPECT_EQ(user.SubSlotLevel, 5);
  EXPECT_EQ(user.SuperSwapLevel, 0);
}

}  // namespace
}  // namespace orvalen
