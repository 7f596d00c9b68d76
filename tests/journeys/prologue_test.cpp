#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/startup/title_scene.h"
#include "app/ui/slide_panel.h"
#include "battle/engine/game_master.h"
#include "battle/view/game_view.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/reveal/gacha_card_area.h"
#include "cards/table/main_card_table.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/core/strings.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/text/markup.h"
#include "shop/gacha/card_gacha_get_view.h"
#include "story/panel/event_scene_panel.h"
#include "story/panel/intro_movie.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_talk_box.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

// A new player's first minutes, from the first launch, with real taps on the real scenes and
// against the game's own server.
class PrologueJourney : public GameTest {
 protected:
  static EventSceneController& Stories() { return *EventSceneController::Instance(); }
  static int IntroQuest() { return MasterTable::Instance().Constants().IntroQuestID; }
  static int Script() {
    const EventScenePanel& panel = *Stories().eventScenePanel;
    return panel.mainScene && !panel.mainScene->actionList.empty()
               ? panel.mainScene->actionList.front().GroupID
               : -1;
  }

  void SetUp() override {
    SignInAsNewcomer();
    startingGold = Hub().user.Gold;
    WaitUntil([] { return Stories().IsPlaying(); }, "the prologue");
  }

  Player Stored() {
    Player stored;
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) { stored = player; });
    return stored;
  }

  static bool Awaits(std::string_view event) {
    return Stories().eventScenePanel->waitEvents.contains(event);
  }

  // The move that Pip asks for in the first battle, made as a player makes it.
  bool Fight() {
    if (GameView::master && GameView::gv) {
      fell = fell || GameView::master->IsUserDead();
      won = won || GameView::State().DungeonInfo.IsClear();
    }
    if (!GameView::gv || !GameView::gv->IsIdle()) {
      return false;
    }
    if (Awaits("AttackReady") && CanTap("Field1")) {
      DragBy("Field1", kUpToAttack);
    } else if (Awaits("SuperSwapCard") && CanTap("Hand0")) {
      // A trick: the card is held still over the row until the two trade places.
      Press("Hand0");
      MoveTo("Field0");
      RunFor(3);
      Release();
    } else if (Awaits("SwapCard") && CanTap("Hand1")) {
      Drag("Hand1", "Field2");
    } else if (Awaits("UseCard") && CanTap("Field0")) {
      Drag("Field0", "DiscardArea");
    } else if (Awaits("EndDungeon")) {
      const std::string card = fmt::format("Field{}", attacks++ % GameMaster::FIELD_SIZE);
      if (!CanTap(card)) {
        return false;
      }
      DragBy(card, kUpToAttack);
    } else {
      return false;
    }
    return true;
  }

  // The free card: the draw, its reveal, its panel and its place in the deck.
  bool Draw() {
    if (Awaits("FlipGachaCard") && CanTap(kDrawnCard)) {
      Tap(kDrawnCard);
      return true;
    }
    // The turned card opens its panel at a tap.
    if (CardGachaGetView::obj && Awaits("OnButtonClick") && CanTap("EventScenePanel/Card")) {
      Tap("EventScenePanel/Card");
      return true;
    }
    if (!Awaits("OnButtonClick")) {
      return false;
    }
    // What Pip points at is lifted over the story, and found there.
    for (const char* button : {"ManageCard", "UseInDeck", "Close", "Adventure", "Buy", "Draw"}) {
      const std::string lifted = fmt::format("EventScenePanel/{}", button);
      if (CanTap(lifted)) {
        // The card list shows the drawn card, which may be one that was in the deck already.
        if (const Ref<SelectedCardManagePanel> panel = MainMenuController::obj->scmp;
            panel && panel->IsActive()) {
          drawnCard = panel->SelectedCard()->ID;
        }
        Tap(lifted);
        return true;
      }
    }
    return false;
  }

  // Plays on through balloons, the talk box, the nickname window, the guided battle and the
  // guided draw until `done`.
  void ReadUntil(const std::function<bool()>& done, std::string_view what) {
    for (int look = 0; look < 4000 && !done(); ++look) {
      if (CanTap("NicknameWindow/NameInput") && !CanTap("NicknameWindow/Cancel")) {
        Tap("NicknameWindow/NameInput");
        Type("Ada");
        Tap("NicknameWindow/OK");
      } else if (CanTap("TalkBox/Frame")) {
        Tap("TalkBox/Frame");
      } else if (Fight() || Draw()) {
        continue;
      } else if (CanTap("EventScenePanel/Blocker")) {
        TapNow("EventScenePanel/Blocker");
      }
      RunFor(0.25f);
    }
    if (!done()) {
      const EventScenePanel& panel = *Stories().eventScenePanel;
      throw Error("the prologue never reached {}; it waits at row {} of script {} for {}\n{}", what,
                  panel.mainScene ? panel.mainScene->curActionIndex : -1, Script(),
                  Join({panel.waitEvents.begin(), panel.waitEvents.end()}, ", "), Tree());
    }
  }

  void ReadToTheMenu() {
    ReadUntil([] { return !Stories().IsPlaying(); }, "its end");
    Tap("RewardPopup/OK");
  }

  static constexpr Vec2 kUpToAttack = {0, 260};
  static constexpr const char* kDrawnCard = "Stage/GachaCardArea/Drop/Card";
  int attacks = 0;
  int drawnCard = -1;
  bool fell = false;
  bool won = false;

  // What every way through the prologue leaves: the menu, the intro's reward paid once on both
  // sides, and nothing of the story left over.
  void ExpectTheIntroFinishedOnce() {
    EXPECT_EQ(Hub().GetQuestState(IntroQuest()), EQuestState::Finished);
    const int reward = MasterTable::Instance().MasterQuest[IntroQuest()].Rewards.at(0).RewardValue;
    const Player stored = Stored();
    EXPECT_EQ(stored.user.GetQuestState(IntroQuest()), EQuestState::Finished);
    EXPECT_EQ(stored.user.Gold, startingGold + reward);
    EXPECT_EQ(Hub().user.Gold, startingGold + reward);
    EXPECT_EQ(Clock::TimeScale(), 1);
    EXPECT_FALSE(IsVisible("EventScenePanel"));
    EXPECT_EQ(Preferences::GetInt("SkipIntro"), 0);
    WaitUntil([] { return SoundManager::Instance()->BGMPlayer->clip->Name() == "Menu"; },
              "the menu's music");
    // Then come the day's presents, as after any first sign-in of the day.
    PassFirstPopups();
    Wait("SetOut");
    EXPECT_TRUE(CanTap("SetOut"));
  }

  int startingGold = 0;
};

TEST_F(PrologueJourney, ANewPlayerReadsTheWholePrologueAndNamesThemselvesOnTheWay) {
  Wait("ChapterCard/Title");
  EXPECT_EQ(TextOf("ChapterCard/Chapter"), "Prologue");
  EXPECT_EQ(TextOf("ChapterCard/Title"), "The Night the Lamps Went Out");
  // The King speaks from the stage, where he stands: the box shows no second figure of him.
  ReadUntil([this] { return CanTap("TalkBox/Frame") && ShowsText("King Aldous"); },
            "the King's word");
  EXPECT_FALSE(Stories().eventScenePanel->talkBox->tellerPos->IsActiveSelf());
  ReadUntil([this] { return Script() == 2 && IsVisible("IntroMovie/Caption"); }, "the film");
  EXPECT_EQ(Hub().GetQuestState(IntroQuest()), EQuestState::Cleared);
  // The night falls over the map piece by piece, from the peaks down to the meadow, and the
  // modes' lamps go out with it; the meadow's stays lit.
  const IntroMovie& movie = *Stories().eventScenePanel->introMovie;
  WaitUntil([&] { return movie.background->Children().size() == IntroMovie::kMapPieces; },
            "the night to cover the map");
  EXPECT_EQ(movie.background->Children().front()->Name(), "27");
  EXPECT_EQ(movie.background->Children().back()->Name(), "01");
  for (const Ref<IntroMovieDungeonIcon>& marker :
       World::Current().FindAll<IntroMovieDungeonIcon>()) {
    const bool lit = marker->sprite->GetColor() == Color::White();
    EXPECT_EQ(lit, marker->UITag == "NormalDungeon" || marker->UITag == "WeeklyDungeon")
        << marker->UITag;
  }
  ReadUntil([] { return Script() == 3; }, "the meadow");
  ReadUntil([this] { return CanTap("NicknameWindow/NameInput"); }, "the nickname");
  EXPECT_FALSE(CanTap("NicknameWindow/Cancel"));
  // Pip leads the way down the road, past the village, into the first battle.
  ReadUntil([] { return Script() == 4; }, "the road");
  EXPECT_EQ(Stories().eventScenePanel->createdScenes.size(), 3U);
  ReadUntil([] { return GameView::gv && GameView::gv->eventSceneBattle; }, "the first battle");
  EXPECT_EQ(GameView::State().DungeonID(), 483);
  ReadUntil([] { return Script() == 7; }, "the free draw");
  EXPECT_TRUE(fell);
  EXPECT_TRUE(won);
  ReadToTheMenu();
  EXPECT_EQ(Hub().user.GetNickname().substr(0, 3), "Ada");
  ASSERT_NE(drawnCard, -1);
  EXPECT_TRUE(std::ranges::any_of(Hub().user.CurrentDeck(), [this](const auto& card) {
    return card && card->ID == drawnCard;
  }));
  ExpectTheIntroFinishedOnce();
  // A second visit to the menu plays nothing.
  Launch();
  WaitUntil([] { return !TitleScene::IsOn(); }, "the title to go");
  EXPECT_FALSE(Stories().IsPlaying());
}

// The prologue covers the menu that it opens on, so the menu waits where its entrance would end:
// the table and the bar hold still beneath the story rather than moving unseen.
TEST_F(PrologueJourney, TheMenuBeneathMakesNoEntranceUnseen) {
  WaitUntil([] { return !TitleScene::IsOn(); }, "the title to go");
  ASSERT_TRUE(Stories().IsPlaying());
  EXPECT_FALSE(MainCardTable::obj->camTweens->IsTweening());
  EXPECT_FALSE(MainMenuController::obj->firstTweens->IsTweening());
  EXPECT_EQ(MainCardTable::obj->cam->node().LocalPosition(), Vec3(0));
}

TEST_F(PrologueJourney, ASkipAtTheFirstChanceAsksOnceAndReachesTheMenuWithTheIntroDone) {
  Tap("EventScenePanel/Skip");
  EXPECT_EQ(StripMarkup(TextOf("PopupBox2/Text")),
            StripMarkup(ClientUtil::GetLocalStr("POPUP_SKIP_EVENT_SCENE2")));
  Tap("PopupBox2/Yes");
  WaitUntil([] { return !Stories().IsPlaying(); }, "the skipped prologue to end");
  EXPECT_FALSE(IsVisible("PopupBox2"));
  Tap("RewardPopup/OK");
  // The name was never asked for in the story, so the menu asks for it.
  Tap("NicknameWindow/NameInput");
  Type("Bo");
  Tap("NicknameWindow/OK");
  WaitUntilGone("NicknameWindow");
  ExpectTheIntroFinishedOnce();
}

// A skip in the middle of the first battle leaves it for the menu, and the lessons after it are
// skipped with it.
TEST_F(PrologueJourney, ASkipInTheFirstBattleLeavesItForTheMenu) {
  ReadUntil([] { return Awaits("AttackReady"); }, "the first lesson");
  Tap("EventScenePanel/Skip");
  EXPECT_EQ(StripMarkup(TextOf("PopupBox2/Text")),
            StripMarkup(ClientUtil::GetLocalStr("POPUP_BATTLE_SKIP")));
  Tap("PopupBox2/Yes");
  WaitUntil([] { return !Stories().IsPlaying(); }, "the skipped lessons to end");
  EXPECT_FALSE(GameView::gv);
  Tap("RewardPopup/OK");
  // Back from a battle, the menu shows the map, and the back key leaves it.
  WaitUntil([] { return MainMenuController::obj && MainMenuController::obj->dungeonMap->IsOpen(); },
            "the map");
  Back();
  ExpectTheIntroFinishedOnce();
}

// Killed in each script of the prologue, the first battle and the free draw among them, the game
// comes back to the start of that script, and
// the player still reaches the menu with the intro finished once.
TEST_F(PrologueJourney, AGameKilledInEachScriptResumesThere) {
  for (const int script : {1, 2, 3, 4, 7}) {
    ReadUntil([script] { return Script() == script; }, fmt::format("script {}", script));
    RunFor(1.5f);
    Quit();
    Launch();
    WaitUntil([] { return Script() != -1; }, "the prologue again");
    EXPECT_EQ(Script(), script);
  }
  ReadToTheMenu();
  ExpectTheIntroFinishedOnce();
}

}  // namespace
}  // namespace orvalen
