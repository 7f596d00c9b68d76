#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "journeys/autopilot.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_controller.h"
#include "support/story_reading.h"

namespace orvalen {
namespace {

class StoryJourney : public AutopilotTest {
 protected:
  static EventSceneController& Stories() { return *EventSceneController::Instance(); }

  // However a story ends, the menu is the player's again.
  void ExpectMenuBack() {
    EXPECT_FALSE(Stories().IsPlaying());
    EXPECT_EQ(Clock::TimeScale(), 1);
    Tap("Masteries");
    Wait("MasterSkills");
    Back();
    RunFor(0.6f);
  }

  void EnterLanternLane() {
    orvalen::EnterLanternLane(*this);
    WaitUntil([] { return GameView::gv && GameView::gv->IsActive(); }, "the battle");
  }
};

// The trick is learned with its story over the menus; the battle that it sends the player to
// talks over its first stage once; a how-to story is sped up, has a button lifted over it and is
// skipped; and the game is killed in the middle of one. The menu comes back each time.
TEST_F(StoryJourney, StoriesOverTheMenusAndABattleAlwaysGiveTheGameBack) {
  SignIn();
  const MasterUserSkill first = *MasterTable::Instance().GetUserSkill("SuperSwap", 0);
  server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
    player.user.Level = first.ReqUserLevelToNextLevel;
    player.user.Gold = first.ReqGoldToNextLevel;
  });
  SignIn();
  Tap("Masteries");
  Tap("MasterSkills");
  Tap("SuperSwap/Raise");
  Tap("MasterSkillEnchant/Raise");
  Wait("EventScenePanel/MainScene/Cast/pip");
  ReadStoryToTheEnd(*this);
  EXPECT_EQ(Hub().GetQuestState(134), EQuestState::Accepted);
  GoHome();
  ExpectMenuBack();

  EnterLanternLane();
  Wait("BattleCast/pip");
  EXPECT_TRUE(GameView::gv->blockMessages.contains("EnterStage"));
  ReadStoryToTheEnd(*this);
  WaitUntil([] { return !GameView::gv->monsterMap.empty(); }, "the first stage");
  GoHome();
  ExpectMenuBack();
  // Seen once, the lane's story is done with.
  EnterLanternLane();
  RunFor(1);
  EXPECT_FALSE(Stories().IsPlaying());
  GoHome();

  Tap("Masteries");
  Tap("MasterSkills");
  Tap("MasterSkill/HowToUseTrick");
  Tap("PopupBox2/Yes");
  Wait("EventScenePanel/FastForward");
  Press("EventScenePanel/FastForward");
  RunFor(0.3f);
  EXPECT_EQ(Clock::TimeScale(), EventScenePanel::FAST_TIME_SCALE);
  Release();
  EventScenePanel& panel = *Stories().eventScenePanel;
  const Ref<Node> skills = Find("MasterSkills");
  const Ref<Node> home = skills->Parent();
  const int place = skills->SiblingIndex();
  panel.Highlight(skills, panel.effects.front(), true);
  Back();
  Tap("PopupBox2/Yes");
  WaitUntil([] { return !Stories().IsPlaying(); }, "the skipped story to end");
  EXPECT_EQ(skills->Parent(), home);
  EXPECT_EQ(skills->SiblingIndex(), place);
  GoHome();
  ExpectMenuBack();

  // A skipped intro stays skipped, as the raid's and the town's stories undo.
  EventSceneController::SetSkipIntro(false);
  Stories().Play(true, 30);
  Wait("EventScenePanel/FastForward");
  Press("EventScenePanel/FastForward");
  RunFor(0.2f);
  Quit();
  SignIn();
  ExpectMenuBack();
}

}  // namespace
}  // namespace orvalen
