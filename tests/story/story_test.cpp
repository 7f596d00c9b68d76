#include "app/hub/game_manager.h"
#include "app/ui/noti_popup_view.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/panel.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_shared_func.h"
#include "story/script/event_scene_talk_box.h"
#include "story/script/talk_balloon.h"
#include "support/expected_errors.h"
#include "support/game_test.h"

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

  // Taps on through balloons and the talk box, taking the first choice that is offered, until
  // the story has handed the screen back.
  void ReadToTheEnd(const std::string& choice = "Select1/Button") {
    for (int step = 0; step < 200 && Stories().IsPlaying(); ++step) {
      if (CanTap("RewardPopup/OK")) {
        Tap("RewardPopup/OK");
      } else if (CanTap(choice)) {
        Tap(choice);
      } else if (CanTap("TalkBox/Frame")) {
        Tap("TalkBox/Frame");
      } else if (CanTap("EventScenePanel/Blocker")) {
        TapNow("EventScenePanel/Blocker");
      }
      RunFor(0.25f);
    }
    ASSERT_FALSE(Stories().IsPlaying());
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
  Tap("SetOut");
  Tap("Story");
  Tap("ChapterBar1");
  Tap("DungeonBar0");
  Tap("FriendViewer0");
  Tap("Entry/Start");
  Wait("BattleCast/pip");
  ASSERT_TRUE(GameView::gv);
  EXPECT_TRUE(GameView::gv->blockMessages.contains("EnterStage"));
  RunFor(2);
  EXPECT_TRUE(GameView::gv->monsterMap.empty());
  ReadToTheEnd();
  WaitUntil([] { return !GameView::gv->monsterMap.empty(); }, "the first stage to come in");
  EXPECT_TRUE(GameView::gv->blockMessages.empty());
  EXPECT_EQ(Clock::TimeScale(), GameManager::GameSpeed());
}

}  // namespace
}  // namespace orvalen
