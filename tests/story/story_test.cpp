#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/finger_guide.h"
#include "app/ui/noti_popup_view.h"
#include "battle/view/game_view.h"
#include "cards/table/card_on_table.h"
#include "cards/table/main_card_table.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"
#include "foundations/sound/sound_manager.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/kingdom/kingdom_scene.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_shared_func.h"
#include "story/script/event_scene_talk_box.h"
#include "story/script/talk_balloon.h"
#include "support/expected_errors.h"
#include "support/game_test.h"
#include "support/story_reading.h"

namespace orvalen {
namespace {

// Stories played over the real menus, with real taps, against the local server.
class StoryTest : public GameTest {
 protected:
  void SetUp() override { SignIn(); }

  static EventSceneController& Stories() { return *EventSceneController::Instance(); }

  Player Stored() {
    Player stored;
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) { stored = player; });
    return stored;
  }

  void ReadToTheEnd(const std::string& choice = "Select1/Button") {
    ReadStoryToTheEnd(*this, choice);
  }

  // Plays a row on the panel of the story that plays, as its script would.
  static void Run(std::string action, std::string param1, std::string param2 = "",
                  float length = 0) {
    Stories().eventScenePanel->sharedFunc->PlayAction(
        EventSceneData().Apply(std::move(action), std::move(param1), std::move(param2), 0, length));
  }

  // What every story leaves behind it.
  void ExpectHandedBack() {
    EXPECT_EQ(Clock::TimeScale(), 1);
    EXPECT_FALSE(IsVisible("EventScenePanel"));
    EXPECT_TRUE(CanTap("Masteries"));
  }
};

TEST_F(StoryTest, ATrickIsLearnedWithItsStoryOnceAndPaysOnce) {
  const MasterUserSkill& first = *MasterTable::Instance().GetUserSkill("SuperSwap", 0);
  server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
    player.user.Level = first.ReqUserLevelToNextLevel;
    player.user.Gold = first.ReqGoldToNextLevel;
  });
  SignIn();
  const int cash = Hub().user.Cash;
  Tap("Masteries");
  Tap("MasterSkills");
  Tap("SuperSwap/Raise");
  Tap("MasterSkillEnchant/Raise");
  Wait("EventScenePanel/MainScene/Cast/pip");
  EXPECT_TRUE(Stories().IsPlaying());
  EXPECT_FALSE(CanTap("Masteries"));
  ReadToTheEnd();
  EXPECT_EQ(Stored().books.storyRewards, std::vector<std::string>{"TrickLesson"});
  EXPECT_GT(Hub().user.Cash, cash);
  EXPECT_EQ(Hub().GetQuestState(134), EQuestState::Accepted);
  ExpectHandedBack();

  // Played again from the top, as a killed story is, it pays nothing more.
  const int paid = Hub().user.Cash;
  Stories().Play(true, 29);
  ReadToTheEnd();
  EXPECT_EQ(Hub().user.Cash, paid);
}

TEST_F(StoryTest, AChoiceLinksToItsScriptAndSkippingEndsTheStoryAtOnce) {
  Tap("Masteries");
  Tap("MasterSkills");
  Tap("MasterSkill/HowToUseTrick");
  Tap("PopupBox2/Yes");
  Wait("TalkBox/Frame");
  EXPECT_EQ(TextOf("TalkBox/Speaker"), "Pip");
  // The choices are named from 1, after the template that stands first in their column.
  Tap("Select2/Button");
  WaitUntil([] { return Stories().eventScenePanel->mainScene->actionList.front().GroupID == 32; },
            "the linked script");
  EXPECT_EQ(Preferences::GetInt("LastIntroGroupID"), 32);

  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  Tap("EventScenePanel/Skip");
  Tap("PopupBox2/Yes");
  WaitUntil([] { return !Stories().IsPlaying(); }, "the skipped story to end");
  EXPECT_TRUE(EventSceneController::GetSkipIntro(30));
  ExpectHandedBack();
}

TEST_F(StoryTest, FastForwardSpeedsTheClockWhileHeldAndFallsBackAfter) {
  Stories().Play(true, 30);
  Wait("EventScenePanel/FastForward");
  Press("EventScenePanel/FastForward");
  RunFor(0.2f);
  EXPECT_EQ(Clock::TimeScale(), EventScenePanel::FAST_TIME_SCALE);
  Release();
  RunFor(1);
  EXPECT_EQ(Clock::TimeScale(), 1);
  ReadToTheEnd("Select2/Button");
  ExpectHandedBack();
}

TEST_F(StoryTest, RowsDispatchByExactNameAndAFailedLineReleasesTheScript) {
  const ExpectedErrors invalid("Invalid Action: talk");
  const ExpectedErrors unknown("No story character 'ghost'");
  EventSceneController& stories = Stories();
  stories.Play(true, 30);
  Wait("TalkBox/Frame");
  EventScene& stage = *stories.eventScenePanel->mainScene;
  EXPECT_TRUE(stage.PlayAction(EventSceneData().Apply("NONE", "", "", 0, 0)));
  EXPECT_FALSE(stage.PlayAction(EventSceneData().Apply("talk", "pip", "x", 0, 0)));
  stories.eventScenePanel->sharedFunc->PlayAction(EventSceneData().Apply("talk", "", "", 0, 0));
  stage.Pause();
  stage.Resume();
  EXPECT_TRUE(stage.PlayAction(EventSceneData().Apply("Talk", "ghost", "x", 0, 0)));
  EXPECT_FALSE(stage.IsPaused());
  EXPECT_EQ(TalkBalloon::EmoticonOf("<화남>"), 4);
  EXPECT_EQ(TalkBalloon::EmoticonOf("<화 남>"), 0);
}

// Where an object stands in its tree, to see that a lift put it back.
struct Place {
  Ref<Node> parent;
  int index = 0;
  int layer = 0;
  bool active = false;

  explicit Place(const Node& node)
      : parent(node.Parent()),
        index(node.SiblingIndex()),
        layer(node.Layer()),
        active(node.IsActiveSelf()) {}
  bool operator==(const Place&) const = default;
};

// A guided wait lifts a live menu button over the shade, where a real tap reaches it and tells
// the story; however the wait or the story ends, the button goes back where it was.
TEST_F(StoryTest, AMenuButtonLiftedOverTheStoryIsPressableAndAlwaysGoesBack) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  const Ref<Node> button = Find("Masteries");
  const Place before(*button);
  ASSERT_FALSE(CanTap("Masteries"));

  panel.Highlight(button, panel.effects.front(), true);
  EXPECT_EQ(button->Parent(), Ref<Node>(&panel.node()));
  EXPECT_TRUE(button->Find("TouchGuide"));
  panel.waitEvents.emplace("OnButtonClick");
  Tap("Masteries");
  EXPECT_TRUE(panel.waitEvents.empty());
  panel.RollbackHelpers();
  Step();
  EXPECT_TRUE(Place(*button) == before);
  EXPECT_FALSE(button->Find("TouchGuide"));
  EXPECT_FALSE(button->Get<EventScenePanel::ButtonClickHelper>());

  // Hidden while lifted, then the story is skipped: it comes back, shown, in its place.
  panel.Highlight(button, nullptr, true);
  button->SetActive(false);
  Tap("EventScenePanel/Skip");
  Tap("PopupBox2/Yes");
  WaitUntil([] { return !Stories().IsPlaying(); }, "the skipped story to end");
  EXPECT_TRUE(Place(*button) == before);
  ExpectHandedBack();
}

// Back during a story asks to skip it; the question stands in front of the story, out of its
// tone, and back closes it and puts it home again.
TEST_F(StoryTest, TheBackKeyAsksToSkipAndThenClosesTheQuestionInFrontOfTheStory) {
  Stories().Play(true, 30);
  Wait("EventScenePanel/Skip");
  const Ref<Node> question(&Hub().popupBox2->node());
  const Place home(*question);
  Back();
  Wait("PopupBox2/Yes");
  EXPECT_EQ(question->Parent(), Stories().eventScenePanel->node().Parent());
  EXPECT_EQ(question->Layer(), LayerByName("temp2"));
  EXPECT_EQ(question->Get<Panel>()->sortingLayer, SortingLayer("Top"));
  Back();
  WaitUntil([question] { return !question->IsActive(); }, "the question to close");
  Step();
  EXPECT_EQ(question->Parent(), home.parent);
  EXPECT_EQ(question->Layer(), home.layer);
  EXPECT_EQ(question->SiblingIndex(), home.index);
  EXPECT_TRUE(Stories().IsPlaying());
  ReadToTheEnd("Select2/Button");
  ExpectHandedBack();
}

// The day's errands in the talk box: a done one is claimed once, an unfinished one is changed for
// another after a question, and the rows show what the server answered.
TEST_F(StoryTest, TheTalkBoxListsTheDaysErrandsToClaimAndChange) {
  server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
    player.user.DailyQuestList.clear();
    for (const int id : {100, 101}) {
      UserDailyQuest quest;
      static_cast<MasterQuest&>(quest) = MasterTable::Instance().MasterQuest[id];
      quest.DiscardableCount = 1;
      player.user.DailyQuestList.push_back(quest);
    }
    player.user.DailyQuestList[0].Count = player.user.DailyQuestList[0].Repeat;
    player.user.DailyQuestLastGetTime = Util::GetServerTime();
  });
  SignIn();
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventSceneTalkBox& box = *Stories().eventScenePanel->talkBox;
  box.Talk(Hub().user.DailyQuestList);
  Wait("DailyQuest2/Change");
  EXPECT_FALSE(CanTap("DailyQuest2/Claim"));
  EXPECT_FALSE(IsVisible("Select1"));
  const int gold = Hub().user.Gold;

  Tap("DailyQuest1/Claim");
  WaitUntil([] { return Hub().user.DailyQuestList[0].Rewarded; }, "the reward");
  EXPECT_GT(Hub().user.Gold, gold);
  Tap("RewardPopup/OK");
  Wait("DailyQuest1/Done");
  EXPECT_FALSE(CanTap("DailyQuest1/Claim"));
  EXPECT_FALSE(CanTap("DailyQuest1/Change"));

  Tap("DailyQuest2/Change");
  Tap("PopupBox2/Yes");
  WaitUntil([] { return Hub().user.DailyQuestList[1].ID != 101; }, "another errand");
  const int fresh = Hub().user.DailyQuestList[1].ID;
  const Ref<TalkBoxDailyQuest> row = Find<TalkBoxDailyQuest>("DailyQuest2");
  WaitUntil([&] { return row->questInfo.ID == fresh; }, "its row");
  RunFor(1);
  EXPECT_EQ(TextOf("DailyQuest2/Title"), "Daily Quest - 2");
  EXPECT_EQ(TextOf("DailyQuest2/Desc"), Hub().user.DailyQuestList[1].GetDesc(0, false));
  EXPECT_FALSE(CanTap("DailyQuest2/Change"));
}

// The game is killed in the middle of a story, fast forward held: it starts again on the menus.
TEST_F(StoryTest, AGameKilledDuringAStoryComesBackToAUsableMenu) {
  Stories().Play(true, 30);
  Wait("EventScenePanel/FastForward");
  Press("EventScenePanel/FastForward");
  RunFor(0.2f);
  Quit();
  SignIn();
  EXPECT_FALSE(Stories().IsPlaying());
  ExpectHandedBack();
  Tap("Masteries");
  Wait("MasterSkills");
}

// A battle of a quest under way plays its story over the field, which holds the first stage back
// until the story lets it come.
TEST_F(StoryTest, ABattleStoryTalksWhileTheFirstStageIsHeld) {
  server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
    MasterTable::Instance().MasterQuest[134].SetQuestStateValue(player.user, 0);
    player.user.AcceptedQuests.push_back(134);
  });
  SignIn();
  EnterLanternLane(*this);
  Wait("BattleCast/pip");
  ASSERT_TRUE(GameView::gv);
  EXPECT_TRUE(GameView::gv->blockMessages.contains("EnterStage"));
  RunFor(2);
  EXPECT_TRUE(GameView::gv->monsterMap.empty());
  // The shade takes more than half the light off the field while the story talks.
  const Vec2 field = {250, 150};
  const Pixel shaded = PixelAt(field);
  Stories().eventScenePanel->blockerObj->SetActive(false);
  const Pixel lit = PixelAt(field);
  Stories().eventScenePanel->blockerObj->SetActive(true);
  EXPECT_LT(shaded.r + shaded.g + shaded.b, (lit.r + lit.g + lit.b) / 2);

  // The battle scrolls under the story, whose lines stay where they are, and all comes back.
  EventScenePanel& panel = *Stories().eventScenePanel;
  Node& camera = GameView::gv->uiCamera->node();
  const float cameraY = camera.LocalPosition().y;
  const Vec3 box = panel.talkBox->node().Position();
  panel.MoveBattleCamera_(120, 0);
  EXPECT_EQ(camera.LocalPosition().y, cameraY + 120);
  EXPECT_LT(glm::distance(panel.talkBox->node().Position(), box), 1e-4f);
  panel.InitBattleCameraPos();
  EXPECT_EQ(camera.LocalPosition().y, cameraY);
  EXPECT_EQ(panel.node().LocalPosition().y, 0);
  Run("MoveBattleCamera", "-80", "", 0.5f);
  RunFor(0.7f);
  EXPECT_FLOAT_EQ(camera.LocalPosition().y, cameraY - 80);
  panel.InitBattleCameraPos();
  ReadToTheEnd();
  WaitUntil([] { return !GameView::gv->monsterMap.empty(); }, "the first stage to come in");
  EXPECT_TRUE(GameView::gv->blockMessages.empty());
  EXPECT_EQ(Clock::TimeScale(), GameManager::GameSpeed());
  // Seen once, the story has done its quest's work, and the lane plays it no more.
  EXPECT_EQ(Hub().GetQuestState(134), EQuestState::Cleared);
  EXPECT_EQ(Hub().GetBattleEventScene(0), -1);
}

// Whatever the hub shows, such as the reward popup of a story, stands in front of the story and
// its figures: the story's cameras draw before the hub's.
TEST_F(StoryTest, TheHubDrawsOverTheStory) {
  const std::vector<Ref<Camera>> cameras = Camera::All();
  const auto place = [&](std::string_view layer) {
    return std::ranges::find(cameras, Camera::Seeing(LayerByName(layer))) - cameras.begin();
  };
  EXPECT_LT(place("Story"), place("Overlay"));
  EXPECT_LT(place("temp2"), place("Overlay"));
  EXPECT_LT(place("UI"), place("Story"));
}

// The panel's own words: the chapter card, the tone, free balloons and the fast-forward offer, each
// read from its row as the scripts write it.
TEST_F(StoryTest, TitlesTonesAndFreeBalloonsReadTheirRowsAsWritten) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  Run("ShowTitle", "0", "STORY_NAME_PIP", 3);
  Wait("ChapterCard/Title");
  EXPECT_EQ(TextOf("ChapterCard/Chapter"), "Prologue");
  EXPECT_EQ(TextOf("ChapterCard/Title"), "Pip");
  Run("ShowTitle", "3", "STORY_NAME_PIP", 3);
  EXPECT_EQ(TextOf("ChapterCard/Chapter"), "Chapter 3");
  RunFor(3.5f);
  EXPECT_FALSE(IsVisible("ChapterCard"));

  for (const auto& [ratio, expected] : {std::pair{"None", 1.0f}, {"abc", 0.0f}, {"0.4", 0.4f}}) {
    Run("ChangeTone", "sepia", ratio, 0);
    EXPECT_FLOAT_EQ(panel.changeToneEff->ratio, expected) << ratio;
  }
  Run("ChangeTone", "none", "", 0);
  EXPECT_FLOAT_EQ(panel.changeToneEff->ratio, 0);

  Run("Shout", "0,100", "STORY_NAME_PIP", 2);
  Run("Shout", "0,-100,1.5", "STORY_NAME_PIP", 2);
  const std::vector<Ref<Node>> shouts = panel.instanceObjRoot->Children();
  ASSERT_EQ(shouts.size(), 2U);
  EXPECT_EQ(shouts[0]->LocalScale().x, 1);
  EXPECT_EQ(shouts[1]->LocalScale().x, 1.5f);
  RunFor(2.5f);
  EXPECT_TRUE(panel.instanceObjRoot->Children().empty());

  Run("SetFastable", "no");
  EXPECT_FALSE(IsVisible("EventScenePanel/FastForward"));
  Run("SetFastable", "  TRUE ");
  EXPECT_TRUE(IsVisible("EventScenePanel/FastForward"));
}

// A balloon with no time holds the script until it has been read or tapped away, and then lets it
// go; one with a time closes after it and leaves the script as it was.
TEST_F(StoryTest, AFreeBalloonWithNoTimeHoldsTheScriptUntilItCloses) {
  Stories().Play(true, 30);
  Wait("Select3/Button");
  EventScene& stage = *Stories().eventScenePanel->mainScene;
  const Ref<Node> balloons = Stories().eventScenePanel->instanceObjRoot;
  stage.Resume();
  Run("Talk2", "0,200,L", "STORY_NAME_PIP", 2);
  EXPECT_FALSE(stage.IsPaused());
  WaitUntil([&] { return balloons->ChildCount() == 0; }, "the timed balloon to close");
  EXPECT_FALSE(stage.IsPaused());

  Run("Talk2", "0,-200", "STORY_NAME_PIP", 0);
  EXPECT_TRUE(stage.IsPaused());
  EXPECT_EQ(balloons->ChildCount(), 1);
  WaitUntil([&] { return balloons->ChildCount() == 0; }, "the balloon to be read");
  Step();
  EXPECT_FALSE(stage.IsPaused());
}

// A guided wait lifts the button to press above the shade, ends with its click, and puts it back;
// a list that never comes does not hold the script for good.
TEST_F(StoryTest, AGuidedWaitLiftsTheButtonEndsWithItsClickAndPutsItBack) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  const Ref<Node> options = Find("Options");
  const Ref<Node> home = options->Parent();
  Run("WaitEvent2", "OnButtonClick", "Options, Nowhere");
  Step(2);
  EXPECT_EQ(panel.waitEvents.count("OnButtonClick"), 1U);
  EXPECT_NE(options->Parent(), home);
  Tap("Options");
  WaitUntil([&] { return panel.waitEvents.empty(); }, "the click");
  Step(2);
  EXPECT_EQ(options->Parent(), home);
  // Nothing to click: the wait gives its own event up at once.
  Run("WaitEvent2", "OnButtonClick", "Nowhere");
  EXPECT_TRUE(panel.waitEvents.empty());

  const ExpectedErrors missing("ScrollViewPos found no list in Nowhere");
  EventScene& stage = *panel.mainScene;
  stage.Resume();
  Run("ScrollViewPos", "Top", "Nowhere");
  EXPECT_TRUE(stage.IsPaused());
  RunFor(6);
  EXPECT_FALSE(stage.IsPaused());
}

// A story takes the player into a local battle of a dungeon and back, with no server call, and
// a revival leaves no fall behind it in the awaited events.
TEST_F(StoryTest, AStoryPlaysALocalBattleAndComesBackToTheMenu) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  Run("SetCardDeck", "2, 0 ,1");
  EXPECT_EQ(panel.overrideCardDeck, (std::vector<int>{2, 0, 1}));
  Run("BattleLoading", "show");
  RunFor(1);
  Run("BattleStart", "0");
  WaitUntil([] { return GameView::gv && GameView::gv->eventSceneBattle; }, "the story battle");
  Run("BattleLoading", "close");
  panel.waitEvents.insert("CompleteBattleLoad");
  WaitUntil([&] { return panel.waitEvents.empty(); }, "the battle to be loaded");
  EXPECT_TRUE(Stories().IsPlaying());

  Run("Resurrection", "EndDungeon", "STORY_NAME_PIP,141,STORY_NAME_PIP");
  EXPECT_EQ(panel.waitEvents, (std::set<std::string, std::less<>>{"EndDungeon", "UserDie"}));
  Stories().OnEvent("EndDungeon");
  Step(2);
  EXPECT_TRUE(panel.waitEvents.empty());

  Run("GoMainMenu", "");
  WaitUntil([] { return MainMenuController::obj && !GameView::gv; }, "the menu");
}

// Music that the panel does not hold changes nothing; the tune that plays is not started again,
// but the story still takes the music over.
TEST_F(StoryTest, TheStoryTakesTheMusicOnlyWithATuneItHolds) {
  const ExpectedErrors missing("Can not found music file - Nowhere");
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  Run("ChangeMusic", "Nowhere");
  EXPECT_FALSE(Stories().IsSoundControl());
  Run("ChangeMusic", "Menu", "", 0);
  EXPECT_TRUE(Stories().IsSoundControl());
  EXPECT_EQ(SoundManager::Instance()->BGMPlayer->clip->Name(), "Menu");
}

// A skip runs to the check point, which ends it there and keeps the place for a restart.
TEST_F(StoryTest, ACheckPointEndsASkipAndIsKeptForTheNextStart) {
  Preferences::DeleteKey("SkipState");
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScene& stage = *Stories().eventScenePanel->mainScene;
  Run("LoadSkipState", "");
  EXPECT_TRUE(stage.skip);
  EXPECT_TRUE(EventSceneController::GetSkipIntro(30));
  stage.Pause();
  Stories().eventScenePanel->sharedFunc->PlayAction(
      EventSceneData().Apply("CheckPoint", "", "", 12, 0));
  EXPECT_FALSE(stage.skip);
  EXPECT_EQ(stage.elapsed, 12);
  EXPECT_EQ(Preferences::GetInt("SkipIntro"), 0);
  EXPECT_TRUE(EventSceneController::GetSkipIntro(30));
  EXPECT_FALSE(EventSceneController::GetSkipIntro(29));
  Run("SaveSkipState", "");
  EXPECT_FALSE(EventSceneController::GetSkipState());
}

// A scroll through several stages: the former stage goes first, the middle ones loop their scripts
// as they pass, and the last becomes the main stage; all but it are gone a while after.
TEST_F(StoryTest, AScrollPassesEveryStageAndLeavesTheLastPlaying) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  const Ref<EventScene> former = panel.mainScene;
  Run("ScrollScenes", "5, 6", "", 2);
  ASSERT_EQ(panel.createdScenes.size(), 2U);
  EXPECT_EQ(panel.createdScenes[0], former);
  EXPECT_EQ(former->node().Name(), "Scene0");
  const Ref<EventScene> passing = panel.createdScenes[1];
  EXPECT_EQ(passing->node().Name(), "Scene1");
  EXPECT_EQ(passing->actionList.front().GroupID, 5);
  const Ref<EventScene> main = panel.mainScene;
  EXPECT_EQ(main->node().Name(), "MainScene");
  EXPECT_EQ(main->actionList.front().GroupID, 6);
  const float height = main->frame->Height() + 2;
  EXPECT_FLOAT_EQ(passing->node().LocalPosition().y, -height);
  EXPECT_FLOAT_EQ(main->node().LocalPosition().y, -2 * height);
  // The drag of a player moves the stages at once, never back past the start, and may reach the
  // end early.
  Step(3);
  panel.OnDrag(-500);
  Step();
  EXPECT_FLOAT_EQ(panel.sceneRoot->LocalPosition().y, 0);
  panel.OnDrag(3 * height);
  Step();
  EXPECT_FLOAT_EQ(panel.sceneRoot->LocalPosition().y, 2 * height);
  panel.OnEndDrag();
  Step(2);
  EXPECT_FALSE(main->IsPaused());
  WaitUntil([&] { return panel.createdScenes.empty(); }, "the passed stages to go");
  EXPECT_FALSE(former);
  EXPECT_FALSE(passing);
  EXPECT_TRUE(main);
  ReadToTheEnd();
  ExpectHandedBack();
}

TEST_F(StoryTest, ASkippedScrollPlaysTheLastStageAtOnce) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  panel.mainScene->skip = true;
  Run("ScrollScenes", "5,5,6", "", 10);
  EXPECT_EQ(panel.createdScenes.size(), 3U);
  EXPECT_TRUE(panel.mainScene->skip);
  RunFor(1);
  EXPECT_EQ(panel.sceneRoot->LocalPosition().y, 0);
  RunFor(3.5f);
  EXPECT_TRUE(panel.createdScenes.empty());
}

// The finger that shows a drag starts on one object and heads for another; it is put away when a
// guided wait ends, and a name that answers nothing is reported.
TEST_F(StoryTest, AFingerShowsTheDragUntilTheGuidedWaitEnds) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  Run("DragGuide", "Options", "Masteries, 0, 10");
  ASSERT_TRUE(panel.createdFingerGuide);
  const FingerGuide& finger = *panel.createdFingerGuide;
  EXPECT_EQ(finger.node().Parent(), Find("Options"));
  EXPECT_EQ(finger.target, Find("Masteries"));
  EXPECT_EQ(finger.targetPosAdd, Vec3(0, 10, 0));
  EXPECT_TRUE(finger.IsActive());
  Run("WaitEvent2", "Pointed", "None");
  Stories().OnEvent("Pointed");
  Step(2);
  EXPECT_FALSE(finger.IsActive());
  {
    const ExpectedErrors missing("Can not found object - Nowhere");
    Run("DragGuide", "Nowhere", "Masteries");
    Run("DragGuide", "Options", "Nowhere,1,2");
  }
  EXPECT_FALSE(finger.IsActive());
}

// The deck on the table shows the intro card, the adventure gives way, the cards travel between
// the deck and the card list, and the end of the story gives the table back as it was.
TEST_F(StoryTest, TheCardTableScenesAreGivenBackWithTheMenu) {
  Stories().Play(true, 30);
  Wait("TalkBox/Frame");
  EventScenePanel& panel = *Stories().eventScenePanel;
  const Ref<MainCardTable> table = MainCardTable::obj;
  ASSERT_TRUE(table);
  const Ref<Node> adventure = Find("DungeonMenu");
  const bool adventureShown = adventure->IsActive();
  Run("ShowCardTable", "");
  const int cards = table->deckRoot->ChildCount();
  EXPECT_EQ(cards, 27);
  EXPECT_EQ(static_cast<int>(panel.createdCardObj.size()), cards);
  for (const Ref<MeshRenderer>& face : panel.hideCardRenderer) {
    EXPECT_FALSE(face->IsEnabled());
  }
  EXPECT_FALSE(adventure->IsActive());
  Run("CardShuffle1", "");
  WaitUntil([&] { return table->cardListRoot->ChildCount() == cards; }, "the cards in the list");
  Run("CardShuffle2", "");
  RunFor(4);
  const std::vector<Ref<MeshRenderer>> faces = panel.hideCardRenderer;
  const std::vector<Ref<Node>> copies = panel.createdCardObj;
  ReadToTheEnd();
  for (const Ref<MeshRenderer>& face : faces) {
    EXPECT_TRUE(face->IsEnabled());
  }
  Step(2);
  EXPECT_TRUE(std::ranges::none_of(copies, [](const Ref<Node>& copy) { return bool(copy); }));
  EXPECT_EQ(table->deckRoot->LocalAngles(), Vec3(0));
  EXPECT_EQ(adventure->IsActive(), adventureShown);
  ExpectHandedBack();
}

// With the town closed the story is held only for the moment the town would take to close; a
// scene played in the town holds the story until the town has played it at its place.
TEST_F(StoryTest, TheTownCommandsNeverHoldTheStoryForGood) {
  Stories().Play(true, 30);
  Wait("Select3/Button");
  EventScene& stage = *Stories().eventScenePanel->mainScene;
  stage.Resume();
  Run("CloseKingdomPanel", "");
  EXPECT_TRUE(stage.IsPaused());
  RunFor(0.4f);
  EXPECT_TRUE(stage.IsPaused());
  RunFor(0.2f);
  EXPECT_FALSE(stage.IsPaused());
  // Scripts play in the town while it is open, as the town's own lessons do.
  const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu();
  ASSERT_TRUE(town);
  town->OnOpen();
  RunFor(0.8f);
  Run("PlaySceneInKingdom", "92", "0");
  EXPECT_TRUE(stage.IsPaused());
  ASSERT_TRUE(town->IsFocused());
  EXPECT_EQ(town->mainScene->KingdomID(), 0);
  RunFor(0.5f);
  EXPECT_TRUE(stage.IsPaused());
  // The town leaves its focus, as it does at the end of its scene.
  town->UnselectScene();
  ASSERT_FALSE(town->IsFocused());
  Step(2);
  EXPECT_FALSE(stage.IsPaused());
  // The open town is closed, and the story waits for it.
  Run("CloseKingdomPanel", "");
  RunFor(0.6f);
  EXPECT_TRUE(stage.IsPaused());
  RunFor(0.8f);
  EXPECT_FALSE(stage.IsPaused());
  EXPECT_FALSE(town->IsOpen());
}

}  // namespace
}  // namespace orvalen
