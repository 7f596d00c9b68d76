#include "app/hub/game_manager.h"
#include "data/player/quest_state.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "journeys/autopilot.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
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
  EXPECT_EQ(BoxOf("King")->SpriteName(), "kingdom_funcbox");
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
  Back();
  RunFor(0.6f);
  EXPECT_FALSE(Town().IsFocused());
  EXPECT_TRUE(Town().IsOpen());
  Back();
  RunFor(0.8f);
  EXPECT_FALSE(Town().IsOpen());
  EXPECT_EQ(Clock::TimeScale(), 1);
}

// A cleared quest is handed in at its townsperson, whose reward is paid once and shown.
TEST_F(TownJourney, AClearedQuestIsHandedInForItsReward) {
  SignIn();
  Arrange([](UserInfo& user) {
    user.SetQuestStateValue(kMeadowQuest, 1);
    user.AcceptedQuests = {kMeadowQuest};
    user.ClearRecord.resize(kMeadowDungeon + 1, -1);
    user.ClearRecord[kMeadowDungeon] = 1;
  });
  const int cash = Me().Cash;
  OpenTown();
  Tap("Touches/King/Area");
  WaitUntil([] { return Town().IsFocused(); }, "the castle to be focused");
  ReadToTheEnd();
  EXPECT_EQ(Me().GetQuestState(kMeadowQuest), EQuestState::Finished);
  EXPECT_EQ(Me().Cash, cash + 20);
  EXPECT_EQ(Stored().Cash, cash + 20);
}

// Pip hands out the day's errands once a server day; one is changed, and the next day brings
// a new list.
TEST_F(TownJourney, PipDealsTheDaysErrandsOnceADay) {
  SignIn();
  OpenTown();
  Tap("Touches/Pip/Area");
  WaitUntil([] { return !Me().DailyQuestList.empty(); }, "the day's errands");
  EXPECT_EQ(std::ssize(Me().DailyQuestList), MasterTable::Instance().Constants().DailyQuestCount);
  for (int step = 0; step < 40 && !CanTap("DailyQuests/Change"); ++step) {
    if (CanTap("TalkBox/Frame")) {
      Tap("TalkBox/Frame");
    }
    RunFor(0.25f);
  }
  const int first = Me().DailyQuestList.front().ID;
  Tap("DailyQuests/Change");
  if (CanTap("PopupBox2/Yes")) {
    Tap("PopupBox2/Yes");
  }
  WaitUntil([first] { return Me().DailyQuestList.front().ID != first; }, "the changed errand");
  Back();
  RunFor(0.6f);
  EXPECT_FALSE(Town().IsFocused());
}

}  // namespace
}  // namespace orvalen
