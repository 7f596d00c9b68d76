/*
 * Drives the adventure screens through simulated taps and back presses, from the map through the
 * chapter and dungeon lists to a dungeon's entry, and checks what is shown and what the player's
 * record becomes. The tests share one fixture that signs a player in and offers shortcuts for
 * altering progress, quests and stamina. Two copies of the player matter, the client's at
 * Hub().user and the test server's. Some helpers touch the client's copy alone, which is enough
 * for what a screen draws, while a test whose outcome the server decides has to change both.
 */
#include "app/menu/main_menu_controller.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/radio_station.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/entry/dungeon_info_panel.h"
#include "modes/adventure/entry/stamina_windows.h"
#include "modes/adventure/lists/chapter_list.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "modes/adventure/quests/quest_place.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/services/preferences.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_element.h"
#include "social/friends/friend_manager.h"
#include "social/friends/friend_viewer.h"
#include "support/game_test.h"
#include "support/screen_box.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;
using testing::ElementsAre;
using testing::HasSubstr;

class AdventureTest : public GameTest {
 protected:
  // The wait matters because entering a dungeon needs a helper, and tests tap slots such as
  // FriendViewer0 as soon as the entry opens.
  AdventureTest() {
    SignIn();
    WaitUntil([] { return FriendManager::Instance()->initalized; }, "the helpers");
  }

  static UserInfo& Me() { return Hub().user; }
  static DungeonMenu& Menu() { return *MainMenuController::obj->dungeonMenu; }

  // Sizes the records to last + 1 entries, so index last is the final cleared dungeon: 22 gives
  // indices 0 to 22, and dungeon 23 is the next to play. Only the client's copy changes, so a
  // later sign-in or server answer may not reflect it.
  static void ClearDungeonsUpTo(int last) {
    Me().ClearRecord.assign(static_cast<size_t>(last) + 1, 5);
    Me().DungeonStarRecord.assign(static_cast<size_t>(last) + 1, 2);
  }

  // The name must match a quest in the master table, since the lookup's result is dereferenced
  // unchecked. The quest starts at state 0, on the client's copy only.
  static void Accept(std::string_view name) {
    const int id =
        MasterTable::Instance()
            .MasterQuest.Find([name](const MasterQuest& quest) { return quest.GetName() == name; })
            ->ID;
    Me().AcceptedQuests.push_back(id);
    Me().SetQuestStateValue(id, 0);
  }

  // Runs the same edit on the client's copy and on the server's, so the two agree. The edit is
  // called twice and should therefore set values rather than add to them.
  void Arrange(const std::function<void(UserInfo&)>& edit) {
    edit(Me());
    server().service().EditPlayer(Me().objectId, [&edit](Player& player) { edit(player.user); });
  }

  // Refilling is timed from LastStaminaSpent, so it is set to the present along with the amount.
  // With an old time, the refill already due could lift the stamina above the number asked for.
  void DrainStaminaTo(int stamina) {
    Arrange([stamina](UserInfo& user) {
      user.Stamina = stamina;
      user.LastStaminaSpent = Util::GetServerTime();
    });
  }

  void OpenDungeonList() {
    Tap("SetOut");
    Tap("Story");
    Tap("ChapterBar1");
    Wait("DungeonBar0");
  }
};

TEST_F(AdventureTest, BackLeadsOutOfEachScreenInTurn) {
  OpenDungeonList();
  EXPECT_FALSE(IsVisible("DungeonBar1") || IsVisible("Modes/Story"));
  Tap("DungeonBar0");
  // Listed from the innermost screen outwards. Each must be gone before the next press, so one
  // press that closed two screens would fail at the following Wait.
  for (const char* screen : {"Entry/Start", "DungeonBar0", "ChapterBar1", "Modes/Story"}) {
    Wait(screen);
    Back();
    WaitUntilGone(screen);
  }
  Tap("MainButtons/Adventure");
  Wait("Modes/Story");
}

// The back button names the page that it leaves, and no page names itself twice.
TEST_F(AdventureTest, TheBackButtonAndTheHeadingOfEachListSayDifferentThings) {
  ClearDungeonsUpTo(22);
  Me().Level = 10;
  Tap("SetOut");
  for (const auto& [way, list, back] : {std::tuple("Story", "ChapterBar1", "LABEL_CHAPTER_LIST"),
                                        std::tuple("Hunts", "HuntList/1", "LABEL_HUNT_LIST")}) {
    SCOPED_TRACE(way);
    Tap(way);
    Wait(list);
    RunFor(1);
    EXPECT_EQ(TextOf("BackSlide/Plate/Title"), GetLocalStr(back));
    EXPECT_NE(TextOf("BackSlide/Plate/Title"), TextOf("Window/Title"));
    Back();
    WaitUntilGone(list);
  }
  Tap("Story");
  Tap("ChapterBar1");
  Wait("DungeonBar10");
  RunFor(1);
  EXPECT_NE(TextOf("BackSlide/Plate/Title"), TextOf("Dungeons/Window/Title"));
}

// The stamina is spent by then, so the back key must not take the battle's record away.
TEST_F(AdventureTest, ABattleThatIsLoadingIsNotLostToTheBackKey) {
  OpenDungeonList();
  Tap("DungeonBar0");
  Tap("FriendViewer0");
  Tap("Entry/Start");
  // A filled PlayStatus shows that the server has started the battle, while the battle's view may
  // still be loading. The presses must fall in that gap.
  WaitUntil([] { return !Me().PlayStatus.empty(); }, "the server's answer");
  // Four presses are as many as lead from the entry all the way off the map when no battle is
  // loading.
  for (int press = 0; press < 4; ++press) {
    Back();
  }
  WaitUntil([] { return static_cast<bool>(GameView::gv); }, "the battle");
  EXPECT_FALSE(IsVisible("PopupBox/OK"));
}

TEST_F(AdventureTest, TheEntryShowsAThreeStarPrizeOnlyWhereThereIsOne) {
  Arrange([](UserInfo& user) {
    // Twenty-two entries fill indices 0 to 21, one fewer than ClearDungeonsUpTo(22) gives. Both
    // copies are edited because the test signs in again afterwards.
    user.ClearRecord.assign(22, 5);
    user.DungeonStarRecord.assign(22, 2);
    user.Level = 10;
  });
  SignIn();
  Wait("ChapterOpener/Banner");  // The map opens by itself on the chapter just lit.
  Tap("Hunts");
  Tap("HuntList/1");
  Tap("Dungeons/120");
  Wait("Entry/Start");
  EXPECT_FALSE(IsVisible("Entry/ThreeStars"));
  // Steps back to the mode buttons one screen at a time, so that Story can be tapped next.
  for (const char* screen : {"Entry/Start", "Dungeons/120", "HuntList/1"}) {
    Back();
    WaitUntilGone(screen);
  }
  Tap("Story");
  Tap("ChapterBar1");
  Tap("DungeonBar10");
  Wait("Entry/ThreeStars/Prize");
  // Index 10 is the dungeon behind DungeonBar10. Reading the amount from the table keeps the test
  // valid when the prize is rebalanced.
  const GeneralReward& prize = MasterTable::Instance().MasterDungeon[10].ThreeStarReward;
  EXPECT_EQ(TextOf("Entry/ThreeStars/Prize"), std::to_string(prize.RewardValue));
}

// A chapter's prize, once earned, is marked at its corner, clear of its amount.
TEST_F(AdventureTest, AnEarnedChapterPrizesMarkLeavesItsAmountInSight) {
  ClearDungeonsUpTo(22);
  Tap("SetOut");
  Tap("Story");
  Wait("ChapterBar1/ClearReward/Acquired");
  RunFor(1);
  const auto box = [this](const std::string& name) {
    return ScreenBox::Of(*Find<UiElement>(name));
  };
  EXPECT_FALSE(
      box("ChapterBar1/ClearReward/Acquired").Overlaps(box("ChapterBar1/ClearReward/Count")));
}

TEST_F(AdventureTest, ListsShowHowFarThePlayerHasCome) {
  Tap("SetOut");
  RunFor(1);
  EXPECT_FALSE(CanTap("Hunts"));
  EXPECT_THAT(TextOf("Hunts/Lacking"), HasSubstr("chapter 2"));

  ClearDungeonsUpTo(22);
  std::vector<int> numbers;
  for (const MasterChapter* chapter : ChapterList::ChaptersFor(Chapters::kStoryTag)) {
    numbers.push_back(chapter->ChapterNumber);
  }
  // The order is part of the check: the newest chapter comes first.
  EXPECT_THAT(numbers, ElementsAre(3, 2, 1));
  Tap("Story");
  Tap("ChapterBar3");
  // The records now end at 22, so 23 is the first dungeon without one and carries the mark. 22 is
  // already cleared, and 24 is not yet listed.
  Wait("DungeonBar23/New");
  EXPECT_FALSE(IsVisible("DungeonBar22/New") || IsVisible("DungeonBar24"));
}

TEST_F(AdventureTest, TheChosenHelperStaysChosenWhenTheListIsDealtAgain) {
  OpenDungeonList();
  Tap("DungeonBar0");
  Tap("FriendViewer1");
  // Held across the back press below, so the last check looks at the same panel after it is
  // reopened and finds the old choice dropped.
  const Ref<DungeonInfoPanel> panel = MainMenuController::obj->dungeonInfoPanel;
  const std::string chosen = panel->mFriendViewer->fi->objectId;
  for (int deal = 0; deal < 10; ++deal) {
    panel->UpdateFriendList();
    ASSERT_TRUE(panel->mFriendViewer);
    // Compared by objectId, since a new deal may put the helper in another slot. Exactly one
    // cursor may be lit, which also catches a mark left behind on the old slot.
    EXPECT_EQ(panel->mFriendViewer->fi->objectId, chosen);
    EXPECT_EQ(std::ranges::count_if(
                  panel->GetAllInChildren<FriendViewer>(),
                  [](const Ref<FriendViewer>& slot) { return slot->Cursor->IsActive(); }),
              1);
  }
  Back();
  Tap("DungeonBar0");
  EXPECT_FALSE(panel->mFriendViewer);
}

TEST_F(AdventureTest, OnlyTheStrangerWhoCameAlongIsOfferedAsAFriend) {
  FriendManager& friends = *FriendManager::Instance();
  // With no stamina, Start brings up the recharge window instead of a battle, so what the tap does
  // to the helper can be read while the menu is still there.
  DrainStaminaTo(0);
  OpenDungeonList();
  Tap("DungeonBar0");
  Tap("FriendViewer0");
  const auto stranger = Find<FriendViewer>("FriendViewer0")->fi;
  // As after a refill, the list holds other records of the same players than the slots do.
  for (auto& player : friends.recommendInfos) {
    // A copy keeps its objectId but has a new address, so the removal checked below has to go by
    // objectId and not by pointer.
    player = std::make_shared<FriendUserInfo>(*player);
  }
  Tap("Entry/Start");
  Wait("StaminaRecharge/Buy");
  EXPECT_THAT(Preferences::GetString(GameManager::FRIEND_HELPER_KEY),
              HasSubstr(stranger->objectId));
  EXPECT_EQ(
      std::ranges::count(friends.recommendInfos, stranger->objectId, &FriendUserInfo::objectId), 0);
  Back();

  Tap("FriendViewer1");
  // Makes the second helper a friend before Start is tapped. The key written for the stranger must
  // then be cleared, or the stranger would still be offered.
  friends.friendInfos.push_back(Find<FriendViewer>("FriendViewer1")->fi);
  Tap("Entry/Start");
  EXPECT_FALSE(Preferences::HasKey(GameManager::FRIEND_HELPER_KEY));
}

TEST_F(AdventureTest, AHelperWhoIsGoneIsNoLongerChosenOrCounted) {
  OpenDungeonList();
  Tap("DungeonBar0");
  const int healthAlone = Me().hlth;
  Tap("FriendViewer0");
  ASSERT_GT(Me().hlth, healthAlone);
  // Erases by pointer, which works here because the slot still holds the very record that is in
  // the list. The broadcast after it is what makes the entry notice the loss.
  std::erase(FriendManager::Instance()->recommendInfos, Find<FriendViewer>("FriendViewer0")->fi);
  RadioStation::FriendInfoUpdated();
  EXPECT_EQ(Me().hlth, healthAlone);
  Tap("Entry/Start");
  EXPECT_TRUE(ShowsText(GetLocalStr("SELECT_FRIEND_FIRST")));
}

// The map's counter groups thousands as the account bar does.
TEST_F(AdventureTest, TheMapsStaminaCounterGroupsItsThousands) {
  Arrange([](UserInfo& user) {
    user.MaxStamina = 1500;
    user.Stamina = 1234;
    user.LastStaminaSpent = Util::GetServerTime();
  });
  Tap("SetOut");
  RunFor(0.5f);
  EXPECT_EQ(TextOf("Supplies/Stamina/Label"), "1,234 / 1,500");
}

TEST_F(AdventureTest, FriendPointsAreTradedForStamina) {
  const int price = MasterTable::Instance().Constants().FriendPointPerStamina;
  DrainStaminaTo(1);
  // Enough points for two stamina with one point over. The trade therefore takes stamina from 1 to
  // 1 + 2 = 3 and leaves 2 * price + 1 - 2 * price = 1 point, too little for another.
  Arrange([price](UserInfo& user) { user.FriendPoint = 2 * price + 1; });
  Tap("SetOut");
  Tap("Supplies/Recharge");
  Wait("StaminaRecharge/Trade");
  EXPECT_EQ(TextOf("Trade/Price"), ToText(2 * price, "N0"));

  // The server knows better, and its refusal is shown.
  server().service().EditPlayer(Me().objectId,
                                [](Player& me) { me.user.Stamina = me.user.MaxStamina; });
  Tap("StaminaRecharge/Trade");
  WaitUntil([this] { return ShowsText(GetLocalStr("STAMINA_FULL")); }, "the refusal");

  // Puts both copies back to 1, since the server's was just filled. The points need no reset,
  // because the refused trade took none.
  DrainStaminaTo(1);
  Tap("StaminaRecharge/Trade");
  WaitUntilGone("StaminaRecharge/Trade");
  EXPECT_EQ(Me().Stamina, 3);
  EXPECT_EQ(Me().FriendPoint, 1);
  Tap("Supplies/Recharge");
  RunFor(1);
  EXPECT_TRUE(CanTap("StaminaRecharge/Buy"));
  EXPECT_FALSE(CanTap("StaminaRecharge/Trade"));
}

TEST_F(AdventureTest, WaitingGiftsAreTakenOnceThereIsRoomForThem) {
  Tap("MainButtons/Friends");
  Tap("InviteTab");
  Tap("Accept");
  const FriendManager& friends = *FriendManager::Instance();
  WaitUntil([&friends] { return !friends.friendInfos.empty(); }, "a friend with a gift");
  Back();
  Tap("SetOut");
  Tap("Supplies/Recharge");
  // Stamina is still full here, so the gift is refused but kept, and the same button works once
  // there is room.
  Tap("StaminaRecharge/Take");
  EXPECT_TRUE(ShowsText(GetLocalStr("STAMINA_FULL")));

  DrainStaminaTo(1);
  Tap("StaminaRecharge/Take");
  Tap("RewardPopup/OK");
  WaitUntilGone("StaminaRecharge/Take");
  // The gift's size follows from the friend's level, added to the 1 stamina left by the drain.
  EXPECT_EQ(Me().Stamina, 1 + FriendRules::GiftStamina(friends.friendInfos[0]->Level));
  Tap("Supplies/Recharge");
  RunFor(1);
  EXPECT_TRUE(CanTap("StaminaRecharge/Buy"));
  EXPECT_FALSE(CanTap("StaminaRecharge/Take"));
}

TEST_F(AdventureTest, TheMineGivesTheMapBackWhetherOrNotItOpens) {
  Tap("SetOut");
  // The closed case must come first, because the progress that opens the mine is not taken back
  // between passes.
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    RunFor(1);
    if (open) {
      ClearDungeonsUpTo(22);
      Me().Level = 10;
    }
    Menu().ShowWeekDungeon();
    RunFor(1);
    ASSERT_EQ(IsVisible("Entry/Start/Free"), open);
    if (open) {
      Back();
    }
    // The tap is the real check: it fails if the map's buttons stay hidden or blocked, whether the
    // entry was refused or was opened and closed.
    Tap("Modes/Story");
    Wait("ChapterBar1");
    Back();
  }
}

TEST_F(AdventureTest, QuestsMarkThePlacesWhereTheyCanBeAdvanced) {
  struct Case {
    const char* quest;
    const char* tag;
    // In the table below, -1 leaves the chapter or dungeon open. The Meadow quest is marked for
    // the mode as a whole, for chapter 1 and for dungeon 10, but not for chapter 2 or dungeon 9.
    int chapter;
    int dungeon;
    bool marked;
  };
  // One mark serves every case, so SetData must switch it off as well as on. Emptying the accepted
  // quests first keeps an earlier case's quest from lighting it.
  const Ref<QuestPlace> place =
      Instantiate(LoadTemplate("QuestMark"), MainMenuController::obj)->Get<QuestPlace>();
  for (const Case& c : {Case{"A Light in the Meadow", "NormalDungeon", -1, -1, true},
                        {"A Light in the Meadow", "NormalDungeon", 1, -1, true},
                        {"A Light in the Meadow", "NormalDungeon", 2, -1, false},
                        {"A Light in the Meadow", "NormalDungeon", -1, 10, true},
                        {"A Light in the Meadow", "NormalDungeon", -1, 9, false},
                        {"A Light in the Meadow", "MonsterDungeon", -1, -1, false},
                        {"Too Much Pepper", "NormalDungeon", 1, -1, true},
                        {"Too Much Pepper", "NormalDungeon", 2, -1, false},
                        {"Stock Taking", "NormalDungeon", 2, -1, true},
                        {"Stock Taking", "NormalDungeon", 1, -1, false},
                        {"Field Notes", "MonsterDungeon", -1, -1, true},
                        {"Drill", "NormalDungeon", -1, -1, false}}) {
    Me().AcceptedQuests.clear();
    Accept(c.quest);
    place->SetData(c.tag, c.chapter, c.dungeon);
    EXPECT_EQ(place->objQuest->IsActiveSelf(), c.marked)
        << c.quest << " at " << c.tag << " " << c.chapter << " " << c.dungeon;
  }
}

TEST_F(AdventureTest, TheQuestListShowsWhatIsUnderWay) {
  MainMenuController::obj->ShowQuestList();
  WaitUntil([this] { return ShowsText(GetLocalStr("TOAST_NO_QUEST")); }, "the toast");
  EXPECT_FALSE(IsSceneLoaded("QuestViewer"));

  Accept("Too Much Pepper");
  Accept("Into the Wood");
  MainMenuController::obj->ShowQuestList();
  Wait("Quests/List");
  EXPECT_THAT(TextOf("Quests/List"), testing::AllOf(HasSubstr("Too Much Pepper"),
                                                    HasSubstr("Into the Wood"), HasSubstr("1000")));
  Back();
  WaitUntil([] { return !IsSceneLoaded("QuestViewer"); }, "the list to close");
}

TEST_F(AdventureTest, HoldingARefillingSupplyCountsDownToItsNextStep) {
  Tap("SetOut");
  Wait("Modes/Story");
  Me().Stamina = 1;
  // With 65 seconds gone, a charge time of 5 minutes leaves 3:55, hence minutes - 2 and a leading
  // 5 for the seconds. Matching only that digit allows the clock to run on for up to five seconds.
  Me().LastStaminaSpent = Util::GetServerTime().AddSeconds(-65);
  Press("Supplies/Touch");
  const int minutes = MasterTable::Instance().Constants().StaminaChargeTimeByMinute;
  EXPECT_THAT(TextOf("Supplies/Refill"), HasSubstr(fmt::format("{}:5", minutes - 2)));
  Release();
  EXPECT_FALSE(IsVisible("Supplies/Refill"));

  const Ref<ElixirHelpViewer> elixir = MainMenuController::obj->node().Add<ElixirHelpViewer>();
  elixir->label = Find<StaminaHelpViewer>("Supplies/Touch")->label;
  // Places the last update so that half a minute of the elixir's period remains: for a period of
  // 10 minutes it lies 9.5 minutes back, and the label reads 0:30.
  Me().LastElixirUpdated = Util::GetServerTime().AddMinutes(0.5 - Me().currentElixirTime().Value);
  elixir->UpdateTimer();
  EXPECT_THAT(elixir->label->Text(), HasSubstr("0:30"));
  // A full supply has nothing to count down to, so the label is emptied even though the time set
  // above has not run out.
  Me().ExpElixir = Me().MaxExpElixir;
  elixir->UpdateTimer();
  EXPECT_EQ(elixir->label->Text(), "");
}

TEST_F(AdventureTest, AnExtraEntryGoesAheadOnlyWhenItCanBePaidFor) {
  const Ref<EnterChanceWindow> window =
      Instantiate(LoadTemplate("EnterChance"), Hub().uiRoot)->Get<EnterChanceWindow>();
  MasterChapter mine;
  mine.EnterLimitInADay = 3;
  mine.PriceToEnter = 10;
  // Dated now so that the count below belongs to today. Four entries against a limit of three make
  // the next one the second extra, priced at 20 where PriceToEnter is 10.
  Me().LastWeeklyDungeonPlayed = Util::GetServerTime();
  Me().LastWeeklyDungeonPlayedCount = 4;
  int entries = 0;
  // 20 is exactly the price and 19 is one short. The first pass raises entries to 1 and the second
  // must leave it there, so both passes expect the same number.
  for (const int cash : {20, 19}) {
    Me().Cash = cash;
    window->SetChapterInfo(mine, [&entries] { ++entries; });
    EXPECT_EQ(window->price->Text(), "20");
    Tap("EnterChance/Buy");
    RunFor(1);
    EXPECT_EQ(entries, 1);
  }
}

}  // namespace
}  // namespace orvalen
