/*
 * Tests the building blocks of the interface: panels that open and close, the popup stack with its
 * shades and back key, input locks, and gates that hide or disable content. A test usually stages
 * a small scene from XML, fetches parts by name and works them directly or by touch. Time moves on
 * only through the driver, so many checks are placed just before and just after the moment when a
 * timer or an animation ends.
 */
#include "app/hub/game_manager.h"
#include "app/ui/back_btn.h"
#include "app/ui/base_menu_ui.h"
#include "app/ui/black_blocker.h"
#include "app/ui/content_blocker.h"
#include "app/ui/finger_guide.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "app/ui/slide_panel.h"
#include "app/ui/small_behaviours.h"
#include "app/ui/unlock_gates.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/text/localization_loader.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/scene/scenes.h"
#include "platform/ui/typewriter.h"
#include "platform/ui/widget.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using State = OpenClose::OpenCloseState;

// Stands in for a component that has a say in closing a panel. Its two routines are registered on
// the panel's OpenClose, which runs them before it lets the panel go.
struct Owner : Behaviour {
  // Takes one second in two waits, so the panel has to resume the routine more than once before it
  // may close.
  Routine Linger() {
    co_await Seconds(0.5);
    co_await Seconds(0.5);
  }
  // Ends without waiting. The co_return is what makes this function a coroutine, as nothing else
  // in its body does.
  Routine Veto() {
    if (refuses) {
      Get<OpenClose>()->RejectClose();
    }
    co_return;
  }

  // Read when the routine runs and not when it is registered, so a test can change its mind
  // between two closes.
  bool refuses = false;
};

class PanelsTest : public GameTest {
 protected:
  // Starts without a scene of its own, loads the texts, and only then builds the staged nodes, so
  // that titles can be looked up by key. The single step lets the new nodes start before the test
  // touches them.
  void Stage(std::string_view xml) {
    Launch("");
    LocalizationLoader::InitLocalization();
    root = LoadSceneText(fmt::format("<Node use='UiScreen'>{}</Node>", xml));
    Step();
  }
  // The name must exist in the staged scene, since the result is used unchecked. Tests that expect
  // a node to be missing ask FindDescendant themselves.
  template <class T>
  Ref<T> Part(std::string_view name) const {
    return root->FindDescendant(name)->Get<T>();
  }

  // Turns false when the staged scene is destroyed, which the scene popup test relies on. The
  // gates test puts a second scene here.
  Ref<Node> root;
};

TEST_F(PanelsTest, ACloseWaitsForItsRoutinesAndCanBeVetoedOrReversed) {
  Stage("<OpenClose name='Sheet' active='false'/>");
  const Ref<OpenClose> sheet = Part<OpenClose>("Sheet");
  const Ref<Owner> owner = sheet->node().Add<Owner>();
  int closes = 0;
  const Subscription counting = sheet->onDidClose.Listen([&] { ++closes; });
  // With no routine registered, closing takes effect at once. This is the first of the two closes
  // counted at the end.
  sheet->Open();
  sheet->Close();
  EXPECT_FALSE(sheet->IsActive());

  sheet->RegisterCloseRoutine(owner.Get(), &Owner::Veto);
  sheet->RegisterCloseRoutine(owner.Get(), &Owner::Linger);
  sheet->Open();
  owner->refuses = true;
  sheet->Close();
  RunFor(2);
  EXPECT_EQ(sheet->state, State::ClosingRejected);

  owner->refuses = false;
  sheet->Close();
  // At 0.9 seconds the one second routine is still waiting, so opening now reverses the close. Two
  // more seconds show that the abandoned close does not finish later.
  RunFor(0.9f);
  sheet->Open();
  RunFor(2);
  EXPECT_EQ(sheet->state, State::Opened);

  sheet->Close();
  RunFor(0.9f);
  EXPECT_TRUE(sheet->IsActive());
  // The panel is still there at 0.9 seconds and closed at 1.1, on either side of the routine's one
  // second. The refused and the reversed close were not counted, which leaves two.
  RunFor(0.2f);
  EXPECT_TRUE(sheet->IsClosed());
  EXPECT_EQ(closes, 2);
}

TEST_F(PanelsTest, TheBackKeyWalksDownTheStackToTheQuitQuestion) {
  Stage(R"(<Node name="A" use="Window" active="false"><PopupController title="YES"/></Node>
           <Node name="B" use="Window" active="false"><PopupController title="NO"/></Node>
           <Node name="C" use="Popup" active="false"><PopupController hideBehind="false"/></Node>)");
  // Opening B hides A, but C has hideBehind off and leaves B in view. A is therefore already
  // hidden when it is hidden again below.
  for (const char* name : {"A", "B", "C"}) {
    Part<PopupController>(name)->Open();
  }
  // Hidden twice, it must still find its way back.
  Part<PopupController>("A")->Hide();
  EXPECT_FALSE(IsVisible("A"));
  EXPECT_TRUE(IsVisible("B"));

  // The first press closes C, so the bar shows B's title. Its own back button then closes B, which
  // brings A and its title back.
  Back();
  RunFor(0.5f);
  EXPECT_EQ(TextOf("BackSlide"), "No");
  Tap("BackSlide/Back");
  RunFor(0.5f);
  EXPECT_TRUE(IsVisible("A"));
  EXPECT_EQ(TextOf("BackSlide"), "Yes");

  Part<PopupController>("A")->Close();
  WaitUntilGone("BackSlide");
  // With the stack empty, the key raises the quit question. A second press dismisses the question
  // without quitting, and only the answer Yes ends the game.
  Back();
  Wait("PopupBox2");
  Back();
  EXPECT_FALSE(IsVisible("PopupBox2"));
  EXPECT_FALSE(World::Current().QuitRequested());
  Back();
  Tap("PopupBox2/Yes");
  EXPECT_TRUE(World::Current().QuitRequested());
}

// Beneath a popup's shade the loops keep still; on the popup, and on one over it, they move on.
TEST_F(PanelsTest, APopupsShadeHoldsStillTheLoopsBeneathItWhileItShows) {
  Stage(R"(<Node name="Candle"><PositionTweener to="60 0" repeat="Loop"/></Node>
           <Node name="A" use="Popup" active="false"><PopupController hideBehind="false"/>
             <Node name="RaysA"><PositionTweener to="60 0" repeat="Loop"/></Node></Node>
           <Node name="B" use="Popup" active="false"><PopupController/>
             <Node name="RaysB"><PositionTweener to="60 0" repeat="Loop"/></Node></Node>)");
  const auto x = [&](std::string_view name) {
    return root->FindDescendant(name)->LocalPosition().x;
  };
  // A loop counts as moving if its position differs at all after a quarter of a second. The
  // positions are compared exactly, as a held loop does not shift even slightly.
  const auto moves = [&](std::string_view name) {
    const float before = x(name);
    RunFor(0.25f);
    return x(name) != before;
  };
  EXPECT_TRUE(moves("Candle"));
  Part<PopupController>("A")->Open();
  Step();
  EXPECT_FALSE(moves("Candle"));
  EXPECT_TRUE(moves("RaysA"));

  // B opens over A, so the loop on A, which ran a moment ago, now lies beneath a shade as well.
  Part<PopupController>("B")->Open();
  Step();
  EXPECT_TRUE(moves("RaysB"));
  EXPECT_FALSE(moves("RaysA"));
  EXPECT_FALSE(moves("Candle"));

  // A hidden popup's shade no longer holds anything.
  Part<PopupController>("B")->Hide();
  RunFor(0.2f);
  EXPECT_TRUE(moves("RaysA"));
  // B is closed although it is only hidden, so neither popup is left open. The second that follows
  // gives the shades time to go before the candle is expected to move.
  Part<PopupController>("A")->Close();
  Part<PopupController>("B")->Close();
  RunFor(1);
  EXPECT_TRUE(moves("Candle"));
}

// A story's shade stands beside its stage: what shows through the shade keeps still, the stage
// moves on, and the shade kept all but clear to catch touches holds nothing.
TEST_F(PanelsTest, AShadeHoldsStillWhatShowsThroughItButNotWhatItShadesTheScreenFor) {
  // The shade names the story as its cover. Cast belongs to the story and keeps moving, while
  // Candle lies outside it and is held.
  Stage(R"(<Node name="Candle"><PositionTweener to="60 0" repeat="Loop"/></Node>
           <Widget id="story" name="Story">
             <Widget name="Blocker">
               <Image name="Shade" sprite="white" size="6000" color="shade 0.72"><ShadeHold cover="#story"/></Image>
             </Widget>
             <Node name="Cast"><PositionTweener to="60 0" repeat="Loop"/></Node>
           </Widget>)");
  const auto moves = [&](std::string_view name) {
    const float before = root->FindDescendant(name)->LocalPosition().x;
    RunFor(0.25f);
    return root->FindDescendant(name)->LocalPosition().x != before;
  };
  EXPECT_FALSE(moves("Candle"));
  EXPECT_TRUE(moves("Cast"));
  // The alpha is lowered on the parent widget and not on the image that carries the hold. The
  // shade stays active, so it is how faint it looks that frees the candle.
  Part<Widget>("Blocker")->SetAlpha(0.01f);
  RunFor(0.2f);
  EXPECT_TRUE(moves("Candle"));
}

TEST_F(PanelsTest, WaitBoxesBlockPressesAndTheBackKeyUntilEveryLockIsReleased) {
  Stage("<Node name='Play' use='PrimaryButton'/>");
  // The two kinds of lock are counted. The packet is sent and answered, but the invisible block is
  // set twice and lifted once, so one lock remains and still stops taps and the back key.
  RadioStation::SyncPacketSended();
  RadioStation::InvisibleBlockOn();
  RadioStation::InvisibleBlockOn();
  RadioStation::SyncPacketReceived();
  RadioStation::InvisibleBlockOff();
  Back();
  EXPECT_TRUE(Hub().WaitBoxShowing());
  EXPECT_FALSE(CanTap("Play") || IsVisible("PopupBox2"));

  int releases = 0;
  const Subscription counting = RadioStation::OnInvisibleBlockRelease.Listen([&] { ++releases; });
  // The finger goes down on the button while it is blocked and comes up after the last lock has
  // gone. The release is announced once, and the button works normally from then on.
  PressAt({0, 0});
  RadioStation::InvisibleBlockOff();
  Release();
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(CanTap("Play"));
  Back();
  Wait("PopupBox2");
}

TEST_F(PanelsTest, ASlidePanelFollowsADragAndSlidesShutOnTheBackKey) {
  Stage(R"(<Node name="Below" use="Window" active="false"><PopupController/></Node>
           <SlidePanel name="Drawer" slide="#sheet" panel="#sheet" pop="#sheet" openPos="0" slideTime="1" bgm="Music/Battle">
             <Node id="sheet" use="Window" at="600 0"><PopupController/></Node>
           </SlidePanel>)");
  const Ref<SlidePanel> drawer = Part<SlidePanel>("Drawer");
  const Ref<AudioSource> music = SoundManager::Instance()->BGMPlayer;
  // The menu music starts first, so that there is a track to return to when the drawer shuts.
  SoundManager::Instance()->PlayMusic(AudioClip::Load("Music/Menu"));
  Part<PopupController>("Below")->Open();
  // The sheet rests at 600 and opens to 0. A drag of -900 would take it to -300 but stops at 0,
  // and 300 back leaves it halfway, so half of the one second slide remains.
  drawer->Drag(-900);
  EXPECT_EQ(drawer->slide->LocalPosition().x, 0);
  drawer->Drag(300);
  EXPECT_FLOAT_EQ(drawer->GetTweenTime(true), 0.5f);

  EXPECT_TRUE(drawer->Show(true, false));
  // A second request to show a drawer that is already opening changes nothing and says so by
  // returning false.
  EXPECT_FALSE(drawer->Show(true, false));
  RunFor(0.6f);
  EXPECT_EQ(drawer->slide->LocalPosition().x, 0);
  EXPECT_EQ(music->clip->Name(), "Battle");
  EXPECT_FALSE(IsVisible("Below"));

  Back();
  // The way back is the full 600 units and takes the whole second, so 1.1 seconds are enough for
  // it to end.
  RunFor(1.1f);
  EXPECT_FALSE(drawer->IsOpen() || drawer->panel->IsActive());
  EXPECT_EQ(music->clip->Name(), "Menu");
  EXPECT_TRUE(IsVisible("Below"));
}

TEST_F(PanelsTest, AMenuAnimatesOutBeforeItCloses) {
  Stage(R"(<Widget name="Menu"><OpenClose/><BaseMenuUI openClose="." mainObj="."/>
             <PositionTweener from="0 -900" to="0 0" duration="0.3"/></Widget>)");
  const Ref<OpenClose> menu = Part<OpenClose>("Menu");
  EXPECT_FALSE(menu->IsActive());
  menu->Open();
  RunFor(0.4f);
  EXPECT_EQ(menu->node().LocalPosition().y, 0);
  menu->Close();
  // The 0.3 second animation has run backwards by now, yet the menu is still active. It goes only
  // during the next 0.2 seconds, so the player sees the whole movement.
  RunFor(0.4f);
  EXPECT_EQ(menu->node().LocalPosition().y, -900);
  EXPECT_TRUE(menu->IsActive());
  RunFor(0.2f);
  EXPECT_FALSE(menu->IsActive());
}

TEST_F(PanelsTest, AScenePopupTakesItsSceneWithIt) {
  Stage("<ScenePopupController/>");
  Back();
  // The scene is gone one step after the key. The popup must also have left the manager's list, or
  // the back key would go on finding it there.
  Step();
  EXPECT_FALSE(root);
  EXPECT_TRUE(PopupManager::Instance()->popups.empty());
}

TEST_F(PanelsTest, AnEarlierTimerDoesNotHideWhatWasShownAgain) {
  Stage(R"(<Widget name="Cover"><BlackBlocker afterDeactivate="true"/></Widget>
           <Closer name="Note" autoClose="true"/>)");
  const Ref<BlackBlocker> cover = Part<BlackBlocker>("Cover");
  const Ref<Closer> note = Part<Closer>("Note");
  cover->Off();
  RunFor(0.3f);
  EXPECT_FALSE(cover->IsOn());
  // Both parts are shown again while their earlier timers are still pending. After 0.9 seconds
  // those timers would have hidden them, had they not been dropped.
  cover->On();
  note->Close();
  note->Open();
  RunFor(0.9f);
  EXPECT_TRUE(cover->IsActive() && cover->IsOn() && note->IsActive());
  cover->Off();
  // The note closes by itself between 0.9 and 1.4 seconds after it was opened again, so this one
  // wait covers it and the cover.
  RunFor(0.5f);
  EXPECT_FALSE(cover->IsActive() || note->IsActive());
}

TEST_F(PanelsTest, BlockedContentIsDisabledOrHidden) {
  Stage(R"(<Node name="Arena" use="PrimaryButton"><ContentBlocker UITag="Arena" target="."/></Node>
           <Image name="Raid" sprite="star" at="0 200"><ContentBlocker UITag="Raid" target="."/></Image>)");
  int updates = 0;
  const Subscription counting = RadioStation::OnBlockedContentsUpdated.Listen([&] { ++updates; });
  // The second list has the same tags in another order and does not count as a change, so only one
  // update is announced. A blocked button stays visible but takes no tap.
  ContentBlocker::Apply({"Arena", "Shop"});
  ContentBlocker::Apply({"Shop", "Arena"});
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(IsVisible("Arena") && !CanTap("Arena") && IsVisible("Raid"));
  // This tag also blocks parts that are not named. The raid is a plain image with nothing to
  // disable, so it is hidden instead, and the empty list afterwards lifts everything.
  ContentBlocker::Apply({"AllContents"});
  EXPECT_FALSE(IsVisible("Raid"));
  ContentBlocker::Apply({});
  EXPECT_TRUE(CanTap("Arena") && IsVisible("Raid"));
}

TEST_F(PanelsTest, TheFingerTravelsToItsTarget) {
  Stage("<Node name='Goal' at='200 300'/><Node use='FingerGuide'/>");
  const Ref<FingerGuide> guide = Part<FingerGuide>("FingerGuide");
  guide->StartDragGuide(root->Find("Goal"), {0, 0, 0}, "None");
  WaitUntil([&] { return guide->progress == 1; });
  // One more step lets the finger take the position that belongs to the finished progress.
  Step();
  EXPECT_LT(glm::distance(guide->finger->Position(), root->Find("Goal")->Position()), 1e-4);
}

TEST_F(PanelsTest, ASwipeThatStartsOnASpinnersCardTurnsItsMenu) {
  Stage(R"(<Widget name="Menu"><OpenClose/>
             <SpinMenuUI openClose="." mainObj="." childrenToOff="#guide" swipeChecker="#swipes" spinner="#spinner" exceptMessagePassRoot="#exempt"/>
             <Widget id="swipes" name="Swipes" size="50" at="0 -400"><SwipeChecker/></Widget>
             <Node id="spinner">
               <Node name="Card" use="PrimaryButton"/>
               <Node id="exempt" name="Exempt" use="PrimaryButton" at="0 200"/>
             </Node>
           </Widget>
           <Image id="guide" name="Guide" sprite="star" at="0 400" active="false"/>)");
  int turns = 0;
  // The swipe area is small and lies far below the cards, so a drag on a card can turn the menu
  // only if the card passes it on. The exempt card does not, which leaves one turn out of two
  // drags.
  const Ref<SwipeChecker> swipes = Part<SwipeChecker>("Swipes");
  swipes->onLeft.Add(swipes, [&turns] { ++turns; });
  Part<OpenClose>("Menu")->Open();
  EXPECT_TRUE(IsVisible("Guide"));
  DragBy("Card", {-250, 0});
  DragBy("Exempt", {-250, 0});
  EXPECT_EQ(turns, 1);
  // The guide is not a child of the menu, so it is childrenToOff that shows and hides it along
  // with the menu.
  Part<OpenClose>("Menu")->Close();
  EXPECT_FALSE(IsVisible("Guide"));
}

TEST_F(PanelsTest, OneJobBehavioursDoTheirJob) {
  Stage(R"(<AutoDeactivate name="Brief" activeTime="1"/>
           <AutoDeactivate name="Doomed" activeTime="1" destruct="true"/>
           <AdminCommandTool name="Tool"/>
           <Node name="Soon" use="PrimaryButton" at="0 -300"><UnderconstructonNoti/></Node>
           <Widget name="Lesson" size="200" touch="true">
             <TutorialBlocker typer="#words"/>
             <Label id="words" name="Words" text="Watch closely"><Typewriter charsPerSecond="5"/></Label>
           </Widget>
           <LoadLevel name="Exit" levelName="Credit" active="false"/>)");
  EXPECT_TRUE(Part<AutoDeactivate>("Brief")->IsActive());
  // While the finger is down the text types at 100 characters a second, and on release it returns
  // to the 5 set in the scene.
  Press("Lesson");
  EXPECT_EQ(Part<Typewriter>("Words")->charsPerSecond, 100);
  Release();
  EXPECT_EQ(Part<Typewriter>("Words")->charsPerSecond, 5);
  Tap("Soon");
  EXPECT_EQ(TextOf("Toast"), ClientUtil::GetLocalStr("UNDER_CONSTRUCTION"));
  RunFor(1);
  EXPECT_FALSE(Part<AutoDeactivate>("Brief")->IsActive());
  EXPECT_FALSE(root->FindDescendant("Doomed") || root->FindDescendant("Tool"));
  // The node is staged inactive because it loads its level as soon as it becomes active, which
  // would have ended the scene before the other checks.
  root->FindDescendant("Exit")->SetActive(true);
  WaitUntil([] { return MainSceneName() == "Credit"; });
}

TEST_F(PanelsTest, GatesFollowThePlayersQuestsLevelAndOffers) {
  Stage("");
  MasterTable& tables = MasterTable::Instance();
  // The tables are loaded before the test's own condition is added, and the scene is built last,
  // so that its gates find the condition when they start.
  tables.LoadPacked();
  OpenCondition condition;
  condition.UITag = "Gate";
  condition.ReqLevel = 5;
  condition.ChapterNumber = -1;
  tables.OpenCondition.Add(condition);
  UserInfo& user = Hub().user;
  user.Level = 4;
  root = LoadSceneText(R"(<Node use="UiScreen">
    <Image id="prize" name="Prize" sprite="star" at="0 300">
      <UnlockByQuest questID="1" state="Finished" targetWidget="." tweens="."/>
      <ScaleTweener from="1" to="2" duration="0.2" enabled="false"/>
    </Image>
    <Node name="Door" use="PrimaryButton"><UnlockByUITag UITag="Gate" lockObj="#lock" button="."/></Node>
    <Image id="lock" name="Lock" sprite="star" at="0 100"/>
    <Node name="Present" use="PrimaryButton" at="0 -200">
      <ContentBlocker UITag="Present" target="." additionalCondition="CheckNewUserPresent"/>
    </Node></Node>)");
  RunFor(0.3f);
  EXPECT_FALSE(IsVisible("Prize") || CanTap("Door") || CanTap("Present"));
  EXPECT_TRUE(IsVisible("Lock"));

  // Level 5 exactly meets the required 5. The player is changed in place through the reference,
  // and the broadcast then tells the gates to look again.
  user.Level = 5;
  user.NewUserPresentDay = 1;
  Hub().SetQuestState(1, EQuestState::Finished);
  RadioStation::UserDataUpdated(user);
  Part<UnlockByUITag>("Door")->Refresh();
  RunFor(0.3f);
  EXPECT_TRUE(IsVisible("Prize") && CanTap("Present") && !IsVisible("Lock"));
  // The tween is switched off in the scene, so a scale of 2 shows that the unlock itself started
  // it. Its 0.2 seconds fit into the 0.3 that have passed.
  EXPECT_EQ(Find("Prize")->LocalScale().x, 2);
}

}  // namespace
}  // namespace orvalen
