#include "app/menu/main_menu_controller.h"
#include "app/ui/slide_panel.h"
#include "battle/engine/sim/simulator.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/game_view.h"
#include "campaign/pace.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "modes/adventure/result/dungeon_result_viewer.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/render/screen.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using namespace std::chrono_literals;
using ClientUtil::GetLocalStr;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Ne;
using testing::UnorderedElementsAreArray;

constexpr Vec2 kUpToAttack = {0, 260};

class AdventureJourney : public GameTest {
 protected:
  static UserInfo& Me() { return Hub().user; }
  static const MasterChapter& FirstChapter() { return *Chapters::Numbered(1); }
  static const MasterDungeon& Dungeon(size_t index) {
    return MasterTable::Instance().MasterDungeon[FirstChapter().Dungeons.at(index)];
  }

  // Changes the stored player, and starts the game again.
  void EditPlayer(const std::function<void(UserInfo&)>& edit) {
    server().service().EditPlayer(Me().objectId, [&edit](Player& player) { edit(player.user); });
    SignIn();
  }

  void OpenFirstDungeon() {
    Tap("SetOut");
    Tap("Story");
    Tap("ChapterBar1");
    Tap(fmt::format("DungeonBar{}", Dungeon(0).ID));
  }

  // Sets out with the first friend; a full elixir bottle is warned about, and they go anyway.
  void SetOff() {
    Tap("FriendViewer0");
    Tap("Entry/Start");
    RunFor(0.5);  // The question is asked at once, if at all.
    if (ShowsText(GetLocalStr("FULL_EXP_ELIXIR2"))) {
      Tap("PopupBox2/Yes");
    }
  }

  // Swaps towards the best combination and attacks, until the last monster falls.
  void Win() {
    WaitUntil([] { return GameView::gv && GameView::gv->fieldPlaces[2]->realCard; }, "the deal");
    for (AwaitTurn(); !GameView::State().DungeonInfo.IsClear(); AwaitTurn()) {
      ASSERT_FALSE(GameView::master->IsUserDead());
      ImproveField();
      const int turn = GameView::State().turn;
      DragBy(fmt::format("Field{}", turn % GameMaster::FIELD_SIZE), kUpToAttack);
    }
    Wait("Result/Claim");
  }

  // Waits through the rewards for a way out of the result screen, and says which it offers.
  std::string AwaitExit() {
    const auto isOver = [this] { return CanTap("Result/Menu") || CanTap("ChapterClear"); };
    while (!isOver()) {
      WaitUntil([&] { return isOver() || CanTap("LevelUp/OK") || CanTap("PopupBox2/No"); },
                "the rewards");
      if (CanTap("PopupBox2/No")) {
        Tap("PopupBox2/No");  // A guest is urged to link the account.
      } else if (CanTap("LevelUp/OK")) {
        ++levelUpsShown;
        RunFor(2);
        Tap("LevelUp/OK");
      }
    }
    return CanTap("ChapterClear") ? "ChapterClear" : "Result/Next";
  }

  std::vector<int> CardsOnShow() const {
    std::vector<int> ids;
    for (const char* place : {"Place0", "Place1", "Place2"}) {
      ids.push_back(Find<MenuCardViewer>(place)->ci->ID);
    }
    return ids;
  }

  int StarsOnShow() const {
    return static_cast<int>(
        std::ranges::count_if(Find<DungeonResultViewer>("Result")->stars,
                              [](const Ref<Node>& star) { return star->IsActive(); }));
  }

  static std::vector<int> ExperiencedCards() {
    std::vector<int> ids = Me().CurrentStartingCards();
    std::erase_if(ids, [](int id) { return Me().GetCardInfo(id)->Exp == 0; });
    return ids;
  }

  int levelUpsShown = 0;

 private:
  void AwaitTurn() {
    Step();
    WaitUntil([] { return GameView::gv->IsIdle(); }, "the turn to end");
    RunFor(0.5f);
  }

  void ImproveField() {
    const BattleSnapShot& battle = GameView::State();
    std::vector<int> best;
    for (const CardInfoInBattle* card : Simulator::GetBestComboField(*GameView::master)) {
      best.push_back(card->ID);
    }
    const auto isBest = [&best](int id) { return Contains(best, id); };
    for (size_t slot = 0; slot < battle.field.size(); ++slot) {
      const auto better = std::ranges::find_if(battle.hand, isBest);
      if (!isBest(battle.field[slot]) && better != battle.hand.end() &&
          GameView::master->user().CurrentSwapChance > 0) {
        Drag(fmt::format("Hand{}", better - battle.hand.begin()), fmt::format("Field{}", slot));
        AwaitTurn();
      }
    }
  }
};

TEST_F(AdventureJourney, ANewPlayerRelightsTheFirstChapter) {
  SignIn();
  const int redrawPrice = MasterTable::Instance().Constants().DungeonResultMulliganPrice;
  EditPlayer([redrawPrice](UserInfo& user) { user.FriendPoint = redrawPrice; });
  const int stamina = Me().Stamina;
  OpenFirstDungeon();
  Tap("Entry/Start");
  WaitUntil([this] { return ShowsText(GetLocalStr("SELECT_FRIEND_FIRST")); }, "the reminder");
  SetOff();
  ASSERT_NO_FATAL_FAILURE(Win());
  EXPECT_EQ(Me().Stamina, stamina - Dungeon(0).Stamina);

  // The middle card is drawn again, and the three that are left gain experience.
  const std::vector<int> offered = CardsOnShow();
  Tap("Place1/ResultCard");
  Tap("Redraw");
  std::string exit = AwaitExit();
  const std::vector<int> fed = CardsOnShow();
  EXPECT_THAT(fed, ElementsAre(offered[0], Ne(offered[1]), offered[2]));
  EXPECT_THAT(ExperiencedCards(), UnorderedElementsAreArray(fed));
  EXPECT_LT(Me().FriendPoint, redrawPrice);

  for (size_t i = 1; i < FirstChapter().Dungeons.size(); ++i) {
    ASSERT_EQ(exit, "Result/Next");
    Tap(exit);
    Tap("AskFriend/No");
    EXPECT_THAT(TextOf("Entry/Banner/Name"), HasSubstr(Dungeon(i).GetName()));
    SetOff();
    ASSERT_NO_FATAL_FAILURE(Win());
    const int stars = Dungeon(i).GetResultStar(GameView::State().turn);
    EXPECT_EQ(StarsOnShow(), stars);
    Tap("Claim");
    exit = AwaitExit();
    EXPECT_EQ(Me().GetDungeonStarRecord(Dungeon(i).ID), stars);
  }
  EXPECT_GT(Me().Level, 1);
  EXPECT_EQ(levelUpsShown, Me().Level - 1);

  ASSERT_EQ(exit, "ChapterClear");
  Tap(exit);
  Wait("ChapterOpener/Banner");
  EXPECT_THAT(TextOf("ChapterOpener/Banner"), HasSubstr(FirstChapter().GetName()));
  Tap("AskFriend/No");
  Tap("Trial");
  Tap("TrueClear/Start");
  ASSERT_NO_FATAL_FAILURE(Win());
  Tap("Claim");
  AwaitExit();
  Tap("Result/Menu");
  Wait("Story");
  RunFor(5);
  EXPECT_FALSE(IsVisible("Trial") || IsVisible("ChapterOpener"));

  const UserInfo before = Me().Clone();
  const std::vector<int> experienced = ExperiencedCards();
  SignIn();
  EXPECT_EQ(Me().Level, before.Level);
  EXPECT_EQ(Me().Gold, before.Gold);
  EXPECT_EQ(Me().ClearRecord, before.ClearRecord);
  EXPECT_THAT(Me().TrueClearRecord, ElementsAre(FirstChapter().TrueClearDungeonID));
  EXPECT_EQ(ExperiencedCards(), experienced);
  Tap("SetOut");
  Tap("Story");
  Wait("ChapterBar2");
  EXPECT_FALSE(IsVisible("ChapterOpener"));
}

// The campaign player counts a person's play time at a pace that must leave room for what the
// screens themselves take: the entry, every turn's animations, and the result screen.
TEST_F(AdventureJourney, TheCampaignsPaceLeavesRoomForWhatTheScreensTake) {
  SignIn();
  OpenFirstDungeon();
  int frames = 0;
  afterStep = [&frames](double) { ++frames; };
  std::string exit;
  for (size_t i = 0; i < 6; ++i) {
    if (i > 0) {
      Tap(exit);
      Tap("AskFriend/No");
    }
    frames = 0;
    SetOff();
    ASSERT_NO_FATAL_FAILURE(Win());
    const int turns = GameView::State().turn;
    Tap("Claim");
    exit = AwaitExit();
    const double seconds = frames * Driver::kFrame;
    RecordProperty(fmt::format("dungeon{}", i),
                   fmt::format("{} turns in {:.1f} s", turns, seconds));
    EXPECT_LE(seconds, turns * Pace::kSecondsPerTurn + Pace::kSecondsPerBattle) << "dungeon " << i;
  }
  afterStep = nullptr;
}

TEST_F(AdventureJourney, AHuntOpensAfterTheSecondChapter) {
  SignIn();
  server().service().EditPlayer(Me().objectId, [](Player& player) {
    const size_t cleared = 2 * FirstChapter().Dungeons.size();
    player.user.ClearRecord.assign(cleared, 5);
    player.user.DungeonStarRecord.assign(cleared, 1);
    player.user.Level = 10;
    for (const auto& card : player.user.allCards) {
      card->Exp = card->GetAccExp(25);
      card->Level = 25;
    }
  });
  SignIn();
  Wait("ChapterOpener/Banner");
  Tap("Hunts");
  Tap("HuntList/1");
  Tap("Dungeons/120");
  SetOff();
  ASSERT_NO_FATAL_FAILURE(Win());
  Tap("Claim");
  AwaitExit();
  EXPECT_GT(Me().GetDungeonStarRecord(120), 0);
  Tap("Result/Retry");
  Tap("AskFriend/No");
  EXPECT_THAT(TextOf("Entry/Banner/Name"),
              HasSubstr(MasterTable::Instance().MasterDungeon[120].GetName()));
}

TEST_F(AdventureJourney, NoListOpensOnAMapThatSlidesAway) {
  SignIn();
  Tap("SetOut");
  RunFor(1);
  Back();
  ASSERT_TRUE(TapNow("Story"));
  RunFor(1);
  EXPECT_FALSE(IsVisible("ChapterBar1"));
  EXPECT_TRUE(CanTap("SetOut"));
}

// A swipe opens the map from the rune page too, over a menu whose lists are hidden. A mode that
// is chosen there, before the rune page comes up over the map, dims the map, and no list can show.
// The map's shade goes with the map all the same, and Set Out can be pressed once the menu is back.
TEST_F(AdventureJourney, TheMapsShadeGoesWithTheMap) {
  SignIn();
  Tap("MainButtons/Runes");
  RunFor(1);
  PressAt(Screen::Size() * Vec2{0.8f, 0.5f});
  MoveBy({-0.6f * Screen::Size().x, 0}, 0.2f);
  Release();
  RunFor(1);
  const MainMenuController& menu = *MainMenuController::obj;
  ASSERT_TRUE(menu.dungeonMap->IsOpen());
  ASSERT_FALSE(menu.dungeonMenu->IsActive());
  // The story's button, which the rune page covers by now.
  menu.dungeonMenu->ShowNormalDungeon();
  Back();
  RunFor(1);
  ASSERT_FALSE(menu.dungeonMap->IsOpen());
  Tap("MainButtons/Adventure");
  RunFor(2);
  EXPECT_TRUE(CanTap("SetOut")) << Tree();
}

// Today's mine opens straight off the map, and the map, stamina and all, stays in sight under its
// shade, as it does under a dungeon's entry from the story's lists. Closed, it gives the map back.
TEST_F(AdventureJourney, TodaysMineOpensOverTheMapInSight) {
  SignIn();
  EditPlayer([](UserInfo& user) {
    user.Level = 10;
    user.ClearRecord.assign(FirstChapter().Dungeons.size(), 5);
    user.DungeonStarRecord.assign(FirstChapter().Dungeons.size(), 1);
  });
  Wait("ChapterOpener/Banner");  // The relit chapter is shown on the map.
  Tap("Modes/Mine");
  Wait("Entry/Start");
  RunFor(0.5f);
  EXPECT_TRUE(IsVisible("Map/Recharge"));
  EXPECT_TRUE(IsVisible("MapShade/Shade"));
  EXPECT_FALSE(CanTap("Modes/Story"));
  Back();
  WaitUntilGone("Entry/Start");
  RunFor(0.5f);
  EXPECT_TRUE(CanTap("Map/Recharge"));
  EXPECT_TRUE(CanTap("Modes/Story"));
  Tap("Modes/Mine");
  Wait("Entry/Start");
  EXPECT_TRUE(IsVisible("Map/Recharge"));
}

TEST_F(AdventureJourney, StaminaRunsOutIsBoughtAndComesBackWithTime) {
  SignIn();
  const ConstValue constants = MasterTable::Instance().Constants();
  EditPlayer([](UserInfo& user) {
    user.Stamina = 0;
    user.FriendPoint = 0;
    user.LastStaminaSpent = Util::GetServerTime();
  });
  OpenFirstDungeon();
  EXPECT_EQ(TextOf("Supplies/Stamina"), fmt::format("0 / {}", Me().MaxStamina));

  SetOff();
  Wait("StaminaRecharge/Buy");
  // The friend point offer that gives nothing says what it would take.
  EXPECT_EQ(TextOf("StaminaRecharge/ForPoints/Note"),
            fmt::format("{} friend points make one", constants.FriendPointPerStamina));
  const int cash = Me().Cash;
  const int price = ParseInt(TextOf("StaminaRecharge/Buy/Price"));
  server().service().AdvanceClock(TimeSpan::FromMinutes(2 * constants.StaminaChargeTimeByMinute));
  // Diamonds are spent only once the player has seen the price and agreed to it.
  Tap("StaminaRecharge/Buy");
  EXPECT_THAT(TextOf("PopupBox2"), HasSubstr(fmt::format("{} diamonds", price)));
  EXPECT_THAT(TextOf("PopupBox2"),
              HasSubstr(fmt::format("{} stamina", constants.StaminaRechargeCount)));
  Tap("PopupBox2/No");
  EXPECT_EQ(Me().Cash, cash);
  Tap("StaminaRecharge/Buy");
  Tap("PopupBox2/Yes");
  WaitUntilGone("StaminaRecharge/Buy");
  EXPECT_EQ(Me().Cash, cash - price);
  EXPECT_EQ(Me().Stamina, 2 + constants.StaminaRechargeCount);

  Tap("Entry/Start");
  WaitUntil([] { return bool(GameView::gv); }, "the battle");
  EXPECT_EQ(Me().Stamina, 2 + constants.StaminaRechargeCount - Dungeon(0).Stamina);
}

TEST_F(AdventureJourney, SlowAndLostRepliesChargeAndRewardOnce) {
  SignIn();
  const int stamina = Me().Stamina;
  OpenFirstDungeon();
  server().Fail("NormalStart", 100);
  SetOff();
  Tap("PopupBox/OK");
  server().Fail("NormalStart", 0);
  EXPECT_EQ(Me().Stamina, stamina);

  waitForNetwork = false;
  patience = 3600;
  server().DelayReplies(100ms);
  Tap("Entry/Start");
  ASSERT_NO_FATAL_FAILURE(Win());
  EXPECT_EQ(Me().Stamina, stamina - Dungeon(0).Stamina);
  server().DelayReplies(0ms);
  waitForNetwork = true;
  patience = 30;

  // The server hands out the rewards, and its answer goes missing.
  server().Fail("NormalEnd", 100, LocalServer::Fault::LoseReply);
  Tap("Claim");
  Tap("PopupBox/OK");
  server().Fail("NormalEnd", 0);
  Tap("PopupBox2/Yes");
  EXPECT_EQ(AwaitExit(), "Result/Next");
  const int gold = Me().Gold;
  const int exp = Me().CurrentExp;
  EXPECT_GT(exp, 0);

  SignIn();
  EXPECT_EQ(Me().Gold, gold);
  EXPECT_EQ(Me().CurrentExp, exp);
  EXPECT_EQ(ExperiencedCards().size(), 3u);
}

}  // namespace
}  // namespace orvalen
