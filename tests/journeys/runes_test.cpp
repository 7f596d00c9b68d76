#include <algorithm>
#include <optional>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "battle/view/game_view.h"
#include "cards/runes/rune_compose_menu.h"
#include "cards/table/main_card_table.h"
#include "cards/views/rune_board.h"
#include "cards/views/rune_img.h"
#include "data/tables/master_table.h"
#include "data/tables/rune_rows.h"
#include "drive/sight.h"
#include "journeys/autopilot.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_element.h"

namespace orvalen {
namespace {

const std::string kNone(UserInfo::kEmptyRunePosition);

class RuneJourney : public AutopilotTest {
 protected:
  static UserInfo& Me() { return Hub().user; }

  // Its name is shown in the colour of its tier.
  static int Kind(std::string_view name) {
    const MasterRune* row = MasterTable::Instance().MasterRune.Find(
        [name](const MasterRune& each) { return each.GetName().find(name) != std::string::npos; });
    EXPECT_NE(row, nullptr) << name;
    return row ? row->ID : 0;
  }

  // The server's record is changed, as a reply would have brought it, and the game boots again.
  void Arrange(const std::function<void(UserInfo&)>& edit) {
    server().service().EditPlayer(Me().objectId, [&edit](Player& player) { edit(player.user); });
    SignIn();
  }

  UserInfo Stored() {
    UserInfo stored;
    server().service().EditPlayer(Me().objectId, [&](Player& player) { stored = player.user; });
    return stored;
  }

  static void Give(UserInfo& user, const std::string& id, int kind, int position) {
    user.allRunes.push_back(std::make_shared<RuneInfo>(
        RuneInfo{.objectId = id, .MasterID = kind, .Position = position}));
    user.AddRuneHistory(kind);
  }

  void OpenRunes() {
    Tap("Runes");
    RunFor(0.8f);
  }
};

// On a tall screen the boards keep under the account bar, and the pouch grows down to the bottom
// bar, so that it shows more rows; at the usual size it stands as it always has.
TEST_F(RuneJourney, OnATallScreenThePouchTakesTheRoomThatTheScreenAdds) {
  SignIn();
  OpenRunes();
  const float usual = Find<UiElement>("Pouch")->Height();
  // The empty pouch shows its places in whole rows, all inside its well, and more on a taller one.
  const auto places = [this] { return Find("Pouch/Empty/Sockets")->Children(); };
  const auto inside = [](const Rect& a, const Rect& b) {
    return b.x <= a.x && a.x + a.width <= b.x + b.width && b.y <= a.y &&
           a.y + a.height <= b.y + b.height;
  };
  const auto placesInWell = [&] {
    const Rect well = *Sight::DrawnArea(*Find("Pouch/Well"));
    return std::ranges::all_of(places(), [&](const Ref<Node>& place) {
      const std::optional<Rect> drawn = Sight::DrawnArea(*place);
      return drawn && inside(*drawn, well);
    });
  };
  const size_t usualPlaces = places().size();
  EXPECT_GT(usualPlaces, 0U);
  EXPECT_EQ(usualPlaces % 5, 0U);
  EXPECT_TRUE(placesInWell());
  Resize(1080, 2340);
  RunFor(0.5f);
  EXPECT_GT(Find<UiElement>("Pouch")->Height(), usual + 200);
  EXPECT_GT(places().size(), usualPlaces);
  EXPECT_EQ(places().size() % 5, 0U);
  EXPECT_TRUE(placesInWell());
  const auto area = [this](const char* name) { return *Sight::DrawnArea(*Find(name)); };
  const auto apart = [](const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
           b.y + b.height <= a.y;
  };
  const Rect pouch = area("Pouch/Plate");
  const Rect bar = area("MainButtons/Plate");
  const Rect board = area("Board1/Front/Plate");
  const Rect stats = area("StatRow/Plate");
  EXPECT_TRUE(apart(pouch, bar));
  EXPECT_TRUE(apart(pouch, board));
  EXPECT_TRUE(apart(board, stats));
  // Screen pixels run upwards: the pouch ends just above the bar.
  EXPECT_LT(pouch.y - (bar.y + bar.height), 0.4f * bar.height);

  // The list of sets hides the boards' swipe hint, which a screen of this height puts where its
  // title stands, until it closes.
  Resize(720, 1400);
  RunFor(0.5f);
  ASSERT_TRUE(IsVisible("DragGuide/Hint/Text"));
  Tap("Pouch/Sets");
  Wait("RuneSets/NoSets");
  RunFor(0.5f);
  EXPECT_FALSE(IsVisible("DragGuide/Hint"));
  Back();
  WaitUntilGone("RuneSets/NoSets");
  RunFor(0.5f);
  EXPECT_TRUE(IsVisible("DragGuide/Hint/Text"));
}

// A rune found in a dungeon goes onto the board, the table shows it, and so does the next battle.
TEST_F(RuneJourney, AMountedRuneIsOnTheTableAndInTheNextBattle) {
  SignIn();
  const int spark = Kind("Spark");
  const int whetstone = Kind("Whetstone");
  Arrange([=](UserInfo& user) {
    user.Level = 3;
    Give(user, "found", spark, 0);
    Give(user, "tooHigh", whetstone, 1);
  });
  Hub().AddNewRune("found");
  RunFor(0.1f);
  EXPECT_TRUE(IsVisible("Runes/Badge"));

  OpenRunes();
  EXPECT_EQ(TextOf("Pouch/Size"), "2 / 60");
  EXPECT_FALSE(IsVisible("Pouch/Empty/Sockets"));
  Tap("Pouch/Rune[1]");
  EXPECT_EQ(TextOf("RuneInfo/Name"), "Whetstone");
  EXPECT_FALSE(CanTap("RuneInfo/Mount"));
  Tap("Pouch/Rune[1]");
  EXPECT_FALSE(IsVisible("RuneInfo"));
  Tap("Pouch/Rune[0]");
  EXPECT_EQ(TextOf("RuneInfo/Level"), "Needs level 1");
  EXPECT_FALSE(IsVisible("Runes/Badge"));
  Tap("RuneInfo/Mount");
  EXPECT_EQ(Me().RuneSetting.at(0).at(0), "found");
  EXPECT_EQ(TextOf("Board1/Left/Name"), "Spark");
  EXPECT_EQ(TextOf("Pouch/Rune[0]/OnBoard/Label"), "1");
  Tap("Pouch/Rune[0]");
  EXPECT_FALSE(CanTap("RuneInfo/Sell"));
  EXPECT_TRUE(IsVisible("RuneInfo/TakeOff"));

  Tap("Adventure");
  RunFor(1);
  const Ref<RuneImg> left = MainCardTable::obj->runeBoard->runes.at(0);
  ASSERT_TRUE(left->currInfo);
  EXPECT_EQ(left->currInfo->objectId, "found");
  EXPECT_TRUE(left->rune->IsActiveSelf());

  PlayUntil([] { return GameView::gv && GameView::master; }, "a battle");
  const BattleUser& side = GameView::State().User;
  ASSERT_FALSE(side.RuneInfos.empty());
  ASSERT_TRUE(side.RuneInfos.at(0));
  EXPECT_EQ(side.RuneInfos.at(0)->objectId, "found");
  EXPECT_TRUE(GameView::gv->runeBoard->IsActiveSelf());
  EXPECT_EQ(Stored().RuneSetting.at(0).at(0), "found");
}

// The choice is stored the moment it is made, so a run killed before it could tell the server
// still finds it.
TEST_F(RuneJourney, ABoughtBoardChosenStaysChosenAfterTheGameIsKilled) {
  SignIn();
  Arrange([](UserInfo& user) { user.Cash = 60; });
  OpenRunes();
  Tap("PageTurns/Next");
  RunFor(0.8f);
  EXPECT_TRUE(IsVisible("Board2/Locked"));
  EXPECT_EQ(TextOf("Board2/Buy/Price"), "50");
  Tap("Board2/Buy");
  EXPECT_TRUE(ShowsText("Buy a Rune board for 50 Diamonds?"));
  Tap("Yes");
  WaitUntil([] { return Me().RuneSetting.size() == 2; }, "the second board");
  RunFor(0.3f);
  EXPECT_EQ(Me().Cash, 10);
  EXPECT_FALSE(IsVisible("Board2/Locked"));

  Tap("Board2/Use");
  EXPECT_EQ(Me().RuneIndex, 1);
  EXPECT_EQ(Preferences::GetInt("CurrentRuneSettingIndex"), 1);
  // As if the run had been killed before any request carried the choice.
  server().service().EditPlayer(Me().objectId, [](Player& player) { player.user.RuneIndex = 0; });
  Launch();
  WaitUntil([] { return !Me().objectId.empty(); }, "the player");
  EXPECT_EQ(Me().RuneIndex, 1);
  OpenRunes();
  EXPECT_TRUE(IsVisible("Board2/InUse"));
}

// Back does not close the popup while it composes, and afterwards nothing is held back.
TEST_F(RuneJourney, ComposingWhilePressingBackLeavesLaterPopupsAndComposesWorking) {
  SignIn();
  const int spark = Kind("Spark");
  Arrange([spark](UserInfo& user) {
    user.Level = 10;
    user.Gold = 10'000;
    for (int i = 0; i < 6; ++i) {
      Give(user, "r" + std::to_string(i), spark, i % 3);
    }
    user.RuneSetting = {{"r0", "r1", "r2"}};
  });
  OpenRunes();
  Tap("Board1/Compose");
  RunFor(0.5f);
  EXPECT_EQ(TextOf("ComposePopup/Compose/Price"), "600");
  EXPECT_EQ(TextOf("ComposePopup/Expected"), "Likely to need level 2");
  Tap("ComposePopup/Compose");
  Back();
  RunFor(0.1f);
  EXPECT_TRUE(IsVisible("ComposePopup/Window"));
  for (int press = 0; press < 30 && IsVisible("ComposePopup/Window"); ++press) {
    Back();
    RunFor(0.1f);
  }
  EXPECT_FALSE(IsVisible("ComposePopup/Window"));
  EXPECT_FALSE(Hub().holdPopup);
  EXPECT_EQ(Me().allRunes.size(), 4);
  EXPECT_EQ(Me().RuneSetting.at(0), std::vector(3, kNone));
  EXPECT_EQ(Me().Gold, 10'000 - 600);
  EXPECT_EQ(Stored().allRunes.size(), 4);

  Hub().ShowPopUpBox("After the composing");
  RunFor(0.3f);
  EXPECT_TRUE(ShowsText("After the composing"));
  Tap("OK");

  for (int box = 0; box < 3; ++box) {
    Tap("Pouch/Rune[" + std::to_string(box) + "]");
    Tap("RuneInfo/Mount");
  }
  EXPECT_EQ(Me().RuneSetting.at(0), (std::vector<std::string>{"r3", "r4", "r5"}));
  Tap("Board1/Compose");
  RunFor(0.5f);
  Tap("ComposePopup/Compose");
  WaitUntil([] { return Me().allRunes.size() == 2; }, "the second composing");
  WaitUntil([this] { return !IsVisible("ComposePopup/Window"); }, "the popup to close");
  EXPECT_EQ(Stored().allRunes.size(), 2);
}

// Other screens may send the player elsewhere while the popup composes, as a new card's "Go to
// the deck" does; the pouch is then kept as the server has it.
TEST_F(RuneJourney, LeavingTheMenuWhileItComposesLosesNothing) {
  SignIn();
  const int spark = Kind("Spark");
  Arrange([spark](UserInfo& user) {
    user.Gold = 1000;
    for (int i = 0; i < 3; ++i) {
      Give(user, "r" + std::to_string(i), spark, i);
    }
    user.RuneSetting = {{"r0", "r1", "r2"}};
  });
  OpenRunes();
  Tap("Board1/Compose");
  RunFor(0.5f);
  // Long enough for the player to be anywhere else by the end of it.
  Find<RuneComposeMenu>("ComposePopup")->time_to_compose = 60;
  Tap("ComposePopup/Compose");
  WaitUntil([] { return Hub().holdPopup; }, "the composing");
  MainMenuController::obj->GoToCardMenu();
  RunFor(1);
  EXPECT_FALSE(Hub().holdPopup);
  EXPECT_EQ(Me().allRunes.size(), 1);

  OpenRunes();
  EXPECT_FALSE(IsVisible("ComposePopup/Window"));
  EXPECT_EQ(TextOf("Pouch/Size"), "1 / 60");
  EXPECT_TRUE(IsVisible("Board1/BoardPlace/Board"));
  EXPECT_EQ(TextOf("Board1/Left/Name"), "An empty place");
}

// A set of the list goes onto the board shown with one press, without counting each rune.
TEST_F(RuneJourney, ASetFromTheListGoesOnTheBoardShown) {
  SignIn();
  const int spark = Kind("Spark");
  const int drip = Kind("Drip");
  const int seed = Kind("Seed");
  Arrange([=](UserInfo& user) {
    user.Level = 5;
    Give(user, "fire", spark, 2);
    Give(user, "water", drip, 0);
    Give(user, "earth", seed, 1);
  });
  OpenRunes();
  EXPECT_TRUE(IsVisible("Pouch/Sets/Badge"));
  Tap("Pouch/Sets");
  EXPECT_FALSE(IsVisible("Pouch/Sets/Badge"));
  EXPECT_EQ(TextOf("RuneSets/Found/Count"), "1 / 6");
  Tap("RuneSets/0000");
  Tap("SetViewer/MountSet");
  EXPECT_EQ(Me().RuneSetting.at(0), (std::vector<std::string>{"water", "earth", "fire"}));
  EXPECT_TRUE(IsVisible("RuneSets/0000/InUse"));
  Back();
  RunFor(0.3f);
  EXPECT_EQ(TextOf("Board1/SetName"), "Kitchen Garden");
}

}  // namespace
}  // namespace orvalen
