#include "app/menu/main_menu_controller.h"
#include "support/game_test.h"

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

}  // namespace
}  // namespace orvalen
