/*
 * Plays the friend features from the screen down to the server: searching, requests, stamina
 * gifts, parting, and the rest a friend's card needs after use. Most tests sign in, wait for the
 * friend lists, tap through the pages and then compare the screen with the hub's user or the
 * server's answer. Two tests hand replies straight to the model to check how it filters and
 * replaces its lists. Client and server each keep a copy of the player, so a test has to edit the
 * copy that the step under test reads, or both. Signing in again in mid-test shows what the server
 * really stored.
 */
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/text_input.h"
#include "social/friends/friend_manager.h"
#include "social/friends/friend_viewer.h"
#include "social/friends/helper_popups.h"
#include "support/game_test.h"
#include "support/screen_box.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class FriendsTest : public GameTest {
 protected:
  static FriendManager& friends() { return *FriendManager::Instance(); }

  // May be called again within a test, to load afresh what the server holds. The wait matters
  // because the lists are not ready as soon as the sign-in returns.
  void Arrive() {
    SignIn();
    WaitUntil([] { return friends().initalized; }, "the friend lists");
  }

  void OpenMenu(const std::string& tab = "") {
    Tap("MainButtons/Friends");
    Wait("FriendPage");
    if (!tab.empty()) {
      Tap(tab);
    }
  }

  // The field is emptied first so that the typed name stands alone, even after an earlier search.
  // An empty name therefore searches for nothing at all, which is a case of its own.
  void Search(const std::string& name) {
    Find<TextInput>("SearchInput")->SetText("");
    Tap("SearchInput");
    Type(name);
    Tap("SearchPage/Search");
    RunFor(0.3f);
  }

  void Dismiss(std::string_view text) {
    Wait("PopupBox/OK");
    EXPECT_THAT(TextOf("PopupBox"), HasSubstr(text));
    Tap("PopupBox/OK");
  }

  // Both of the seeded players who greet a newcomer.
  void AcceptRequests() {
    OpenMenu("InviteTab");
    for (const size_t count : {1, 2}) {
      Tap("Accept");
      // The next tap must wait until this answer is in the friend list, or it could hit the row
      // that is just being accepted.
      WaitUntil([count] { return friends().friendInfos.size() == count; });
    }
    Wait("NoRequests");
    // Callers rely on the page being left open on this tab.
    Tap("FriendTab");
  }

  // Runs the edit twice, on the client's user and on the server's, so it should set values rather
  // than add to them.
  void Arrange(const std::function<void(UserInfo&)>& edit) {
    edit(Hub().user);
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) { edit(player.user); });
  }
};

TEST_F(FriendsTest, TwoPlayersMeetTradeGiftsAndPart) {
  // Declared before the server that stores its data here, so it is destroyed after it.
  const TempFolder serverFolder;
  LocalServer shared({.dataFolder = serverFolder.path()});
  // Has to be set before the sign-in, so that the game and the second player meet on the same
  // server.
  serverUrl = shared.Url();
  Arrive();
  shared.service().EditPlayer(Hub().user.objectId,
                              [](Player& me) { me.user.Nickname = Hub().user.Nickname; });
  TestClient bo(shared.service());
  bo.Join("bo");
  bo.Call("SetNickname", {{"Nickname", "Bo"}});

  OpenMenu("SearchTab");
  // A full nickname is a name, a # and a tag. An empty field, a name with no tag and a # with
  // nothing after it each get their complaint, and so does the player's own nickname.
  for (const auto& [typed, complaint] : {std::pair<std::string, const char*>{"", "name first"},
                                         {"Bo", "tag"},
                                         {"Bo#", "tag"},
                                         {Hub().user.Nickname, "That is you"}}) {
    Search(typed);
    Dismiss(complaint);
  }
  Search(bo.user.Nickname);
  EXPECT_EQ(TextOf("Found/Nickname"), "Bo");
  Tap("Found/Invite");
  EXPECT_FALSE(CanTap("Found/Invite"));
  RunFor(0.3f);
  EXPECT_TRUE(ShowsText("request has been sent"));
  // This one gets past the checks on its form and is looked up; the result of the former search
  // has to disappear with it.
  Search("Bo#1#2");
  EXPECT_EQ(TextOf("SearchHint"), "Nobody here is called Bo#1#2");
  EXPECT_FALSE(IsVisible("Found/Nickname"));

  const std::string myId = friends().friendInfo.objectId;
  ASSERT_EQ(bo.ErrNo("AcceptFriend", {{"Msg", myId}}), "0");
  bo.Call("StaminaGift", {{"receiver", myId}});
  // With 1 stamina there is room for the gift of 2, which gives the 3 / 30 below. The edit is on
  // the server alone, and the sign-in that follows brings it to the client together with the new
  // friend.
  shared.service().EditPlayer(Hub().user.objectId, [](Player& me) { me.user.Stamina = 1; });
  Arrive();
  OpenMenu();
  Wait("Take");
  EXPECT_EQ(TextOf("Take/Amount"), "2");
  Tap("Take");
  Tap("RewardPopup/OK");
  EXPECT_EQ(TextOf("AccountBar/Stamina/Label"), "3 / 30");
  EXPECT_FALSE(CanTap("Take"));

  Tap("Give");
  RunFor(0.5f);
  EXPECT_TRUE(ShowsText("+10 friend points (1 of 10 today)"));
  EXPECT_FALSE(IsVisible("RewardPopup"));
  EXPECT_EQ(TextOf("Points"), "60 / 2,000");
  // The one friend has been given to and taken from, so the buttons for all friends go dead along
  // with the single ones.
  EXPECT_FALSE(CanTap("Give") || CanTap("GiveAll") || CanTap("TakeAll"));
  EXPECT_EQ(bo.Call("FetchFriendInfo")["MyFriendInfo"].AsDict()["StmGiftFriend"], List{myId});

  Tap("Delete");
  EXPECT_THAT(TextOf("PopupBox2"), HasSubstr(bo.user.Nickname));
  Tap("PopupBox2/Yes");
  Wait("NoFriends");
  // Parting works both ways: the other player's list on the server is empty too.
  EXPECT_THAT(bo.Call("FetchFriendInfo")["FriendInfos"].AsList(), IsEmpty());
  // The game is stopped while the shared server still runs; the server is a local and is gone once
  // the body ends, before the fixture is torn down.
  Quit();
}

TEST_F(FriendsTest, GivesToAllTakesFromAllAndBuysASlot) {
  Arrive();
  AcceptRequests();
  EXPECT_EQ(TextOf("Window/Count"), "2 / 15");
  Tap("TakeAll");
  EXPECT_TRUE(ShowsText("stamina is full"));
  Arrange([](UserInfo& user) {
    user.Stamina = 0;
    // Dated now so that no stamina has recovered by the time of the tap: the 4 below is two gifts
    // of 2.
    user.LastStaminaSpent = Util::GetServerTime();
  });
  Tap("TakeAll");
  Tap("RewardPopup/OK");
  EXPECT_EQ(Hub().user.Stamina, 4);
  Tap("GiveAll");
  RunFor(0.5f);
  // Two gifts at 10 points each on top of 50.
  EXPECT_EQ(TextOf("Points"), "70 / 2,000");
  EXPECT_FALSE(CanTap("Give") || CanTap("Take") || CanTap("GiveAll") || CanTap("TakeAll"));

  const int cash = Hub().user.Cash;
  Tap("AddSlot");
  EXPECT_THAT(TextOf("PopupBox2"), HasSubstr("5 diamonds"));
  Tap("PopupBox2/Yes");
  Dismiss("room for one more");
  EXPECT_EQ(TextOf("Window/Count"), "2 / 16");
  EXPECT_EQ(TextOf("AccountBar/Cash"), std::to_string(cash - 5));

  // Past the day's limit, only those who have long been away can be parted from.
  Hub().user.DailyFriendDeleteCount = 5;
  Tap("Delete");
  EXPECT_FALSE(IsVisible("PopupBox2"));
  friends().friendInfos[0]->LastActiveTime = Util::GetServerTime().AddDays(-15);
  // Changing the field does not redraw the rows; this signal does.
  RadioStation::FriendInfoUpdated();
  RunFor(0.1f);
  EXPECT_EQ(TextOf("LastActive"), "Long gone (inactive)");
  Tap("Delete");
  Wait("PopupBox2");
}

TEST_F(FriendsTest, RequestsAreDeclinedAndAFullListAcceptsNone) {
  Arrive();
  OpenMenu("InviteTab");
  // Under the last request, inside the well, a note says what an answer does, and how many may
  // wait.
  RunFor(0.3f);
  const auto box = [this](const char* target) { return ScreenBox::Of(*Find<UiElement>(target)); };
  ASSERT_TRUE(IsVisible("InvitePage/Foot/Text"));
  EXPECT_THAT(TextOf("InvitePage/Foot/Text"), HasSubstr("20"));
  const ScreenBox foot = box("InvitePage/Foot");
  // Screen y grows upward, so the top of the note must not pass the bottom of the row above it.
  EXPECT_LE(foot.max.y, box("Tile1/FriendBar").min.y);
  EXPECT_TRUE(box("Requests").Holds(foot));
  // With a limit of 0 even an empty friend list is full. The refused request stays in the list,
  // which is why there are still two to decline.
  friends().friendInfo.MaxFriendCount = 0;
  Tap("Accept");
  Dismiss("no room");
  Tap("Reject");
  RunFor(0.3f);
  EXPECT_EQ(TextOf("Window/Count"), "1 / 20");
  EXPECT_GT(box("InvitePage/Foot").max.y, foot.max.y) << "it follows the rows up";
  Tap("RejectAll");
  Tap("PopupBox2/Yes");
  Wait("NoRequests");
  EXPECT_FALSE(IsVisible("InvitePage/Foot"));
  Arrive();
  // After a new sign-in the list comes from the server, so this shows that both refusals were
  // stored.
  EXPECT_THAT(friends().inviterInfos, IsEmpty());
}

TEST_F(FriendsTest, TheModelFetchesSparinglyAndRecommendsOnlyUsableStrangers) {
  Arrive();
  // Empties the list and reports whether going back to the menu filled it again. This works only
  // while the seeded requests are unanswered, since otherwise a fetch would bring nothing to see.
  const auto fetches = [this] {
    friends().inviterInfos.clear();
    friends().OnBackToMainMenu();
    RunFor(0.3f);
    return !friends().inviterInfos.empty();
  };
  // The lists were fetched at sign-in a moment ago, so this return asks for nothing; 181 seconds
  // later it does.
  EXPECT_FALSE(fetches());
  RunFor(181);
  EXPECT_TRUE(fetches());

  const int wild =
      MasterTable::Instance().MasterCard.Find([](const auto& row) { return row.IsWildCard(); })->ID;
  const auto player = [](const char* id, int card) {
    return Dict{{"objectId", id}, {"RepresentCardObject", Dict{{"MasterCardID", card}}}};
  };
  friends().friendInfo.RepresentCardObject->MasterCardID = wild;
  friends().OnData2(true, {{"FriendInfos", List{player("pal", 1)}},
                           {"InviterFriendInfos", List{}},
                           {"RecommendedFriends", List{player("pal", 1), player("a", 2),
                                                       player("a", 3), player("b", wild)}}});
  // Of the four, "pal" is already a friend, the second "a" repeats an ID and "b" shows a wild
  // card. The first "a" is left, with card 2; its missing level becomes 1 and its card ID -1.
  ASSERT_THAT(friends().recommendInfos, SizeIs(1));
  const CardInfo& card = *friends().recommendInfos[0]->RepresentCardObject;
  EXPECT_EQ(std::tuple(card.MasterCardID, card.Level, card.ID), std::tuple(2, 1, -1));
  RunFor(0.5f);
  // The test makes no further call, yet the short list is filled up to 12 and the player's own
  // wild card is replaced.
  EXPECT_THAT(friends().recommendInfos, SizeIs(12));
  EXPECT_LT(friends().friendInfo.RepresentCardObject->MasterCardID, 27);
}

TEST_F(FriendsTest, AReplyReplacesBothListsAndRaisesOnlyStrangersCards) {
  Arrive();
  const auto player = [](const char* id) {
    return Dict{{"objectId", id}, {"RepresentCardObject", Dict{{"MasterCardID", 1}, {"Level", 0}}}};
  };
  friends().OnData2(true, {{"FriendInfos", List{player("pal")}},
                           {"InviterFriendInfos", List{player("asker")}},
                           {"RecommendedFriends", List{player("stranger")}}});
  ASSERT_THAT(friends().inviterInfos, SizeIs(1));
  // A level of 0 is kept for friends and for those who ask, and raised to 1 for strangers alone.
  EXPECT_EQ(friends().friendInfos.at(0)->RepresentCardObject->Level, 0);
  EXPECT_EQ(friends().inviterInfos.at(0)->RepresentCardObject->Level, 0);
  EXPECT_EQ(friends().recommendInfos.at(0)->RepresentCardObject->Level, 1);

  friends().OnData2(true, {{"FriendInfos", List{player("pal")}}});
  // A list missing from the reply counts as empty; the former one is not kept.
  EXPECT_THAT(friends().inviterInfos, IsEmpty());
  EXPECT_THAT(friends().friendInfos, SizeIs(1));
}

// The card comes before its player and in another list, so grouping cannot depend on order: Owner
// is matched to the player's objectId. A player without a card still gets an entry.
TEST(FriendPackagesTest, GroupsRecordsByTheirPlayer) {
  const auto packages = FriendManager::Packageing(
      {{Dict{{"className", "CardInfo"}, {"objectId", "c9"}, {"Owner", "u1"}, {"Level", 7}}},
       {Dict{{"className", "GameUser"}, {"objectId", "u1"}, {"Level", 3}},
        Dict{{"className", "GameUser"}, {"objectId", "u2"}}}});
  ASSERT_THAT(packages, SizeIs(2));
  EXPECT_EQ(packages.at("u1").gud.Level, 3);
  EXPECT_EQ(packages.at("u1").ci.Level, 7);
}

// Writes down what the slot reports, in order, so that a whole gesture can be compared as one
// string. Drags leave no word.
struct SlotOwner : IFriendList {
  void Selected(FriendViewer&) override { heard += "down "; }
  void Unselected(FriendViewer&) override { heard += "up "; }
  void Drag() override {}
  void ShowFriendCardInfo(FriendViewer&) override { heard += "held "; }
  std::string heard;
};

TEST_F(FriendsTest, AFriendsCardRestsUntilItsTimeIsUpOrItIsWoken) {
  Arrive();
  AcceptRequests();
  Back();
  SlotOwner owner;
  const auto slot = Instantiate(LoadTemplate("FriendViewer"), Hub().uiRoot)->Get<FriendViewer>();
  slot->mom = &owner;
  // A card rests for four hours after use, so a use dated four hours ago plus some minutes leaves
  // just those minutes to go: 30.5 gives 30 minutes and 30 seconds. The client's lookup by ID is
  // filled separately from the stored list, and the slot is applied last so that it reads both.
  const auto offerResting = [&](const std::shared_ptr<FriendUserInfo>& helper, double minutes) {
    const DateTime used = Util::GetServerTime().AddHours(-4).AddMinutes(minutes);
    Arrange(
        [&](UserInfo& user) { user.LastFriendUsedTime.assign(1, List{helper->objectId, used}); });
    Hub().user.dicLastFriendUsedTime[helper->objectId] = used;
    slot->ApplyUserInfo(helper, LoadTemplate("MenuCard"));
  };

  // Strangers' cards do not rest, even with a recent use on record.
  offerResting(friends().recommendInfos[0], 30);
  EXPECT_FALSE(IsVisible("Resting"));
  Hold(slot, 0.7f);
  DragBy(slot, {60, 0}, 0.7f);
  // The drag lasts as long as the hold but adds no second "held". Taking the string out also
  // clears it for the next gesture.
  EXPECT_EQ(std::exchange(owner.heard, ""), "down held up down up ");

  // 0.05 minutes is 3 seconds, short enough to see the rest run out by itself.
  offerResting(friends().friendInfos[0], 0.05);
  Hold(slot, 0.7f);
  EXPECT_EQ(owner.heard, "");
  EXPECT_TRUE(ShowsText("still resting"));
  WaitUntilGone("Resting");

  offerResting(friends().friendInfos[1], 30.5);
  EXPECT_EQ(TextOf("TimeLeft"), "Resting\n00:30");
  RunFor(1.1f);
  // About 1.1 seconds off 30:30 leaves some 28 seconds; matching just the tens digit allows for
  // small shifts in timing.
  EXPECT_THAT(TextOf("TimeLeft"), HasSubstr("00:30:2"));
  const int cash = Hub().user.Cash;
  Instantiate(LoadTemplate("FriendReuseWindow"), Hub().uiRoot)
      ->Get<FriendReuseWindow>()
      ->Show(slot->fi->objectId, slot->fi->GetNickname());
  Tap("Wake");
  WaitUntilGone("Wake");
  WaitUntilGone("Resting");
  EXPECT_EQ(TextOf("AccountBar/Cash"), std::to_string(cash - 1));
}

TEST_F(FriendsTest, AStrangerWhoHelpedIsOfferedOnce) {
  Arrive();
  // The helper is handed over as JSON in the preferences. Text that cannot be read offers nobody,
  // and its key is removed so that it is not tried again.
  Preferences::SetString(GameManager::FRIEND_HELPER_KEY, "{broken");
  Hub().ShowAskFriend();
  EXPECT_FALSE(IsVisible("AskFriend") || Preferences::HasKey(GameManager::FRIEND_HELPER_KEY));

  // A copy, because this stranger leaves the recommended list once the friendship is made.
  const FriendUserInfo helper = *friends().recommendInfos.back();
  Preferences::SetString(GameManager::FRIEND_HELPER_KEY, Util::SerializeJson(helper));
  Hub().ShowAskFriend();
  EXPECT_EQ(TextOf("AskFriend/Nickname"), helper.GetNickname());
  const int points = Hub().user.FriendPoint;
  Tap("AskFriend/Yes");
  RunFor(0.5f);
  EXPECT_TRUE(ShowsText("+5 friend points"));
  EXPECT_EQ(Hub().user.FriendPoint, points + 5);
  Hub().ShowAskFriend();
  EXPECT_FALSE(IsVisible("AskFriend") || IsVisible("RewardPopup"));
  // A seeded player says yes at once, and the lists show it without waiting for the next fetch.
  WaitUntil([&helper] { return friends().IsFriend(helper.objectId); }, "the new friend");
  EXPECT_FALSE(std::ranges::any_of(friends().recommendInfos, [&helper](const auto& stranger) {
    return stranger->objectId == helper.objectId;
  }));
  Arrive();
  EXPECT_TRUE(friends().IsFriend(helper.objectId));
}

}  // namespace
}  // namespace orvalen
