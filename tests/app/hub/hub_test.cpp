/*
 * Plays the hub through a running game and checks its popups, battle starts, loading page, quests,
 * saved data, events, raids and reminders. The tests change the user record and the tables on the
 * client, call the hub, then move the game on by steps, taps and waits, and read the result from
 * the screen or from the hub's own state. Replies take time, so a check made right after a call
 * sees what the client did by itself, and one made after a wait can see the server's answer.
 */
#include "app/hub/accepted_quest.h"
#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/ui/event_label_controller.h"
#include "app/ui/noti_popup_view.h"
#include "data/battle/card_combination_info.h"
#include "data/player/friend_user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "platform/core/sqlite.h"
#include "platform/scene/scenes.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_element.h"
#include "support/expected_errors.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class HubTest : public GameTest {
 protected:
  HubTest() { SignIn(); }

  static MasterTable& tables() { return MasterTable::Instance(); }
  static UserInfo& user() { return Hub().user; }

  // Looks for the first 20 bytes of the local text, so a message still matches when something
  // further on is filled in; a shorter text is looked for whole.
  void WaitForText(std::string_view key) {
    WaitUntil([&] { return ShowsText(ClientUtil::GetLocalStr(key).substr(0, 20)); }, key);
  }
};

TEST_F(HubTest, TicketsAreShownOneAtATimeInOrder) {
  std::string answers;
  // An unknown view and an empty message must leave no trace: the box seen below is the one that
  // says first.
  Hub().ReservePopup("NoSuchView", "", "dropped");
  Hub().ShowPopUpBox("");
  Hub().QuestToast("Drill", "1/3");
  // News with the same title takes the place of what is waiting, so 2/3 is what appears.
  Hub().QuestToast("Drill", "2/3");
  Hub().ShowPopUpBox("first", {}, [&] { answers += "ok "; });
  Hub().ShowPopUpBox("second", {}, [&] { answers += "wrong "; });
  Hub().ReservePopup(
      "PopupBox2", "", "third", {}, {}, [&] { answers += "wrong"; }, [&] { answers += "no"; });
  Step(3);
  EXPECT_EQ(TextOf("QuestToast"), "Drill\n2/3");
  EXPECT_EQ(TextOf("PopupBox/Text"), "first");
  Tap("PopupBox/OK");
  Step();
  EXPECT_EQ(TextOf("PopupBox/Text"), "second");
  // Back closes a box that has just an OK without running its callback, while in the question
  // below it counts as a no.
  Back();
  Step(2);
  EXPECT_TRUE(IsVisible("QuestToast") && !IsVisible("PopupBox2"));
  // The reserved question comes in once the quest news has left, not together with it.
  Wait("PopupBox2");
  EXPECT_FALSE(IsVisible("QuestToast"));
  Back();
  EXPECT_EQ(answers, "ok no");
}

TEST_F(HubTest, AnAnswerMayAskTheNextQuestionAndAToastLeavesByItself) {
  // The second question opens from within the first one's answer and in the same view, so closing
  // the first must not take the second with it.
  Hub().ShowYesNoPopUpBox("Sure?",
                          [] { Hub().ShowYesNoPopUpBox("Really?", [] { Hub().Toast("Done"); }); });
  Tap("PopupBox2/Yes");
  EXPECT_EQ(TextOf("PopupBox2/Text"), "Really?");
  Tap("PopupBox2/Yes");
  EXPECT_EQ(TextOf("Toast"), "Done");
  RunFor(2);
  EXPECT_FALSE(IsVisible("Toast") || IsVisible("PopupBox2"));
}

// A toast without a height of its own comes in at the top of every window shape, clear of the
// middle of the screen, and under the quest news when that is showing.
TEST_F(HubTest, AToastComesInAtTheTopUnderTheNewsThatIsShowing) {
  // Bounds are taken in the parent's space, so that they can be compared with the parent's height
  // and with each other.
  const auto bounds = [](const Ref<NotiPopupView>& view) {
    const Ref<Node> toasts = view->node().Parent();
    return view->node().Get<UiElement>()->BoundsIn(*toasts);
  };
  for (const auto& [width, height] : {std::pair{640, 1136}, {1080, 2340}, {1280, 720}}) {
    SCOPED_TRACE(fmt::format("{}x{}", width, height));
    Resize(width, height);
    // With the origin in the middle and y upwards, a parent 1136 high has its top at 568, and the
    // toast must then lie between 408 and 568.
    const float top = Hub().toast->node().Parent()->Get<UiElement>()->Height() / 2;
    Hub().Toast("Saved");
    Step();
    const Rect alone = bounds(Hub().toast);
    EXPECT_LE(alone.Max().y, top);
    EXPECT_GT(alone.Min().y, top - 160);

    Hub().QuestToast("Drill", "1/3");
    WaitUntil([] { return Hub().questToast->IsActive(); }, "the quest news");
    Hub().Toast("Saved again");
    Step();
    EXPECT_LE(bounds(Hub().toast).Max().y, bounds(Hub().questToast).Min().y);
    // Both messages have to leave before the next window shape is tried.
    RunFor(3);
  }
}

TEST_F(HubTest, AShortageIsExplainedAndNothingIsDeducted) {
  user().Gold = 10;
  user().LabKey = 0;
  // Having exactly the price is enough: 10 of 10, or 0 of 0. None passes without any stock behind
  // it, while a name that is no currency is refused even for 1.
  EXPECT_TRUE(Hub().OnUsing(10, "Gold") && Hub().OnUsing(0, "LabKey") && Hub().OnUsing(5, "None"));
  EXPECT_FALSE(Hub().OnUsing(1, "Nickname") || Hub().OnUsing(1, "Doubloons"));
  EXPECT_FALSE(Hub().OnUsing(1, "LabKey"));
  WaitForText("SHORTAGE_LABKEY");
  Back();
  EXPECT_FALSE(Hub().OnUsing(11, "Gold"));
  WaitForText("SHORTAGE_GOLD");
  EXPECT_EQ(user().Gold, 10);
}

// A full rune pouch and a full elixir bottle are each asked about, in that order; a no to either
// sends nothing.
TEST_F(HubTest, ADungeonStartAsksAboutFullPouchAndBottleAndARefusalLeavesTheMenu) {
  MasterDungeon dungeon = tables().MasterDungeon[1];
  dungeon.ExpElixir = 1;
  tables().MasterDungeon.Put(dungeon);
  // No room at all makes the pouch full whatever it holds, and the elixir is set to its maximum,
  // so both questions are due.
  user().RuneInvenSize = 0;
  user().ExpElixir = user().MaxExpElixir;
  const int stamina = user().Stamina;

  Hub().BattleStart(1);
  WaitForText("POPUP_RUNE_INVEN_FULL");
  Tap("PopupBox2/Yes");
  WaitForText("FULL_EXP_ELIXIR2");
  Tap("PopupBox2/No");
  RunFor(1);
  // The no to the second question ends the start before the loading page opens, and no stamina is
  // spent.
  EXPECT_FALSE(Hub().battleLoading->IsActive());
  EXPECT_EQ(user().Stamina, stamina);

  Hub().BattleStart(1);
  Tap("PopupBox2/Yes");
  WaitForText("FULL_EXP_ELIXIR2");
  Tap("PopupBox2/Yes");
  // The first dungeon is not cleared yet, so the server refuses the second.
  Tap("PopupBox/OK");
  // The refusal has to close the loading page as well, or the menu beneath it could not be tapped.
  WaitUntil([] { return !Hub().battleLoading->IsActive(); });
  EXPECT_EQ(MainSceneName(), "MainMenu");
  EXPECT_TRUE(CanTap("Options"));
}

TEST_F(HubTest, ASavedBattleThatCannotBeReadIsGivenUp) {
  // The first text is cut short; the second is well-formed JSON whose contents still cannot be
  // restored.
  for (const char* damaged :
       {R"({"PlayStatus":)", R"({"PlayStatus": "Normal:0", "field": [7, 7, 7]})"}) {
    Preferences::SetString("PlayStatus", "Normal:0");
    Preferences::SetString("BattleProgress", damaged);
    Preferences::SetString("BattleOrigin", damaged);
    Hub().ResumeBattle("Normal:0", user().MakeStartState(tables().MasterDungeon[0]).get());
    WaitForText("CAN_NOT_FOUND_BATTLE_PROGRESS");
    EXPECT_FALSE(GameManager::BattleLoadable());
    // This reference turns false when the old menu is destroyed, which tells a fresh load from a
    // menu merely uncovered.
    const Ref<Node> menu = Find("MainMenu");
    Back();
    WaitUntil([&] { return !menu; }, "the menu to be loaded afresh");
  }
}

TEST_F(HubTest, ABattleThatCannotBeSetUpLeadsBackToTheMenu) {
  // The reply below reports success but carries no BattleInfo, so the error logged for it is
  // expected and must not fail the test.
  const ExpectedErrors complaint("has no BattleInfo");
  Hub().StartBattleLoading(0);
  user().PlayStatus = "Normal:0";
  Hub().OnBattleStartComplete(true, {{"ErrNo", "0"}});
  WaitForText("BATTLE_CANNOT_BEGIN");
  Tap("PopupBox/OK");
  Tap("Options");
  EXPECT_EQ(user().PlayStatus, "");
}

TEST_F(HubTest, TheLoadingScreenShowsADungeonsTipTwiceAndStaysItsTime) {
  MasterDungeon dungeon = tables().MasterDungeon[0];
  dungeon.Tip = "YES";
  // The same dungeon is shown three times: its own tip, which reads Yes, comes twice and gives way
  // the third time.
  for (const bool ownTip : {true, true, false}) {
    Hub().ShowBattleLoading(&dungeon);
    EXPECT_EQ(Hub().battleLoading->text->Text() == "Yes", ownTip);
  }
  EXPECT_EQ(TextOf("BattleLoading/Title"), "Lead the Attack");
  // The page outlasts the loading: it is still up after 1.2 seconds, when Back neither closes it
  // nor asks anything, and gone by 2.2.
  Hub().BattleLoadingFinished();
  RunFor(1.2f);
  Back();
  EXPECT_TRUE(IsVisible("BattleLoading") && !IsVisible("PopupBox2"));
  RunFor(1);
  EXPECT_FALSE(Hub().battleLoading->IsActive());
}

TEST_F(HubTest, TheLoadingPageFadesAsOnePictureOfItsStillLayersAndLooksTheSameShown) {
  const Ref<BattleLoading> loading = Hub().battleLoading;
  BattleLoading::BLInfo tip;
  tip.title = "LOADING_TIP_HEADING";
  tip.desc = "YES";
  const auto show = [&] {
    loading->Apply(tip);
    loading->SetActive(true);
    loading->Fade(true);
  };
  Step();
  show();
  Step();
  ASSERT_TRUE(loading->ShowsPhoto());
  // The layer tells how a node is drawn: what the picture holds has been moved off the page's own
  // layer, and what is live stays on it.
  const int layer = loading->node().Layer();
  // The table, the parchment and the ribbon are in the picture; from the rays on, the page is live.
  EXPECT_NE(Find("BattleLoading/Table")->Layer(), layer);
  EXPECT_NE(Find("BattleLoading/Page")->Layer(), layer);
  EXPECT_EQ(Find("BattleLoading/Rays")->Layer(), layer);
  EXPECT_EQ(Find("BattleLoading/Title")->Layer(), layer);
  // The picture takes the presses that the table took, so the menu beneath cannot be pressed.
  EXPECT_FALSE(CanTap("Options"));

  RunFor(0.5f);
  ASSERT_TRUE(loading->ShowsPhoto());
  // No step runs between this capture and the live one, so the page stands at the same moment in
  // both and they can be compared pixel by pixel.
  const Bitmap fromPicture = Capture();
  // The same tip again shows the live page, with every motion where it was.
  loading->Apply(tip);
  EXPECT_FALSE(loading->ShowsPhoto());
  EXPECT_EQ(Find("BattleLoading/Table")->Layer(), layer);
  const Bitmap live = Capture();
  // The sizes come first, because std::equal reads as many pixels from the second bitmap as the
  // first one has.
  ASSERT_EQ(fromPicture.Width(), live.Width());
  EXPECT_TRUE(
      std::equal(live.Data(), live.Data() + live.Width() * live.Height(), fromPicture.Data()));

  // Fading out, it is a picture again, and itself once it has gone.
  loading->Abandon();
  Step();
  EXPECT_TRUE(loading->ShowsPhoto());
  RunFor(1);
  EXPECT_FALSE(loading->IsActive());
  EXPECT_FALSE(loading->ShowsPhoto());
  // The table is back on the page's layer, so the page is whole again once hidden.
  EXPECT_EQ(loading->table->node().Layer(), layer);
}

// Its still layers look the same at every showing, so the next showing is shown from the last one's
// picture, kept packed, rather than taken again from the large table.
TEST_F(HubTest, TheLoadingPageShowsAgainFromThePictureThatItsLastShowingTook) {
  const Ref<BattleLoading> loading = Hub().battleLoading;
  // Shows the page, reads its picture while it is up and waits until the page has gone, so that a
  // second call is a new showing.
  const auto photo = [&] {
    loading->Apply(BattleLoading::BLInfo());
    loading->SetActive(true);
    loading->Fade(true);
    Step();
    EXPECT_TRUE(loading->ShowsPhoto());
    EXPECT_NE(Find("BattleLoading/Table")->Layer(), loading->node().Layer());
    const Bitmap pixels = Find<Picture>("BattleLoading/Photo")->texture->Read();
    loading->Abandon();
    RunFor(1);
    EXPECT_FALSE(loading->IsActive());
    return pixels;
  };
  Step();
  const Bitmap first = photo();
  // This one comes from the packed copy, so packing must not change a single pixel.
  const Bitmap again = photo();
  ASSERT_EQ(again.Width(), first.Width());
  ASSERT_EQ(again.Height(), first.Height());
  EXPECT_TRUE(
      std::equal(first.Data(), first.Data() + first.Width() * first.Height(), again.Data()));
}

TEST_F(HubTest, WhatChangesBeneathTheLoadingPageDrawsNothingWhileItFadesIn) {
  const Ref<BattleLoading> loading = Hub().battleLoading;
  const auto show = [&] {
    loading->Apply(BattleLoading::BLInfo());
    loading->SetActive(true);
    loading->Fade(true);
  };
  const auto same = [](const Bitmap& a, const Bitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + a.Width() * a.Height(), b.Data());
  };
  // The picture of the screen beneath is a node next to the page, and its own active flag tells
  // whether it is in use.
  const auto beneath = [&] {
    return std::ranges::any_of(loading->node().Parent()->ChildList(), [](const auto& child) {
      return child->Name() == "Beneath" && child->IsActiveSelf();
    });
  };
  // Once the cards that the table shoots off its pile have come to rest, since the picture holds
  // them where they were. What the window shows as the page starts to fade in:
  RunFor(10);
  // Draws the frame from which the picture beneath is taken.
  Capture();
  show();
  Step(3);
  ASSERT_TRUE(beneath());
  const Bitmap held = Capture();
  // The account's figures change as a battle's start is answered; the fade shows them as they were.
  const Ref<Label> cash = Find<Label>("Cash/Label");
  const std::string was = cash->Text();
  cash->SetText("123456");
  // The label has changed but the window has not, since the picture is drawn in place of the menu.
  EXPECT_TRUE(same(Capture(), held));
  // Drawn live again, the menu beneath looks as its picture did.
  cash->SetText(was);
  loading->Abandon();
  // Abandoning the page takes the picture away at once, without a step, and the live menu must
  // then match it exactly.
  EXPECT_FALSE(beneath());
  EXPECT_TRUE(same(Capture(), held));
  RunFor(1);
  EXPECT_FALSE(loading->IsActive());

  // A question still closing in front of the page would stay behind in a picture of the last
  // frame, so the screen beneath stays live then.
  Hub().ShowYesNoPopUpBox("?", [] {});
  RunFor(1);
  // The question is in this frame, so a picture taken from it would hold the question too.
  Capture();
  show();
  EXPECT_FALSE(beneath());
  loading->Abandon();
  RunFor(1);
  // So too for one whose answer starts the battle: the last frame showed it whole.
  Hub().ShowYesNoPopUpBox("?", show);
  RunFor(1);
  // Press and release are kept apart so that a frame can be drawn between them with the question
  // whole; the release gives the answer, which calls show.
  Press("PopupBox2/Yes");
  // The frame drawn just before the step that answers it.
  Capture();
  Release();
  EXPECT_TRUE(loading->IsActive());
  EXPECT_FALSE(IsVisible("PopupBox2"));
  EXPECT_FALSE(beneath());
}

TEST_F(HubTest, QuestsCountOnlyTheEventsThatMeetTheirConditions) {
  // Either 12 or 15 counts, provided that DungeonID:7 is among the event's conditions, and two
  // such events clear the quest.
  const int hunt = AcceptQuest("KillMonster", "12, 15", "DungeonID:7", 2);
  const int heal = AcceptQuest("Heal", "500", "None", 9);
  const GameManager::Conditions here = {"ChapterID:1", "DungeonID:7"};
  // One of these three events counts: 13 is not in the list, and the last takes place in dungeon
  // 8.
  Hub().OnQuestEvent("KillMonster", 1, "15", here);
  Hub().OnQuestEvent("KillMonster", 1, "13", here);
  Hub().OnQuestEvent("KillMonster", 1, "12", "DungeonID:8");
  // 499 falls short of the 500 asked for, and 500 meets it exactly.
  Hub().OnQuestEvent("Heal", 1, "499");
  Hub().OnQuestEvent("Heal", 1, "500");
  EXPECT_EQ(Hub().GetQuestStateValue(hunt), 1);
  EXPECT_EQ(Hub().GetQuestStateValue(heal), 1);
  Hub().OnQuestEvent("KillMonster", 1, "12", here);
  EXPECT_EQ(Hub().GetQuestState(hunt), EQuestState::Cleared);
  // Three events have counted by now, yet two tickets wait.
  EXPECT_EQ(Hub().tickets.size(), 2U);
}

TEST_F(HubTest, PairsOfAttacksNeverOverlap) {
  const int quest = AcceptQuest("Attack", "Double", "Double", 9);
  std::vector<GameManager::Combos> history;
  std::vector<int> counts;
  for (int attack = 0; attack < 6; ++attack) {
    history.push_back({CardCombinationInfo()});
    // The hub gets the whole history with each attack and must not use an attack twice: six
    // attacks make three pairs, where overlapping ones would give 0, 1, 2, 3, 4, 5.
    Hub().OnQuestEvent("Attack", 1, history);
    counts.push_back(Hub().GetQuestStateValue(quest));
  }
  EXPECT_THAT(counts, ElementsAre(0, 1, 1, 2, 2, 3));
}

TEST_F(HubTest, TheDevicesCountStandsUntilTheServerCatchesUp) {
  const int quest = AcceptQuest("AccHeal", "None", "None", 10);
  Hub().OnQuestEvent("AccHeal", 4);
  const auto serverSays = [&](int value) {
    // The old state has to be copied before it is changed, since the hub is handed it to tell what
    // is new.
    const std::vector<int> before = user().QuestState;
    user().SetQuestStateValue(quest, value);
    // It also knows quests that this client's table lacks.
    user().QuestState.resize(quest + 5, QUEST_FINISH_VALUE);
    Hub().UpdateQuestState(before, {});
  };
  // A lower figure does not undo the device's 4. An equal one settles the matter, so the local
  // count is dropped without a ticket; 6 is more than the device knew of and brings one.
  serverSays(3);
  EXPECT_EQ(Hub().GetQuestStateValue(quest), 4);
  serverSays(4);
  EXPECT_TRUE(Hub().userInfoInternal.mLocalQuestState.empty());
  EXPECT_TRUE(Hub().tickets.empty());
  serverSays(6);
  EXPECT_EQ(Hub().tickets.size(), 1U);
}

TEST_F(HubTest, ARefusedQuestChangeIsTakenBack) {
  const int quest = AcceptQuest("Heal", "1", "None", 3);
  Hub().SetQuestStateValue(quest, 2);
  Hub().DiscardQuest(quest);
  // Read before any step, so this is the change that the client made ahead of the reply. The
  // server does not know the quest and refuses, and the count of 2 returns.
  EXPECT_EQ(Hub().GetQuestStateValue(quest), QUEST_INIT_VALUE);
  WaitUntil([&] { return Hub().GetQuestStateValue(quest) == 2; });
}

TEST_F(HubTest, WhatWasSeenSurvivesARestart) {
  // A starting card is known already and does not become new. Of the other two, 900 is marked as
  // seen and 901 is not.
  Hub().AddNewCard(user().CurrentStartingCards().front());
  Hub().AddNewCard(900);
  Hub().AddNewCard(901);
  Hub().SetNewCardOld(900);
  user().CardBackList.push_back(77);
  Hub().UpdateCardBack({});
  // Signing in again plays the restart. Adding both cards once more must neither bring 900 back
  // nor list 901 twice.
  SignIn();
  Hub().AddNewCard(900);
  Hub().AddNewCard(901);
  EXPECT_THAT(Hub().newCardList, ElementsAre(901));
  EXPECT_THAT(Hub().userInfoInternal.mNewCardBack, testing::Contains(77));
}

TEST_F(HubTest, ASlowSaveWipesThePreferencesOnlyWhenTheyAreDamaged) {
  // A marker that shows afterwards whether the preferences were wiped.
  Preferences::SetString("CardSlotPreset", "unsent");
  Step();
  const ExpectedErrors complaint("Cannot save the preferences");
  // A second writer makes every save wait.
  Database rival(dataFolder / "preferences.db");
  const auto saveSlowly = [&rival] {
    Hub().runeCombinationFound.push_back(1);
    // The save runs inside the rival's transaction, which holds the database, so it cannot go
    // through.
    rival.Transaction([] { Hub().WriteToFile(); });
  };
  saveSlowly();
  EXPECT_TRUE(Preferences::HasKey("CardSlotPreset"));

  // With checks ignored on this connection, a row gets in that breaks its table's own CHECK.
  // SQLite's integrity check reports such a row although the file still opens and reads.
  rival.Run("PRAGMA ignore_check_constraints = ON");
  rival.Run("CREATE TABLE rot (n CHECK (n > 0))");
  rival.Run("INSERT INTO rot VALUES (0)");
  saveSlowly();
  EXPECT_FALSE(Preferences::HasKey("CardSlotPreset"));
  WaitForText("LOCAL_DATA_WAS_WRONG_AND_CLEANED_UP");
}

// The server knows neither mode, so each start that gets as far as it is abandoned.
TEST_F(HubTest, TheArenaAndTheLabAreEnteredOnlyWhenTheyCanBePaidFor) {
  const auto sends = [this](void (GameManager::*enter)()) {
    // Comparing the number of reports before and after the call tells whether a start went out;
    // its kind is returned, or an empty text if there was none. Waiting for the loading page to
    // close keeps one start from running into the next.
    const size_t before = Phone::Requests("Analytics.Report").size();
    (Hub().*enter)();
    const auto reports = Phone::Requests("Analytics.Report");
    WaitUntil([] { return !Hub().battleLoading->IsActive(); });
    return reports.size() > before ? reports.back().at(0).AsText() : "";
  };
  // Cash equal to the price is enough.
  user().Cash = Hub().GetArenaPrice(user().LastDeadArenaStage);
  EXPECT_EQ(sends(&GameManager::EnterArena), "ArenaStart");
  EXPECT_EQ(sends(&GameManager::EnterArenaAd), "ArenaStartAd");
  // The Ad entry is marked as used just now, so the call that passed above is refused.
  user().LastArenaPlayedDateByAd = Util::GetServerTime();
  EXPECT_EQ(sends(&GameManager::EnterArenaAd), "");
  // A negative balance falls short of any price, even 0.
  user().Cash = -1;
  EXPECT_EQ(sends(&GameManager::EnterArena), "");

  // Without a key, the full stamina is not asked about: the way in is shut anyway.
  for (int popups = 0; popups < 5 && (IsVisible("PopupBox") || IsVisible("PopupBox2")); ++popups) {
    Back();
    Step(2);
  }
  user().LabKey = 0;
  // Without full stamina the missing question below would prove nothing.
  ASSERT_GE(user().Stamina, user().MaxStamina);
  EXPECT_EQ(sends(&GameManager::EnterDoctorsLab), "");
  WaitForText("SHORTAGE_LABKEY");
  EXPECT_FALSE(ShowsText(ClientUtil::GetLocalStr("FULL_STAMINA").substr(0, 20)));
  Back();
  user().LabKey = 1;
  // With a key the full stamina is asked about first, and nothing is sent while the question is
  // open.
  EXPECT_EQ(sends(&GameManager::EnterDoctorsLab), "");
  WaitForText("FULL_STAMINA");
  Back();
  // Below the maximum there is nothing to ask, and the start goes straight out.
  --user().Stamina;
  EXPECT_EQ(sends(&GameManager::EnterDoctorsLab), "DoctorsLabStart");
  user().LabKey = 0;
  EXPECT_EQ(sends(&GameManager::EnterDoctorsLab), "");
}

TEST_F(HubTest, ARaidFriendListStaysWhenAReplyLeavesItOut) {
  const Dict player{{"RepresentCardObject", Dict{{"MasterCardID", 3}, {"Level", 0}}}};
  Hub().ApplyRaidFriendlist("raid", "a", {{"Nickname", "A"}, {"FriendList", List{player}}});
  // A reply without a FriendList means that the list is unchanged, not that it is empty; the
  // nickname can still change.
  Hub().ApplyRaidFriendlist("raid", "a", {{"Nickname", "B"}});
  ASSERT_EQ(Hub().raidFriendList["a"].friendList.size(), 1U);
  // The level sent as 0 is kept as 1.
  EXPECT_EQ(Hub().raidFriendList["a"].friendList[0]->RepresentCardObject->Level, 1);
}

TEST_F(HubTest, OperatorsSwitchEventsOnAndALabelFollowsThem) {
  const Ref<Node> banner = LoadSceneText(R"(
    <EventLabelController layer="UI" scale="0.002" eventName="Nothing,MonsterDungeon"><Label id="label" name="Event"/><Label id="timer" name="Countdown"/></EventLabelController>)");
  const DateTime now = Util::GetServerTime();
  const auto set = [&](int id, double startsIn) {
    return Dict{{"Activated", true},
                {"SetID", id},
                {"StartDate", now.AddSeconds(startsIn)},
                {"EndDate", now.AddSeconds(5)}};
  };
  const Dict notice{{"Activated", true},
                    {"NoticeType", "normal"},
                    {"StartDate", now.AddDays(-1)},
                    {"EndDate", now.AddDays(1)},
                    {"Notice", Dict{{"English", "Hear ye"}}}};
  user().CashContinueTime = 3;
  // The set is activated but starts in two seconds, so the price is still the 4 that goes with a
  // CashContinueTime of 3.
  Hub().ApplyAdminData(true, {{"NoticeInGame", List{notice}}, {"AdminEvent", List{set(1, 2)}}});
  EXPECT_EQ(Hub().GetContinuePrice("Cash", "Normal", 0), 4);

  // Both sets began nine seconds ago, and the price drops to 1 at once. This reply carries no
  // notice, and the earlier one stays.
  Hub().ApplyAdminData(true, {{"AdminEvent", List{set(1, -9), set(2, -9)}}});
  EXPECT_EQ(Hub().GetContinuePrice("Cash", "Normal", 0), 1);
  EXPECT_EQ(Hub().GetCurrNotice().back(), "Hear ye");
  EXPECT_EQ(TextOf("Event"), "Open Season");
  EXPECT_EQ(TextOf("Countdown"), "0:00:05 left");
  // Seven seconds run past the end, which is five after now, and the label hides without another
  // reply.
  RunFor(7);
  EXPECT_FALSE(banner->Find("Event")->IsActive());
}

TEST(HubTablesTest, APackedTableIsAppendedToAList) {
  // The list starts with one entry of its own, so the first loaded row must land at index 1 and
  // not replace it.
  std::vector<MasterLoadingTip> tips(1);
  GameManager::GetMasterDataFromFile("LoadingTip", tips);
  ASSERT_GT(tips.size(), 1U);
  EXPECT_EQ(tips[1].GameMod, "Normal");
}

TEST_F(HubTest, RaidRanksGoByDamageThenPlaysThenTime) {
  const auto record = [](std::string who, int damage, int plays, int day) {
    return Dict{{"GameUserObjectID", who},
                {"AccDamage", damage},
                {"PlayCount", plays},
                {"AccDamageTime", DateTime::FromCalendar(2026, 1, day)}};
  };
  EXPECT_EQ(Hub().GetRaidRank("raid", "a"), -1);
  Hub().ApplyRaidDetailInfo(
      "raid",
      {{"RaidRecords", List{record("a", 50, 2, 1), record("b", 50, 1, 3), record("c", 60, 9, 9)}}});
  // The player's own record comes in a second reply and is ranked among those kept from the first.
  Hub().ApplyRaidDetailInfo("raid", {{"MyRecord", record(user().objectId, 50, 1, 2)}});
  const auto rank = [](std::string_view who) { return Hub().GetRaidRank("raid", who); };
  // The highest damage, 60, leads despite 9 plays. Of the three with 50, the one with 2 plays
  // comes last although it was the earliest, and between the two with 1 play day 2 goes before day
  // 3.
  EXPECT_THAT((std::vector{rank("c"), rank(user().objectId), rank("b"), rank("a"), rank("nobody")}),
              ElementsAre(1, 2, 3, 4, -1));
}

TEST_F(HubTest, LeavingSchedulesAStaminaReminderAndReturningCancelsIt) {
  // A reference to the phone's live list, so the checks below see reminders come and go.
  auto& pending = Phone::State().pendingReminders;
  user().Stamina = user().MaxStamina - 2;
  user().LastStaminaSpent = Util::GetServerTime();
  World::Current().SetPaused(true);
  ASSERT_TRUE(pending.contains(1));
  // Two missing points at, say, 5 minutes each give 11 with the extra minute. The comparison is
  // exact, so the clock must not move between pausing and reading it.
  EXPECT_EQ((pending[1].fireTime - Clock::UtcNow()).TotalMinutes(),
            2 * tables().Constants().StaminaChargeTimeByMinute + 1);
  EXPECT_THAT(pending[1].text,
              HasSubstr(tables().MasterChapter[user().GetLastChapterID()].GetName()));

  // The version asked for is far above the client's, so coming back cancels the reminder and also
  // demands an update.
  Hub().MinClientVersion = "99.0.0";
  World::Current().SetPaused(false);
  EXPECT_FALSE(pending.contains(1));
  WaitForText("CLIENT_UPDATE_REQUIRED");
  // With push messages off, leaving again schedules nothing.
  GameManager::SetPushMessage(false);
  World::Current().SetPaused(true);
  EXPECT_FALSE(pending.contains(1));
}

}  // namespace
}  // namespace orvalen
