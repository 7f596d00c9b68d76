/*
 * Plays the master skill menu by taps and compares three things: the texts on screen, the client's
 * user and the player stored on the server. A test that needs a certain level, gold or skill level
 * edits the server's player, signs in again and only then opens the menu. Gates, prices and values
 * are read from MasterTable, so the checks follow the tables' numbers.
 */
#include "cards/mastery/master_menu.h"
#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

// The master skills, opened from the masteries and raised with real taps against the server.
class MasterMenuTest : public GameTest {
 protected:
  void SetUp() override { SignIn(); }

  void Arrange(int level, int gold) {
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
      player.user.Level = level;
      player.user.Gold = gold;
    });
    // The edit touches the server's player only; signing in again brings it to Hub().user, from
    // which the menu is drawn.
    SignIn();
  }

  // Copies the user out from inside the edit callback and changes nothing, so a check on it tells
  // whether a raise really reached the server.
  UserInfo Stored() {
    UserInfo stored;
    server().service().EditPlayer(Hub().user.objectId,
                                  [&](Player& player) { stored = player.user; });
    return stored;
  }

  void Open() {
    Tap("Masteries");
    Tap("MasterSkills");
    Wait("MasterSkill/EnchantSkill/Raise");
  }
};

TEST_F(MasterMenuTest, ASkillIsRaisedAtItsGateForTheTablesGoldAndRefusedBelowIt) {
  const MasterUserSkill& first = *MasterTable::Instance().GetUserSkill("EnchantSkill", 0);
  // One level short but with the full price, so the level alone refuses the raise.
  Arrange(first.ReqUserLevelToNextLevel - 1, first.ReqGoldToNextLevel);
  Open();
  EXPECT_EQ(TextOf("EnchantSkill/Limit"),
            fmt::format("Needs level {}", first.ReqUserLevelToNextLevel));
  EXPECT_FALSE(CanTap("EnchantSkill/Raise"));
  EXPECT_EQ(Preferences::GetInt(MasterMenu::kLastNotiLevelKey), Hub().user.Level);
  Back();

  // The gold is exactly the price, which is why the stored gold must end at 0.
  Arrange(first.ReqUserLevelToNextLevel, first.ReqGoldToNextLevel);
  Open();
  EXPECT_EQ(TextOf("EnchantSkill/Level"), "Lv.0");
  EXPECT_EQ(TextOf("EnchantSkill/Raise/Price"), ToText(first.ReqGoldToNextLevel, "N0"));
  Tap("EnchantSkill/Raise");
  EXPECT_EQ(TextOf("MasterSkillEnchant/Question"),
            fmt::format("Raise it for {} gold?", ToText(first.ReqGoldToNextLevel, "N0")));
  Tap("MasterSkillEnchant/Raise");
  // The tap returns before the new level is there, so the test waits for the client's user and
  // then gives the row time to redraw.
  WaitUntil([] { return Hub().user.EnchantSkillLevel == 1; }, "the new level");
  RunFor(0.5f);
  EXPECT_EQ(TextOf("EnchantSkill/Level"), "Lv.1");
  EXPECT_EQ(Stored().EnchantSkillLevel, 1);
  EXPECT_EQ(Stored().Gold, 0);
  // The next level is gated higher.
  EXPECT_FALSE(CanTap("EnchantSkill/Raise"));
}

TEST_F(MasterMenuTest, OfTheSkillsThatCanBeRaisedOnlyTheFirstHasTheBrassButton) {
  Arrange(30, 1'000'000);
  Open();
  RunFor(0.5f);
  std::vector<std::string> brass;
  int raisable = 0;
  for (const std::optional<MasterUserSkill>& skill : Hub().user.GetMasterSkills()) {
    // The empty entry must be ruled out first, since the button's name is built from the skill's
    // type.
    if (!skill || !IsVisible(skill->Type + "/Raise")) {
      continue;
    }
    raisable += CanTap(skill->Type + "/Raise") ? 1 : 0;
    if (Find<Image>(skill->Type + "/Raise")->SpriteName() == "button_primary") {
      brass.push_back(skill->Type);
    }
  }
  // With a single raisable skill, one brass button would prove nothing.
  ASSERT_GT(raisable, 1);
  EXPECT_THAT(brass, testing::ElementsAre("EnchantSkill"));
}

TEST_F(MasterMenuTest, WithoutTheGoldTheButtonSaysSoAndNothingIsSent) {
  const MasterUserSkill& first = *MasterTable::Instance().GetUserSkill("ElixirBottle", 0);
  // The gate is met and one gold is missing: unlike a level too low, this leaves the button
  // tappable, and the tap is answered with a message.
  Arrange(first.ReqUserLevelToNextLevel, first.ReqGoldToNextLevel - 1);
  Open();
  Tap("ElixirBottle/Raise");
  EXPECT_TRUE(ShowsText("You do not have enough gold."));
  EXPECT_FALSE(IsVisible("MasterSkillEnchant"));
  EXPECT_EQ(Stored().ElixirBottleLevel, 0);
}

// The board makes room for the trick's button once, however often the menu redraws or reopens.
TEST_F(MasterMenuTest, TheBoardGrowsForTheTricksButtonOnlyOnce) {
  Open();
  ASSERT_TRUE(IsVisible("MasterSkill/HowToUseTrick"));
  // Measured after the first opening has made its room, so a second growth would show as a
  // difference.
  const Vec2 size = Find<Image>("MasterSkill/Board")->Size();
  for (int redraw = 0; redraw < 3; ++redraw) {
    RadioStation::UserDataUpdated(Hub().user);
  }
  EXPECT_EQ(Find<Image>("MasterSkill/Board")->Size(), size);
  Back();
  // The old board must be gone first, or the size could be read from it instead of the reopened
  // one.
  WaitUntilGone("MasterSkill/Board");
  Tap("MasterSkills");
  Wait("MasterSkill/EnchantSkill/Raise");
  EXPECT_EQ(Find<Image>("MasterSkill/Board")->Size(), size);
}

// Each row's next value comes from its own table, and a skill at its top has none and no button.
TEST_F(MasterMenuTest, ARowShowsItsOwnNextValueAndNothingPastItsTop) {
  const MasterTable& tables = MasterTable::Instance();
  server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
    player.user.SuperSwapLevel = 3;
    player.user.ElixirRechargeLevel = 2;
  });
  SignIn();
  Open();
  // At level 2 the next value stands in the row for level 3.
  EXPECT_EQ(TextOf("ElixirRecharge/Next"),
            fmt::format("{} min", tables.GetUserSkill("ElixirRecharge", 3)->Value));
  // Guards the premise: if the table let level 3 rise further, the checks below would not apply.
  ASSERT_FALSE(tables.GetUserSkill("SuperSwap", 3)->Upgradable);
  EXPECT_EQ(TextOf("SuperSwap/Next"), "");
  EXPECT_FALSE(IsVisible("SuperSwap/Raise"));
  EXPECT_TRUE(IsVisible("SuperSwap/Completed"));
}

}  // namespace
}  // namespace orvalen
