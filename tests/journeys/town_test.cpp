#include <cmath>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "backend/game_server.h"
#include "data/kingdom_shop_rules.h"
#include "data/player/quest_state.h"
#include "data/tables/master_table.h"
#include "drive/sight.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "journeys/autopilot.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/screen_effects.h"
#include "platform/scene/layers.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "shop/kingdom/kingdom_shop.h"
#include "story/kingdom/kingdom_blink.h"
#include "story/kingdom/kingdom_character.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/kingdom/kingdom_scene.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

constexpr int kMeadowQuest = 1;
constexpr int kMeadowDungeon = 10;

class TownJourney : public AutopilotTest {
 protected:
  static UserInfo& Me() { return Hub().user; }
  static KingdomPanel& Town() { return *KingdomPanel::OfMainMenu(); }

  // The same change on the server and on the device, which shows it at once.
  void Arrange(const std::function<void(UserInfo&)>& edit) {
    server().service().EditPlayer(Me().objectId, [&edit](Player& player) { edit(player.user); });
    edit(Me());
    RadioStation::UserDataUpdated(Me());
  }

  UserInfo Stored() {
    UserInfo stored;
    server().service().EditPlayer(Me().objectId, [&](Player& player) { stored = player.user; });
    return stored;
  }

  void OpenTown() {
    Tap("TownButton/Tab");
    WaitUntil([] { return Town().IsOpen(); }, "the town to open");
    RunFor(0.6f);
  }

  // Taps through the talk box until it offers choices, or the focus has ended.
  void ReadUntilChoices() {
    for (int step = 0; step < 60 && Town().IsFocused() && !CanTap("Select1/Button"); ++step) {
      if (CanTap("TalkBox/Frame")) {
        Tap("TalkBox/Frame");
      }
      RunFor(0.25f);
    }
  }

  // Taps through the story, its reward popups and its card reveals until the focus ends.
  void ReadToTheEnd() {
    for (int step = 0; step < 120 && Town().IsFocused(); ++step) {
      if (CanTap("RewardPopup/OK")) {
        Tap("RewardPopup/OK");
      } else if (CanTap("CardGetView/Skip")) {
        Tap("CardGetView/Skip");
      } else if (CanTap("TalkBox/Frame")) {
        Tap("TalkBox/Frame");
      }
      RunFor(0.25f);
    }
    ASSERT_FALSE(Town().IsFocused());
  }

  // A townsperson's one open quest is all that they talk of until it is taken; then they offer
  // it and their service, the second choice, which this opens.
  void OpenServiceOf(const std::string& person) {
    if (!Town().IsOpen()) {
      OpenTown();
    }
    const std::string touch = "Touches/" + person + "/Area";
    Tap(touch);
    WaitUntil([] { return Town().IsFocused(); }, "the place to be focused");
    ReadUntilChoices();
    Tap("Select1/Button");
    WaitUntil([] { return !Town().IsFocused(); }, "the quest to be taken");
    RunFor(0.6f);
    Tap(touch);
    WaitUntil([] { return Town().IsFocused(); }, "the place to be focused again");
    ReadUntilChoices();
    Tap("Select2/Button");
  }

  // The sprite of the mark on the town's tab, or nothing while it is hidden.
  static std::string TownMark() {
    const Ref<KingdomBlink> badge = World::Current().FindFirst<KingdomBlink>();
    if (!badge || !badge->objBlink->IsActiveSelf()) {
      return "";
    }
    const Ref<Image> shown =
        badge->questStateIcon->IsActiveSelf() ? badge->questStateIcon : badge->anotherIcon;
    return std::string(shown->SpriteName());
  }

  static Ref<Image> BoxOf(std::string_view person) {
    for (const Ref<KingdomCharacter>& character : World::Current().FindAll<KingdomCharacter>()) {
      if (character->node().Name() == person) {
        return character->funcBox;
      }
    }
    return {};
  }
};

// The stack follows a drag and springs back into range; a tap focuses the King's place, whose
// quest is accepted there; the back key leaves the focus, and a second back the town.
TEST_F(TownJourney, TheKingsQuestIsTakenInHisPlaceAndBackLeavesTheFocusThenTheTown) {
  SignIn();
  OpenTown();
  const float rest = Town().sceneRoot->LocalPosition().y;
  DragBy("Stack/DragArea", {0, -300});
  RunFor(1.5f);
  EXPECT_NEAR(Town().sceneRoot->LocalPosition().y, rest, 1);

  ASSERT_EQ(Me().GetQuestState(kMeadowQuest), EQuestState::Open);
  // The King's quest of the main story, and Pip's errands of the day, each in the colour of its
  // kind.
  EXPECT_EQ(BoxOf("King")->GetColor(), Town().GetColor("Main"));
  EXPECT_EQ(BoxOf("Pip")->GetColor(), Town().GetColor("Daily"));
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
  ReadUntilChoices();
  Tap("Select1/Button");
  WaitUntil([] { return !Town().IsFocused(); }, "the offer to end");
  RunFor(0.6f);
  EXPECT_EQ(Me().GetQuestState(kMeadowQuest), EQuestState::Accepted);
  EXPECT_EQ(Stored().GetQuestState(kMeadowQuest), EQuestState::Accepted);
  EXPECT_NEAR(Town().sceneRoot->LocalPosition().y, rest, 1);

  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused again");
  // The focused place's close button stands in the top right corner of what shows of it, just
  // under the stack's top edge, clear of the fast-forward button beside it.
  const Ref<Node> close = Town().mainScene->closeBtn;
  WaitUntil([&] { return close->IsActive(); }, "the close button");
  RunFor(0.5f);
  const Rect shown = Town().townView->Get<Panel>()->BoundsIn(*close->Parent());
  EXPECT_GT(close->LocalPosition().x, shown.Center().x);
  EXPECT_LT(close->LocalPosition().y, shown.Max().y);
  EXPECT_GT(close->LocalPosition().y, shown.Max().y - 100);
  Back();
  RunFor(0.6f);
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_TRUE(Town().IsOpen());
  Back();
  RunFor(0.8f);
  EXPECT_FALSE(Town().IsOpen());
  EXPECT_EQ(Clock::TimeScale(), 1);
}

// The adventure button below the open town closes it and opens the map at once: the town's slide
// ends as the map opens, and its cover goes with it, so that the menu can be used once the map is
// closed.
TEST_F(TownJourney, TheMapOpenedAsTheTownSlidesShutLeavesNoCoverOverTheMenu) {
  SignIn();
  Tap("TownButton/Tab");
  WaitUntil([] { return Town().IsOpen(); }, "the town to open");
  ASSERT_TRUE(TapNow("MainButtons/Adventure"));
  WaitUntil([] { return MainMenuController::obj->dungeonMap->IsOpen(); }, "the map");
  RunFor(0.6f);
  Back();
  RunFor(0.8f);
  EXPECT_FALSE(Town().IsOpen());
  EXPECT_FALSE(Town().panel->IsActiveSelf()) << Tree();
  EXPECT_TRUE(CanTap("SetOut")) << Tree();
  EXPECT_TRUE(CanTap("TownButton/Tab")) << Tree();
}

// The town's places are put away once it has slid shut, so no story may play there then: a
// townsperson chosen while the town slides shut focuses nothing (a quick tap can reach one, as the
// town's tab opens it again and the back button shuts it), and the close button ends a story under
// way. The King's place is focused on the next visit, and his offer taken.
TEST_F(TownJourney, NoStoryPlaysInATownThatIsShut) {
  SignIn();
  OpenTown();
  std::string warnings;
  const LogListener listener([&warnings](LogLevel level, std::string_view message) {
    if (level == LogLevel::Warning) {
      warnings.append(message).append("\n");
    }
    return false;
  });
  Ref<KingdomCharacter> king;
  for (const Ref<KingdomCharacter>& person : World::Current().FindAll<KingdomCharacter>()) {
    king = person->node().Name() == "King" ? person : king;
  }
  ASSERT_TRUE(king);
  Back();
  RunFor(0.1f);
  ASSERT_FALSE(Town().IsOpen());
  ASSERT_TRUE(Town().panel->IsActiveSelf());
  king->Select();
  RunFor(4);
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_FALSE(Town().panel->IsActiveSelf());
  EXPECT_EQ(warnings, "");

  // The town's close button shuts it in the middle of the King's story, and ends the story.
  OpenTown();
  Tap("Touches/King/Area");
  ASSERT_TRUE(Town().IsFocused());
  ASSERT_TRUE(TapNow("CloseTown"));
  RunFor(0.05f);
  EXPECT_FALSE(Town().IsFocused());
  RunFor(4);
  EXPECT_FALSE(Town().IsOpen());
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(Clock::TimeScale(), 1);

  OpenTown();
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
  ReadUntilChoices();
  Tap("Select1/Button");
  WaitUntil([] { return !Town().IsFocused(); }, "the offer to end");
  EXPECT_EQ(Stored().GetQuestState(kMeadowQuest), EQuestState::Accepted);
  EXPECT_EQ(warnings, "");
}

// The whole of a town quest, by hand: the King's quest is taken in his place after a drag of the
// town, marked on the map while it is under way, won in its dungeon, and handed in for its reward,
// with the town's badge following each step.
TEST_F(TownJourney, AQuestIsTakenWonInItsDungeonAndHandedIn) {
  SignIn();
  // The meadow's lantern is the last of its chapter: the way to it is open, and the cards are up
  // to it.
  server().service().EditPlayer(Me().objectId, [](Player& player) {
    player.user.ClearRecord.assign(kMeadowDungeon, 5);
    player.user.DungeonStarRecord.assign(kMeadowDungeon, 1);
    for (const auto& card : player.user.allCards) {
      card->Exp = card->GetAccExp(25);
      card->Level = 25;
    }
  });
  SignIn();
  EXPECT_EQ(TownMark(), "NaviIcon_!");
  OpenTown();
  const float rest = Town().sceneRoot->LocalPosition().y;
  DragBy("Stack/DragArea", {0, 200});
  RunFor(1.5f);
  EXPECT_NEAR(Town().sceneRoot->LocalPosition().y, rest, 1);
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
  ReadUntilChoices();
  Tap("Select1/Button");
  WaitUntil([] { return !Town().IsFocused(); }, "the offer to end");
  ASSERT_EQ(Me().GetQuestState(kMeadowQuest), EQuestState::Accepted);
  Back();
  WaitUntil([] { return !Town().IsOpen(); }, "the town to close");

  Tap("SetOut");
  Tap("Story");
  Wait("ChapterBar1/Quest/Mark");
  EXPECT_FALSE(IsVisible("ChapterBar2/Quest/Mark"));
  Tap("ChapterBar1");
  Wait(fmt::format("DungeonBar{}/Quest/Mark", kMeadowDungeon));
  EXPECT_FALSE(IsVisible(fmt::format("DungeonBar{}/Quest/Mark", kMeadowDungeon - 1)));
  Tap(fmt::format("DungeonBar{}", kMeadowDungeon));
  Tap("FriendViewer0");
  Tap("Entry/Start");
  WaitUntil([] { return IsInBattle(); }, "the battle");
  GoHome();
  ASSERT_EQ(Me().GetQuestState(kMeadowQuest), EQuestState::Cleared);
  EXPECT_EQ(TownMark(), "NaviIcon_Q");

  const int cash = Me().Cash;
  OpenTown();
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused again");
  std::vector<std::string> prizes;
  for (int step = 0; step < 120 && Town().IsFocused(); ++step) {
    if (CanTap("RewardPopup/OK")) {
      prizes.push_back(TextOf("RewardPopup/Name"));
      Tap("RewardPopup/OK");
    } else if (CanTap("TalkBox/Frame")) {
      Tap("TalkBox/Frame");
    }
    RunFor(0.25f);
  }
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_EQ(std::ssize(prizes),
            std::ssize(MasterTable::Instance().MasterQuest[kMeadowQuest].Rewards));
  EXPECT_EQ(Me().GetQuestState(kMeadowQuest), EQuestState::Finished);
  EXPECT_EQ(Me().Cash, cash + 20);
  EXPECT_EQ(Stored().Cash, cash + 20);
  EXPECT_EQ(TownMark(), "NaviIcon_!");
  Back();
  WaitUntil([] { return !Town().IsOpen(); }, "the town to close");
  Tap("SetOut");
  Tap("Story");
  Wait("ChapterBar2");
  EXPECT_FALSE(IsVisible("ChapterBar1/Quest/Mark"));
}

// The King's word on the shadow at dusk asks only to be heard: taken among his other offers, it is
// handed in at once for its soul stones.
TEST_F(TownJourney, TheShadowAtDuskIsHeardAndHandedIn) {
  constexpr int kShadowQuest = 133;
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 12;
    for (const int done : {kMeadowQuest, kMeadowQuest + 1, kMeadowQuest + 2}) {
      user.SetQuestStateValue(done, QUEST_FINISH_VALUE);
    }
  });
  ASSERT_EQ(Me().GetQuestState(kShadowQuest), EQuestState::Open);
  const int stones = Me().SoulStone;
  OpenTown();
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
  ReadUntilChoices();
  // His next lamp, then the shadow.
  Tap("Select2/Button");
  RunFor(0.5f);
  ReadUntilChoices();
  Tap("Select1/Button");
  WaitUntil([] { return !Town().IsFocused(); }, "the offer to end");
  RunFor(0.6f);
  EXPECT_EQ(Me().GetQuestState(kShadowQuest), EQuestState::Cleared);
  EXPECT_EQ(TownMark(), "NaviIcon_Q");
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused again");
  ReadToTheEnd();
  EXPECT_EQ(Me().GetQuestState(kShadowQuest), EQuestState::Finished);
  EXPECT_EQ(Stored().GetQuestState(kShadowQuest), EQuestState::Finished);
  EXPECT_EQ(Stored().SoulStone, stones + 3);

  // The King then shows the Roost in a story of its own, which comes back to the castle steps for
  // Pip's last word: the town's talk box takes the tap while the story waits over it.
  WaitUntil([] { return Town().IsFocused(); }, "the story to come back to the town");
  ASSERT_TRUE(EventSceneController::Instance()->IsPlaying());
  WaitUntil([this] { return CanTap("Town/TalkBox/Frame"); }, "Pip's word");
  for (int step = 0; step < 40 && EventSceneController::Instance()->IsPlaying(); ++step) {
    if (CanTap("Town/TalkBox/Frame")) {
      Tap("Town/TalkBox/Frame");
    }
    RunFor(0.25f);
  }
  EXPECT_FALSE(EventSceneController::Instance()->IsPlaying());
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_TRUE(Town().IsOpen());
}

// The places are drawn by the town's own camera, whose viewport is the stack's rectangle as it
// slides down; a window hides them, but the card-piece viewer leaves them in sight, blurred.
TEST_F(TownJourney, TheTownsCameraFollowsTheSlideAndBlursBehindTheCardPieceViewer) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.Level = 10;
    user.CardPieces = {{user.allCards.front()->MasterCardID, 3}};
  });
  const Camera& camera = *Town().kingdomCamera;
  EXPECT_FALSE(camera.IsEnabled());
  Tap("TownButton/Tab");
  std::vector<float> foot;
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    if (camera.IsEnabled()) {
      foot.push_back(camera.viewport.y);
    }
  }
  ASSERT_GT(foot.size(), 3u);
  EXPECT_GT(foot.front(), foot.back());
  EXPECT_TRUE(std::ranges::is_sorted(foot, std::greater<>()));
  // Open, it stops under the account bar and reaches the foot of the screen.
  EXPECT_EQ(camera.viewport.y, 0);
  EXPECT_LT(camera.viewport.height, 1);
  EXPECT_GT(camera.viewport.height, 0.5f);

  OpenServiceOf("Doctor");
  Wait("CardPieceViewer/CardPanel");
  EXPECT_TRUE(camera.IsEnabled());
  EXPECT_TRUE(Town().townBlur->IsEnabled());
  Back();
  WaitUntil([] { return !IsSceneLoaded("CardPieceViewer"); }, "the viewer to close");
  RunFor(0.5f);
  EXPECT_FALSE(Town().townBlur->IsEnabled());
  EXPECT_TRUE(camera.IsEnabled());
}

// On a phone taller than the canvas the town still reaches the foot of the screen, over the menu.
TEST_F(TownJourney, TheTownReachesTheFootOfATallScreen) {
  Resize(1080, 2340);
  SignIn();
  OpenTown();
  const Camera& camera = *Town().kingdomCamera;
  EXPECT_TRUE(camera.IsEnabled());
  EXPECT_NEAR(camera.viewport.y, 0, 1e-4f);
  EXPECT_GT(camera.viewport.height, 0.8f);
}

// A tall phone shows more of each place, not a band of empty night under the last one: the
// strips grow, each picture keeping its scale, and the last still ends above the scouter's button.
TEST_F(TownJourney, ATallScreenShowsMoreOfEachPlaceDownToTheScouter) {
  const auto look = [this] {
    OpenTown();
    const Rect scouter = *Sight::DrawnArea(*Find("Top/Scouter"));
    const Rect stack = *Sight::DrawnArea(*Find("TownPage/Stack"));
    float lowest = stack.y + stack.height;
    for (const Ref<KingdomScene>& place : Town().createdScenes) {
      const Rect strip = *Sight::DrawnArea(place->backgroundWidget->node());
      lowest = std::min(lowest, strip.y);
      // A texture's whole height spans 1200 units, on any screen.
      EXPECT_NEAR(place->backgroundWidget->GivenHeight() / place->background->uv.height, 1200, 1);
    }
    // The stack is the canvas's width across, whatever the screen's resolution.
    const float unitsPerPixel = 640 / stack.width;
    return std::pair{(lowest - stack.y) * unitsPerPixel,
                     (scouter.y + scouter.height - lowest) * unitsPerPixel};
  };
  SignIn();
  const auto [canvasGap, canvasOverlap] = look();
  Tap("CloseTown");
  WaitUntil([] { return !Town().IsOpen(); }, "the town to shut");
  Resize(1080, 2340);
  const auto [tallGap, tallOverlap] = look();
  EXPECT_NEAR(tallGap, canvasGap, 4);
  EXPECT_NEAR(tallOverlap, canvasOverlap, 4);
  EXPECT_GT(Town().createdScenes.front()->backgroundWidget->GivenHeight(), 240 + 60);
}

// The talk box keeps to the middle of the screen: on a tall one the focused place comes down with
// it, so that its figures still stand just above the box and no band of the stack shows between.
TEST_F(TownJourney, AFocusedPlaceMeetsTheTalkBoxOnEveryHeightOfScreen) {
  for (const auto& [width, height] : {std::pair(640, 1136), {720, 1400}, {1080, 2340}}) {
    Resize(width, height);
    SignIn();
    OpenTown();
    Tap("Touches/King/Area");
    WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
    WaitUntil([this] { return CanTap("TalkBox/Frame"); }, "the King to speak");
    RunFor(0.5f);
    const Rect picture = *Sight::DrawnArea(Town().mainScene->backgroundWidget->node());
    const Rect box = *Sight::DrawnArea(*Find("TalkBox/Frame"));
    const float unitsPerPixel = 600 / picture.width;
    // The box's top edge stands just under the place's foot, as far on every screen.
    EXPECT_NEAR((box.y + box.height - picture.y) * unitsPerPixel, -10, 4) << width << "x" << height;
    Back();
    RunFor(0.6f);
    Back();
    RunFor(0.8f);
  }
}

// The button that shuts the town shows whole below the screen's top edge, whatever its shape.
TEST_F(TownJourney, TheTownsCloseButtonShowsWholeAtEverySize) {
  SignIn();
  OpenTown();
  for (const Vec2 size : {Vec2(640, 1136), Vec2(1080, 2340), Vec2(1280, 720)}) {
    Resize(static_cast<int>(size.x), static_cast<int>(size.y));
    RunFor(0.5f);
    const Rect button = *Sight::DrawnArea(*Find("CloseTown"));
    const Vec2 window = Screen::WindowSize();
    EXPECT_GE(button.y, 0) << size.x << "x" << size.y;
    EXPECT_LE(button.y + button.height, window.y) << size.x << "x" << size.y;
  }
}

// The scouter lays each place's quests under way over it, until a place is focused; a quest's
// own story may be run three times as fast while the button is held, but not while it offers
// choices, and the game's speed falls back once it is let go.
TEST_F(TownJourney, TheScouterShowsTheQuestsUnderWayAndAQuestsStoryRunsFast) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.SetQuestStateValue(kMeadowQuest, 0);
    user.AcceptedQuests = {kMeadowQuest};
  });
  OpenTown();
  Tap("Scouter");
  Wait("KingdomScene0/Scouter/Text");
  const MasterQuest& meadow = MasterTable::Instance().MasterQuest[kMeadowQuest];
  EXPECT_THAT(TextOf("KingdomScene0/Scouter/Text"), testing::HasSubstr(meadow.GetName()));
  EXPECT_TRUE(IsVisible("KingdomScene0/Scouter/Back"));
  // A place with nothing under way shows no empty plate, and the town greys with the menu.
  EXPECT_FALSE(IsVisible("KingdomScene1/Scouter/Text"));
  EXPECT_FALSE(IsVisible("KingdomScene1/Scouter/Back"));
  EXPECT_TRUE(Town().scouterTone->IsEnabled());

  // The King offers his quest under way and his book; the quest's word is his story.
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
  EXPECT_FALSE(IsVisible("KingdomScene0/Scouter/Text"));
  EXPECT_FALSE(Town().scouterTone->IsEnabled());
  ReadUntilChoices();
  RunFor(1);
  EXPECT_FALSE(IsVisible("FastForward"));
  Tap("Select1/Button");
  Wait("FastForward");
  Hold("FastForward", 0.5f);
  EXPECT_GT(Clock::TimeScale(), 2);
  RunFor(1);
  EXPECT_EQ(Clock::TimeScale(), 1);
  Back();
  WaitUntil([] { return !Town().IsFocused(); }, "the focus to end");
  EXPECT_EQ(Clock::TimeScale(), 1);
  EXPECT_FALSE(IsVisible("FastForward"));
}

// A townsperson whose figure the tables lack is left out of the town, with a warning, and the rest
// of the place stands as ever.
TEST_F(TownJourney, ATownspersonWithoutAFigureIsLeftOut) {
  SignIn();
  const MasterNPC original = *MasterTable::Instance().MasterNPC.Find(
      [](const MasterNPC& npc) { return npc.AddCharCode == "Pip"; });
  // The tables outlive the test: Pip gets his figure back, however it ends.
  struct PutBack {
    MasterNPC row;
    ~PutBack() { MasterTable::Instance().MasterNPC.Put(row); }
  } putBack{original};
  MasterNPC pip = original;
  pip.AddCharParam = "9999,0.5,0,R";
  MasterTable::Instance().MasterNPC.Put(pip);
  OpenTown();
  EXPECT_FALSE(BoxOf("Pip"));
  EXPECT_TRUE(BoxOf("King"));
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
}

// A cleared quest is handed in at its townsperson, whose reward is paid once and shown; the
// town's badge turns from the quest to hand in to the next one to take.
TEST_F(TownJourney, AClearedQuestIsHandedInForItsReward) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.SetQuestStateValue(kMeadowQuest, 1);
    user.AcceptedQuests = {kMeadowQuest};
    user.ClearRecord.resize(kMeadowDungeon + 1, -1);
    user.ClearRecord[kMeadowDungeon] = 1;
  });
  const int cash = Me().Cash;
  EXPECT_EQ(TownMark(), "NaviIcon_Q");
  OpenTown();
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
  ReadToTheEnd();
  EXPECT_EQ(Me().GetQuestState(kMeadowQuest), EQuestState::Finished);
  EXPECT_EQ(Me().Cash, cash + 20);
  EXPECT_EQ(Stored().Cash, cash + 20);
  EXPECT_EQ(TownMark(), "NaviIcon_!");
}

// Brom teaches the master skills: once his quest is taken, his choices open them, and a skill is
// raised there for its gold.
TEST_F(TownJourney, AMasterSkillIsRaisedAtTheSmith) {
  SignIn();
  const MasterUserSkill first = *MasterTable::Instance().GetUserSkill("ElixirBottle", 0);
  Arrange([&first](UserInfo& user) {
    user.Level = std::max(user.Level, first.ReqUserLevelToNextLevel);
    user.Gold = first.ReqGoldToNextLevel;
  });
  OpenServiceOf("Smith");
  Tap("ElixirBottle/Raise");
  Tap("MasterSkillEnchant/Raise");
  WaitUntil([] { return Me().ElixirBottleLevel == 1; }, "the skill to rise");
  EXPECT_EQ(Me().Gold, 0);
  EXPECT_EQ(Stored().ElixirBottleLevel, 1);
}

// Pip hands a new player the day's errands at once, since his trick lesson waits for the trick to
// be learned; one errand is changed for another.
TEST_F(TownJourney, PipDealsTheDaysErrands) {
  SignIn();
  OpenTown();
  EXPECT_EQ(BoxOf("Pip")->GetColor(), Town().GetColor("Daily"));
  Tap("Touches/Pip/Area");
  WaitUntil([] { return !Me().DailyQuestList.empty(); }, "the day's errands");
  EXPECT_EQ(std::ssize(Me().DailyQuestList), MasterTable::Instance().Constants().DailyQuestCount);
  for (int step = 0; step < 40 && !CanTap("DailyQuests/Change"); ++step) {
    if (CanTap("TalkBox/Frame")) {
      Tap("TalkBox/Frame");
    }
    RunFor(0.25f);
  }
  // The hub's back button stays away from the foot of the list while the place is focused.
  RunFor(1);
  EXPECT_FALSE(CanTap("BackButton/Back"));
  const int first = Me().DailyQuestList.front().ID;
  Tap("DailyQuests/Change");
  if (CanTap("PopupBox2/Yes")) {
    Tap("PopupBox2/Yes");
  }
  WaitUntil([first] { return Me().DailyQuestList.front().ID != first; }, "the changed errand");
  EXPECT_FALSE(CanTap("BackButton/Back"));
  Back();
  RunFor(0.6f);
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_TRUE(CanTap("BackButton/Back"));

  // Every errand done: each is claimed once at Pip, and the last pays for finishing them all.
  Arrange([](UserInfo& user) {
    for (UserDailyQuest& quest : user.DailyQuestList) {
      quest.Count = quest.Repeat;
    }
  });
  const int cash = Me().Cash;
  Tap("Touches/Pip/Area");
  for (int step = 0; step < 80 && Town().IsFocused(); ++step) {
    if (CanTap("RewardPopup/OK")) {
      Tap("RewardPopup/OK");
    } else if (CanTap("DailyQuests/Claim")) {
      Tap("DailyQuests/Claim");
    } else if (CanTap("TalkBox/Frame")) {
      Tap("TalkBox/Frame");
    }
    RunFor(0.25f);
  }
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_TRUE(std::ranges::all_of(Me().DailyQuestList, &UserDailyQuest::Rewarded));
  const int allFinished = MasterTable::Instance().Constants().DailyQuestAllFinishCash;
  EXPECT_GE(Me().Cash, cash + allFinished);
  EXPECT_EQ(Stored().Cash, Me().Cash);
  EXPECT_EQ(Hub().GetDailyQuestState(), EQuestState::Finished);

  // Past the server's midnight Pip has the next day's errands, fresh, when the town is opened.
  Back();
  WaitUntil([] { return !Town().IsOpen(); }, "the town to close");
  const DateTime now = Util::GetServerTime();
  Clock::Advance(now.Date().AddDays(1) - now + TimeSpan::FromMinutes(1));
  RunFor(1);
  EXPECT_EQ(Hub().GetDailyQuestState(), EQuestState::Open);
  OpenTown();
  EXPECT_EQ(BoxOf("Pip")->GetColor(), Town().GetColor("Daily"));
  Tap("Touches/Pip/Area");
  WaitUntil([] { return Util::IsServerToday(Me().DailyQuestLastGetTime); }, "the new errands");
  EXPECT_EQ(std::ssize(Me().DailyQuestList), MasterTable::Instance().Constants().DailyQuestCount);
  EXPECT_TRUE(std::ranges::none_of(Me().DailyQuestList, &UserDailyQuest::Rewarded));
  EXPECT_TRUE(Util::IsServerToday(Stored().DailyQuestLastGetTime));
  EXPECT_EQ(Hub().GetDailyQuestState(), EQuestState::Accepted);
}

}  // namespace
}  // namespace orvalen

namespace orvalen {
namespace {

// Marla's stall, whose first slot costs gold, with diamonds and gold to spend.
class TownShopJourney : public TownJourney {
 protected:
  void SetUp() override {
    SignIn();
    Arrange([](UserInfo& user) {
      KingdomShopInfo& market = user.KingdomShop.at(0);
      market.SellList.at(0) = {"", false, "FireGem", 2, "Gold", 2500};
      user.Gold = 3000;
      user.Cash = 100;
    });
  }

  // Marla's stall, once her quest is taken.
  void OpenStall() {
    OpenServiceOf("Merchant");
    WaitUntil([this] { return CanTap("KingdomShopItem0/Buy"); }, "Marla's stall");
  }
};

// A slot sells once; new wares cost their diamonds; the back key closes the stall, and then
// leaves Marla's choices.
TEST_F(TownShopJourney, ASlotSellsOnceAndNewWaresCostDiamonds) {
  const int gems = Me().FireGem;
  // The pedlar's countdown stands over the market, but not over the stall that opens there.
  OpenTown();
  WaitUntil([this] { return IsVisible("Touches/Pedlar/BoxRoot/Timer"); }, "the pedlar's time");
  OpenStall();
  EXPECT_FALSE(IsVisible("Touches/Pedlar/BoxRoot/Timer"));
  Tap("KingdomShopItem0/Buy");
  Tap("BuyQuestion/Yes");
  WaitUntil([] { return Me().Gold == 500; }, "the purchase");
  TakeRewardPopups();
  EXPECT_EQ(Me().FireGem, gems + 2);
  EXPECT_FALSE(CanTap("KingdomShopItem0/Buy"));
  EXPECT_EQ(Stored().Gold, 500);

  const int version = Me().KingdomShop.at(0).TotalRefreshCount;
  Tap("Refresh");
  Tap("PopupBox2/Yes");
  WaitUntil([version] { return Me().KingdomShop.at(0).TotalRefreshCount == version + 1; },
            "new wares");
  EXPECT_EQ(Me().Cash, 100 - KingdomShopRules::Find(0)->refreshPrice);
  RunFor(1);
  EXPECT_TRUE(CanTap("KingdomShopItem0/Buy") || Me().KingdomShop.at(0).SellList.at(0).SoldOut);

  Back();
  WaitUntil([] { return !IsSceneLoaded("KingdomShop0"); }, "the stall to close");
  RunFor(0.5f);
  EXPECT_TRUE(Town().IsFocused());
  EXPECT_FALSE(IsVisible("Touches/Pedlar/BoxRoot/Timer"));
  EXPECT_TRUE(Town().IsOpen());
  Back();
  WaitUntil([] { return !Town().IsFocused(); }, "the focus to end");
  EXPECT_TRUE(Town().IsOpen());
  WaitUntil([this] { return IsVisible("Touches/Pedlar/BoxRoot/Timer"); },
            "the pedlar's time again");
}

// The account bar's shadow on the town's top edge falls on the places, not on a window over them:
// under the stall it keeps the menu's order, so the stall's title stays its own colour.
TEST_F(TownShopJourney, TheAccountBarsShadowFallsUnderTheStallNotOverIt) {
  OpenTown();
  const Node& shadow = *Town().frameImage;
  const int front = LayerByName("KingdomFront");
  WaitUntil([&] { return shadow.IsActive() && shadow.Layer() == front; }, "the shadow");
  OpenStall();
  RunFor(0.5f);
  EXPECT_EQ(shadow.Layer(), LayerByName("UI"));
  Back();
  WaitUntil([] { return !IsSceneLoaded("KingdomShop0"); }, "the stall to close");
  RunFor(0.5f);
  EXPECT_EQ(shadow.Layer(), front);
}

// When the stall's time runs out while it is open, it says that new wares are coming, never a clock
// stopped at nought, and counts down to the next stock as soon as that is in.
TEST_F(TownShopJourney, TheStallSaysNewWaresAreComingWhenItsTimeRunsOut) {
  OpenStall();
  const int version = Me().KingdomShop.at(0).TotalRefreshCount;
  const TimeSpan left = Me().KingdomShop.at(0).EndDate.date - Util::GetServerTime();
  Clock::Advance(left - TimeSpan::FromSeconds(2));
  const std::string nought =
      Format(ClientUtil::GetLocalStr("LABEL_KINGDOM_SHOP_REMAIN_TIME1"),
             Format(ClientUtil::GetLocalStr("REMAINING_TIME_HOUR"), 0, 0, 0));
  bool coming = false;
  for (int frame = 0; frame < 600 && Me().KingdomShop.at(0).TotalRefreshCount == version; ++frame) {
    ASSERT_NE(TextOf("KingdomShop0/Remain"), nought) << frame;
    coming = coming || TextOf("KingdomShop0/Remain") ==
                           ClientUtil::GetLocalStr("LABEL_KINGDOM_SHOP_RESTOCKING");
    Step();
  }
  ASSERT_EQ(Me().KingdomShop.at(0).TotalRefreshCount, version + 1);
  EXPECT_TRUE(coming);
  Step(3);
  const TimeSpan next = Me().KingdomShop.at(0).EndDate.date - Util::GetServerTime();
  ASSERT_GT(next, TimeSpan::FromMinutes(1));
  EXPECT_EQ(
      TextOf("KingdomShop0/Remain"),
      Format(ClientUtil::GetLocalStr("LABEL_KINGDOM_SHOP_REMAIN_TIME1"),
             ClientUtil::GetRemainTimeStr(TimeSpan::FromSeconds(std::ceil(next.TotalSeconds())))));
}

// A rune sold by level names its levels, and its tooltip the chance of each tier, as the question
// before the purchase does; each slot's tooltip opens away from the edge of its column.
TEST_F(TownShopJourney, ARuneSoldByLevelNamesItsLevelsAndTheChanceOfEachTier) {
  Arrange([](UserInfo& user) {
    user.KingdomShop.at(0).SellList.at(1) = {"", false, "RandomRuneByRange", 10, "Gold", 2500};
  });
  OpenStall();
  // The slot's own title, not its item box's.
  EXPECT_EQ(Find<KingdomShopItem>("KingdomShopItem1")->title->Text(), "Rune\n(Lv.4 to 16)");
  const Ref<TooltipBtn> tip = Find<TooltipBtn>("KingdomShopItem1/Item");
  EXPECT_TRUE(tip->IsEnabled());
  EXPECT_THAT(tip->TOOLTIP_STRING,
              testing::AllOf(testing::HasSubstr("Wood[-] 62%"), testing::HasSubstr("Prism[-] 2%")));
  using Side = TooltipBtn::horizon;
  const Side sides[] = {Side::right, Side::center, Side::left, Side::right};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(Find<TooltipBtn>(fmt::format("KingdomShopItem{}/Item", slot))->x, sides[slot]);
  }
  Tap("KingdomShopItem1/Buy");
  Wait("BuyQuestion/Yes");
  EXPECT_THAT(TextOf("BuyQuestion/Product"), testing::HasSubstr("Rune (Lv.4 to 16)"));
  EXPECT_EQ(Find<TooltipBtn>("BuyQuestion/Item")->TOOLTIP_STRING, tip->TOOLTIP_STRING);
}

// The pedlar whose time away is over is asked back as the town opens, and comes back for nothing,
// however often the town asks.
TEST_F(TownShopJourney, AnEndedShopComesBackForNothing) {
  Arrange([](UserInfo& user) {
    KingdomShopInfo& pedlar = user.KingdomShop.at(1);
    pedlar.EndDate = Util::GetServerTime().AddHours(-pedlar.NextAppearHour - 1);
  });
  const int cash = Me().Cash;
  const int version = Me().KingdomShop.at(1).TotalRefreshCount;
  OpenTown();
  WaitUntil([version] { return Me().KingdomShop.at(1).TotalRefreshCount == version + 1; },
            "the pedlar to come back");
  GameServer::Instance()->CallCloudFunc("RefreshKingdomShop", [](bool, const Dict&) {},
                                        {{"KingdomShopID", 1}});
  RunFor(0.5f);
  EXPECT_EQ(Me().KingdomShop.at(1).TotalRefreshCount, version + 1);
  EXPECT_EQ(Me().Cash, cash);
  EXPECT_EQ(Stored().Cash, cash);
  EXPECT_TRUE(Appears("Touches/Pedlar/Area"));
}

}  // namespace
}  // namespace orvalen
