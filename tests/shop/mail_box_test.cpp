#include "app/menu/main_menu_controller.h"
#include "support/game_test.h"
#include "support/screen_box.h"

namespace orvalen {
namespace {

using MailBoxTest = GameTest;

// Opening the mailbox polls at once when the last poll is stale, and the menu counts its 300 s
// from then; a fresh poll is left alone.
TEST_F(MailBoxTest, OpeningItPollsAgainOnlyAfterTwentySecondsAndRestartsThePoll) {
  SignIn();
  const auto lastPoll = [] { return MainMenuController::obj->lastFetchUserMail; };
  WaitUntil([&] { return lastPoll() != DateTime{}; }, "the first poll");
  const DateTime first = lastPoll();
  Tap("Mail");
  Wait("MailBox/ClaimAll");
  RunFor(1);
  EXPECT_EQ(lastPoll(), first);
  Back();
  WaitUntilGone("MailBox/ClaimAll");

  RunFor(30);
  Tap("Mail");
  Wait("MailBox/ClaimAll");
  RunFor(1);
  const DateTime reopened = lastPoll();
  EXPECT_GT(reopened - first, TimeSpan::FromSeconds(20));
  Back();
  // The poll that was due 300 s after the first is not sent; the next is 300 s after the opening.
  RunFor(static_cast<float>((first + TimeSpan::FromSeconds(305) - Clock::UtcNow()).TotalSeconds()));
  EXPECT_EQ(lastPoll(), reopened);
  RunFor(
      static_cast<float>((reopened + TimeSpan::FromSeconds(301) - Clock::UtcNow()).TotalSeconds()));
  EXPECT_GT(lastPoll(), reopened);
}

// A few letters leave room in the well: a note under the last one says what comes here, inside
// the well, and goes with the letters.
TEST_F(MailBoxTest, UnderItsLastLetterItSaysWhatComesHereWhileThereIsRoom) {
  SignIn();
  Tap("Mail");
  Wait("MailMessage");
  RunFor(1);
  ASSERT_TRUE(IsVisible("MailBox/Foot/Text"));
  const auto BoxOf = [this](const char* target) { return ScreenBox::Of(*Find<UiElement>(target)); };
  const ScreenBox foot = BoxOf("MailBox/Foot");
  const ScreenBox letter = BoxOf("MailMessage");
  const ScreenBox well = BoxOf("MailBox/List");
  EXPECT_LE(foot.max.y, letter.min.y);
  EXPECT_GT(foot.max.y, letter.min.y - 0.1f) << "right under it";
  EXPECT_TRUE(well.Holds(foot));
  EXPECT_FALSE(IsVisible("MailBox/Empty"));

  Tap("MailBox/ClaimAll");
  RunFor(2);
  if (CanTap("RewardPopup/OK")) {
    Tap("RewardPopup/OK");
  }
  Tap("MailBox/ClearReceived");
  Tap("PopupBox2/Yes");
  WaitUntilGone("MailMessage");
  RunFor(1);
  EXPECT_TRUE(IsVisible("MailBox/Empty"));
  EXPECT_FALSE(IsVisible("MailBox/Foot"));
}

}  // namespace
}  // namespace orvalen
