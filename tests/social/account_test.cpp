/*
 * Checks what surrounds the player's account: choosing a name, the bar with its counters and
 * sliding rows, the operator's notices, and the level-up popup. Most tests sign in, write values
 * straight into the hub's user, and let the clock run so that timers and slides settle before the
 * screen is read. Notices take another path: they are published on the server, and the tests sign
 * in again before looking for them.
 */
#include "app/menu/main_menu_controller.h"
#include "data/tables/master_table.h"
#include "drive/sight.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/text_input.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "server/operator_settings.h"
#include "social/account/account_info_bar.h"
#include "social/account/user_levelup_popup.h"
#include "social/full_screen_notice.h"
#include "support/expected_errors.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::Gt;
using testing::HasSubstr;
using testing::Lt;
using testing::MatchesRegex;

class AccountTest : public GameTest {
 protected:
  // Looked up at each call and not kept, so it gives the bar of the menu that is up now, also
  // after a second sign-in.
  static AccountInfoBar& bar() { return *MainMenuController::obj->accountInfo; }

  // Presses OK without waiting for an answer, as the name may be refused; the caller checks what
  // followed.
  void TryName(const std::string& name) {
    Find<TextInput>("NameInput")->SetText("");
    Tap("NameInput");
    Type(name);
    Tap("NicknameWindow/OK");
  }

  // In force from yesterday to tomorrow, so it is current however long the test runs.
  static NoticeInGame Notice(std::string id, std::string type, std::string text) {
    const DateTime now = Util::GetServerTime();
    return {std::move(id),  true, now.AddDays(-1), now.AddDays(1), {{"English", std::move(text)}},
            std::move(type)};
  }

  // Replaces the server's whole list, so a second call would drop the notices of the first.
  void Publish(std::vector<NoticeInGame> notices) {
    server().service().EditSettings(
        [&](OperatorSettings& settings) { settings.NoticeInGame = notices; });
  }
};

TEST_F(AccountTest, ANewcomerMustGiveANameAndThenSeesIt) {
  SignInAsNewcomer();
  ASSERT_TRUE(SkipThePrologue());
  Back();
  Tap("NameInput");
  Type("  ");
  // Blanks alone are no name, and a newcomer has none to fall back on, so neither button can be
  // pressed. Back does not close the window either, as the names tried next still use it.
  EXPECT_FALSE(CanTap("NicknameWindow/OK") || CanTap("Cancel"));
  Back();
  RunFor(0.5f);
  TryName("A#1");
  EXPECT_TRUE(ShowsText("cannot hold #"));
  // Holds a zero-width space between the letters. The refusal comes in a popup, which has to be
  // closed before the next try.
  TryName("A\u200bB");
  Wait("PopupBox");
  EXPECT_THAT(TextOf("PopupBox"), HasSubstr("cannot be shown"));
  Tap("PopupBox/OK");
  TryName(" 달빛 Ada ");
  WaitUntilGone("NicknameWindow");
  // The outer blanks are cut off, the inner one is kept, and # with four digits is added.
  EXPECT_THAT(TextOf("UserName"), MatchesRegex("달빛 Ada#[0-9]{4}"));

  MainMenuController::obj->nickNameWindow->SetActive(true);
  // The number is not part of what can be edited, and with a name already given, Cancel now works.
  EXPECT_EQ(TextOf("NameInput"), "달빛 Ada");
  Tap("Cancel");
  WaitUntilGone("NicknameWindow");
}

// The richest player's amounts are shortened where the full ones would not fit, and every counter
// of the bar then shows whole at each shape of the window.
TEST_F(AccountTest, TheBarsCountersFitTheRichestPlayerAtEverySize) {
  SignIn();
  const struct {
    int gold;
    int cash;
    double elixir;
    std::string_view goldText, cashText, elixirText;
  } cases[] = {
      {999'999, 9'999, 300, "999,999", "9,999", "300 / 300"},
      {123'456'789, 98'765'432, 12'345, "123M", "98M", "12.3K / 300"},
      {2'147'483'647, 2'147'483'647, 2'147'483'647, "2.14B", "2.1B", "2.14B / 300"},
  };
  for (const auto& c : cases) {
    UserInfo& user = Hub().user;
    user.Gold = c.gold;
    user.Cash = c.cash;
    user.ExpElixir = c.elixir;
    RadioStation::UserDataUpdated(user);
    for (const Vec2 size : {Vec2(640, 1136), Vec2(1080, 2340), Vec2(1280, 720)}) {
      Resize(static_cast<int>(size.x), static_cast<int>(size.y));
      // The bottle's counter follows its brewing once a second.
      RunFor(1.1f);
      EXPECT_EQ(TextOf("AccountBar/Gold/Label"), c.goldText);
      EXPECT_EQ(TextOf("AccountBar/Cash/Label"), c.cashText);
      EXPECT_EQ(TextOf("AccountBar/Elixir/Label"), c.elixirText);
      for (const char* counter : {"Gold", "Cash", "Elixir", "Stamina"}) {
        const Ref<Label> label = Find<Label>(fmt::format("AccountBar/{}/Label", counter));
        EXPECT_FALSE(label->Layout().cut) << counter << " at " << size.x << "x" << size.y;
      }
    }
  }
}

TEST_F(AccountTest, TheBarCountsDownToTheNextStaminaPointAndMarksAFullBottle) {
  SignIn();
  UserInfo& user = Hub().user;
  const int minutes = MasterTable::Instance().Constants().StaminaChargeTimeByMinute;
  user.Stamina = user.MaxStamina - 1;
  // The last point was spent a full charge ago less 20 seconds, so the next is due in 20; after
  // 1.1 seconds the timer reads 0:18 or 0:19.
  user.LastStaminaSpent = Util::GetServerTime().AddMinutes(-minutes).AddSeconds(20);
  user.ExpElixir = user.MaxExpElixir - 0.9;
  // 360 an hour is 0.1 a second, so the missing 0.9 takes nine seconds. After 1.1 seconds the
  // bottle holds about 299.2, which shows as 299.
  user.RechargeElixirPerHour = 360;
  RunFor(1.1f);
  EXPECT_EQ(TextOf("Stamina/Label"), "29 / 30");
  EXPECT_THAT(TextOf("Stamina/Timer"), MatchesRegex("0:1[89]"));
  // The timer hangs below the row, where the deck's strength slides in: it waits while that shows.
  bar().ShowBattleStat(true);
  RunFor(0.5f);
  EXPECT_FALSE(IsVisible("Stamina/Timer"));
  bar().HideBattleStat();
  EXPECT_TRUE(IsVisible("Stamina/Timer"));
  EXPECT_EQ(TextOf("Elixir"), "299 / 300");
  Press("Stamina/Touch");
  Step(2);
  EXPECT_TRUE(ShowsText("Next point in 0:1"));
  // The finger slides off before it is lifted, so that the release is not a tap on the counter.
  MoveBy({0, -200});
  Release();

  RunFor(21);
  EXPECT_EQ(TextOf("AccountBar/Stamina"), "30 / 30");
  EXPECT_TRUE(IsVisible("Elixir/Full"));
  Hub().AddNewCard(27);
  EXPECT_TRUE(IsVisible("NewCard"));
  // The bottle is still full, but the mark for a new card takes precedence over its own.
  EXPECT_FALSE(IsVisible("Elixir/Full"));
}

TEST_F(AccountTest, TheRowsSlideAndShowTheDeck) {
  SignIn();
  // Lets a second pass so that slides have ended, then gives the visible rows in the order name,
  // stats, gems.
  const auto rows = [this] {
    RunFor(1);
    return std::tuple(IsVisible("UserName"), IsVisible("StatRow"), IsVisible("GemRow"));
  };
  EXPECT_EQ(rows(), std::tuple(true, false, false));
  bar().ShowBattleStat(true);
  EXPECT_EQ(rows(), std::tuple(true, true, false));
  bar().ShowSimpleGemPanel(true);
  EXPECT_EQ(rows(), std::tuple(true, false, true));
  // Sliding and switching at once must end in the same state.
  for (const bool atOnce : {false, true}) {
    bar().StartRoutine(bar().OnEmersiveMode(atOnce));
    EXPECT_EQ(rows(), std::tuple(false, true, false));
    bar().StartRoutine(bar().OffEmersiveMode(atOnce));
    EXPECT_EQ(rows(), std::tuple(true, true, false));
  }

  UserInfo& user = Hub().user;
  user.atk += 100;
  user.TotalCost = 30;
  user.currentCost = 32;
  // Three skills, of which one may be listed: the first is left with a single target card and the
  // second has no icon, so only the third passes.
  user.preApplySkills.assign(3, {});
  for (PreApplySkill& skill : user.preApplySkills) {
    skill.targetCards = {user.allCards[0], user.allCards[1]};
    skill.IconFullName = "SkillIcon/swordFire";
    skill.CausedMasterSkillID = 1;
  }
  user.preApplySkills[0].targetCards.pop_back();
  user.preApplySkills[1].IconFullName = "None";
  RadioStation::UserDataUpdated(user);
  RunFor(1);
  EXPECT_EQ(TextOf("StatRow/Attack"), std::to_string(user.atk));
  EXPECT_EQ(TextOf("StatRow/Cost"), "32 / 30");
  EXPECT_EQ(bar().preApplySkillGrid->Items().size(), 1);
  // Under the account's row the deck's skills would cover the page's header: they hang below the
  // stats only where these stand alone at the top.
  EXPECT_FALSE(bar().preApplySkillGrid->node().IsActive());
  for (const bool atOnce : {false, true}) {
    bar().StartRoutine(bar().OnEmersiveMode(atOnce));
    RunFor(1);
    EXPECT_TRUE(bar().preApplySkillGrid->node().IsActive());
    bar().StartRoutine(bar().OffEmersiveMode(atOnce));
    RunFor(1);
    EXPECT_FALSE(bar().preApplySkillGrid->node().IsActive());
  }
  bar().HideBattleStat();
  EXPECT_EQ(rows(), std::tuple(true, false, false));
}

TEST_F(AccountTest, OperatorNoticesRunInTheTickerAndFillTheScreen) {
  SignIn();
  // The text of a full-screen notice is a list split at commas, picture first and link second,
  // with blanks around the parts ignored. The type is matched without regard to case.
  Publish({Notice("a", "Normal", "Hear ye"), Notice("b", "Normal", "Fair on Friday"),
           Notice("n12", "FullScreen", "CardBack/Fire , https://orvalen.example/fair ,x"),
           Notice("n1", "fullscreen", "CardBack/Water,httpx:evil")});
  SignIn();
  Tap("FullScreenNotice/Link");
  Tap("Mute");
  Tap("FullScreenNotice/Link");
  // Link was tapped on both notices, yet one request was made: the second notice's address is not
  // a web link, so nothing is opened for it.
  EXPECT_THAT(Phone::Requests("OpenLink"), ElementsAre(List{"https://orvalen.example/fair"}));
  Back();
  // The first line comes round again after the last, so the ticker runs in a loop.
  for (const char* line : {"Hear ye", "Fair on Friday", "Hear ye"}) {
    WaitUntil([&] { return TextOf("Ticker") == line; }, line);
  }
  // Asked for again within the same session, the notices do not come back, not even the one that
  // was never muted.
  Hub().ShowFullScreenNotice();
  EXPECT_FALSE(IsVisible("FullScreenNotice"));

  // Muting "n12" does not mute "n1", and the bell shows both.
  SignIn();
  Tap("Mute");
  RunFor(0.5f);
  EXPECT_EQ(Preferences::GetString(FullScreenNotice::kMutedKey), "n12,n1");
  Tap("Notices");
  for (int i = 0; i < 2; ++i) {
    Wait("FullScreenNotice");
    // Notices opened from the bell were asked for, so they offer no muting.
    EXPECT_FALSE(IsVisible("Mute"));
    Tap("FullScreenNotice/Close");
  }
  WaitUntilGone("FullScreenNotice");

  // The picture's path leads out of the picture folder and is not found. The error is announced
  // here so that it does not fail the test, and the notice must stay hidden.
  const ExpectedErrors notFound("Texture not found");
  Hub().fullScreenNotice->Apply(Notice("out", "FullScreen", "../assets/CardBack/Fire"), true);
  EXPECT_FALSE(Hub().fullScreenNotice->IsActiveSelf());
}

// The stat row hides the news band: the ticker waits under it, and runs on once the row has gone.
TEST_F(AccountTest, TheTickerWaitsUnderTheStatRow) {
  SignIn();
  Publish({Notice("a", "Normal", "A line long enough to take a good while to run by")});
  SignIn();
  const Ref<Node> ticker = Find("Ticker");
  const auto x = [&] { return ticker->LocalPosition().x; };
  WaitUntil([&] { return TextOf("Ticker") == "A line long enough to take a good while to run by"; },
            "the line");
  bar().ShowBattleStat(true);
  RunFor(1);
  const float held = x();
  RunFor(1);
  // Exact equality is meant: a ticker that still crept along would differ.
  EXPECT_EQ(x(), held);

  bar().HideBattleStat();
  RunFor(1);
  EXPECT_LT(x(), held);
}

TEST_F(AccountTest, TheLevelUpPopupListsOnlyWhatGrewAndHoldsForASecond) {
  SignIn();
  const auto popup =
      Instantiate(LoadTemplate("UserLevelupPopup"), Hub().uiRoot)->Get<UserLevelupPopup>();
  // A copy set back to what the user had before: with 30 and 62 now, the popup must show 28 to 30
  // and 58 to 62.
  UserInfo before = Hub().user;
  before.MaxStamina -= 2;
  before.TotalCost -= 4;
  popup->Apply(before);
  // Too early to count, as the popup holds for a second; the texts read next show it is still
  // open. The same tap closes it further down.
  Tap("UserLevelupPopup/OK");
  EXPECT_EQ(TextOf("Limits"), "Stamina\n28\n30\nDeck cost\n58\n62");
  EXPECT_EQ(popup->statGrid->cell.y, 60);
  EXPECT_FALSE(IsVisible("SkillHeading"));
  RunFor(1);
  // The button follows what is listed, with no hole in between and no overlap.
  const auto roomAboveOk = [&](const char* above) {
    // Heights grow upwards, so this is the gap between the lower edge of what is above and the
    // upper edge of the button; a negative result would be an overlap.
    return Sight::DrawnArea(*Find(above))->Min().y -
           Sight::DrawnArea(*Find("UserLevelupPopup/OK"))->Max().y;
  };
  EXPECT_THAT(roomAboveOk("UserLevelupPopup/Well"), AllOf(Gt(10), Lt(80)));
  Tap("UserLevelupPopup/OK");
  EXPECT_FALSE(popup->IsActiveSelf());

  Hub().user.Level = 20;
  // The user is compared with itself, so no limit has grown; what is listed here comes from the
  // level of 20.
  popup->Apply(Hub().user);
  RunFor(1);
  EXPECT_EQ(TextOf("Skills"), "Quick Brew\nEnchanting\nBigger Bottle\nBag of Tricks\nStout Heart");
  EXPECT_THAT(roomAboveOk("UserLevelupPopup/Skills"), AllOf(Gt(10), Lt(80)));
  // The skills now stand between the well and the button, so their gap to the well is checked too.
  EXPECT_GT(Sight::DrawnArea(*Find("UserLevelupPopup/Well"))->Min().y,
            Sight::DrawnArea(*Find("UserLevelupPopup/Skills"))->Max().y);
}

}  // namespace
}  // namespace orvalen
