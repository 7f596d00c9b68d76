/*
 * Plays through the ways a player is given or sold something: the daily login, the first week's
 * presents, mail, coupons, packages, the boost, the super box and the level ladder. Each test
 * prepares the account or the operator's settings on the local server, taps through the real
 * windows, then compares balances before and after. Me is the game's own view of the player and
 * Stored is the server's, so checking Stored shows that a payment was really recorded. Server-side
 * edits are followed by a new sign-in or a mail check before the interface is expected to show
 * them.
 */
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "data/reward_names.h"
#include "data/tables/master_table.h"
#include "platform/core/format.h"
#include "platform/ui/image.h"
#include "server/operator_settings.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class PresentsJourney : public GameTest {
 protected:
  static UserInfo& Me() { return Hub().user; }

  // Uses EditPlayer purely to read: the callback copies the user out and changes nothing. The
  // result is a snapshot, so call it again after a step that may change the account.
  UserInfo Stored() {
    UserInfo stored;
    server().service().EditPlayer(Me().objectId, [&](Player& player) { stored = player.user; });
    return stored;
  }
  // The start date lies a day back, so the mail is already open when sent. Without expireAt it
  // carries no expiry.
  void SendMail(std::string id, std::vector<GeneralReward> rewards,
                std::optional<DateTime> expireAt = std::nullopt) {
    server().service().EditSettings([&](OperatorSettings& settings) {
      settings.Mails.push_back({.objectId = id,
                                .Title = "Mail " + id,
                                .Msg = "[RewardsInfo]",
                                .Rewards = std::move(rewards),
                                .StartDate = Util::GetServerTime().AddDays(-1),
                                .ExpireAt = expireAt});
    });
  }
  // Takes whatever reward popups the last claim queued.
  void DismissRewards() { TakeRewardPopups(); }
  // Expects the login window to be on its way and leaves it closed, with its rewards taken, so
  // that the next popup can be reached.
  void TakeDailyLogin() {
    WaitUntil([this] { return IsVisible("ChainLogin/Take"); }, "the daily login");
    Tap("ChainLogin/Take");
    WaitUntil([this] { return IsVisible("ChainLogin/Done"); }, "today's diamonds");
    Tap("ChainLogin/Done");
    DismissRewards();
  }
  void OpenMail() {
    Tap("Mail");
    WaitUntil([this] { return IsVisible("MailBox/ClaimAll"); }, "the mailbox");
    RunFor(1);
  }
};

TEST_F(PresentsJourney, TheDailyLoginAndTheFirstWeeksPresentArePaidOnceAServerDay) {
  SignIn(true);
  const std::vector<int> byDay = MasterTable::Instance().Constants().ChainLoginCash;
  const int cash = Me().Cash;
  TakeDailyLogin();
  // The list is indexed from zero, so the first day's diamonds are at 0 and the second day's,
  // checked further down, at 1.
  EXPECT_EQ(Me().Cash, cash + byDay.at(0));

  WaitUntil([this] { return IsVisible("NewUserPresent/Take"); }, "the first week's present");
  const int gold = Me().Gold;
  Tap("NewUserPresent/Take");
  DismissRewards();
  EXPECT_EQ(Me().Gold, gold + MasterTable::Instance().NewUserPresent[0].Reward.at(0).RewardValue);
  // The stored day is the next one to take, so it reads 2 once day one is claimed.
  EXPECT_EQ(Me().NewUserPresentDay, 2);
  // The button waits for tomorrow, and the server has paid once.
  RunFor(1);
  EXPECT_TRUE(IsVisible("NewUserPresent/Countdown"));
  EXPECT_EQ(Stored().Gold, Me().Gold);
  Tap("NewUserPresent/Close");
  RunFor(1);

  // The next day, after a restart, the run has grown by a day.
  const int before = Stored().Cash;
  // The balance is read before the restart and the clock moves before the player is back, so day
  // two's sign-in is the only thing between the two readings.
  Launch();
  server().service().AdvanceClock(TimeSpan::FromDays(1));
  // The restarted game may bring the player back by itself or stop at the login choice; both ways
  // lead on to the daily login.
  WaitUntil([this] { return !Me().objectId.empty() || IsVisible("Login/Guest"); }, "the player");
  if (Me().objectId.empty()) {
    Tap("Login/Guest");
  }
  TakeDailyLogin();
  EXPECT_EQ(Me().ChainLogin, 2);
  EXPECT_EQ(Stored().Cash, before + byDay.at(1));
  WaitUntil([this] { return IsVisible("NewUserPresent/Take"); }, "day two's present");
  Tap("NewUserPresent/Take");
  DismissRewards();
  EXPECT_EQ(Stored().NewUserPresentDay, 3);
}

// A sign-in after the server's midnight takes the next day's present, which is a card, and the
// main menu is left clear.
TEST_F(PresentsJourney, TheNextDaysCardIsTakenAtTheFirstSignInAfterTheServersMidnight) {
  const DateTime now = Clock::UtcNow();
  // Sets the server three minutes before its midnight whatever the real time. At 10:00 UTC the
  // lead is 13 h 57 min, which gives 23:57; the five minutes added later make it 00:02 on the next
  // day.
  serverClockLead = now.Date().AddDays(1).AddMinutes(-3) - now;
  SignIn();
  EXPECT_EQ(Stored().NewUserPresentDay, 2);
  // A second sign-in on the same server day must not move the present on.
  SignIn();
  EXPECT_EQ(Stored().NewUserPresentDay, 2);
  // As long as a few battles take.
  Clock::Advance(TimeSpan::FromMinutes(5));
  SignIn();
  EXPECT_EQ(Stored().NewUserPresentDay, 3);
  EXPECT_FALSE(Hub().user.CheckNewUserPresent());
  EXPECT_FALSE(IsVisible("NewUserPresent/Close"));
}

// Each day's tile says once what it holds, and its arrow leads only to the next day beside it.
TEST_F(PresentsJourney, TheFirstWeeksTilesSayEachAmountOnceAndLeadAlongTheirRows) {
  SignIn(true);
  TakeDailyLogin();
  WaitUntil([this] { return IsVisible("NewUserPresent/Take"); }, "the first week's present");
  RunFor(1);
  EXPECT_EQ(TextOf("NewUserPresent/Day1/Name"),
            MasterTable::Instance().NewUserPresent[0].GetName());
  for (int day = 1; day <= 7; ++day) {
    const std::string tile = fmt::format("NewUserPresent/Day{}", day);
    EXPECT_EQ(TextOf(tile + "/Present/Count"), "") << day;
    // The tiles stand three to a row, so days 1, 2, 4 and 5 have an arrow, days 3 and 6 end their
    // rows, and day 7 has nothing after it.
    EXPECT_EQ(IsVisible(tile + "/Arrow"), day % 3 != 0 && day < 7) << day;
  }
}

TEST_F(PresentsJourney, AnOperatorsMailLightsTheBadgeAndIsClaimedOnceWhileAnExpiredOneIsSkipped) {
  SignIn();
  SendMail("hundred", {{"Cash", 100}});
  // Still valid when the badge is checked, and an hour past its expiry once the clock has moved on
  // by two.
  SendMail("late", {{"Gold", 500}}, Util::GetServerTime().AddHours(1));
  MainMenuController::obj->CheckUserMail();
  WaitUntil([this] { return IsVisible("Mail/Badge"); }, "the mail badge");
  server().service().AdvanceClock(TimeSpan::FromHours(2));

  const UserInfo before = Stored();
  OpenMail();
  // Looks the button up at each call, so the same check can be made before and after the claim.
  const auto face = [this] { return Find<Image>("MailBox/ClaimAll")->SpriteName(); };
  EXPECT_EQ(face(), "button_primary");
  Tap("MailBox/ClaimAll");
  DismissRewards();
  // The welcome's gold and the operator's diamonds; nothing of the expired mail.
  const UserInfo after = Stored();
  EXPECT_EQ(after.Cash, before.Cash + 100);
  EXPECT_EQ(after.Gold, before.Gold + 3000);
  // With nothing left to claim it no longer looks like the thing to do, and says so when tapped.
  EXPECT_EQ(face(), "button_secondary");
  Tap("MailBox/ClaimAll");
  EXPECT_TRUE(IsVisible("text=There is nothing to claim."));
  RunFor(1);
  EXPECT_EQ(Stored().Cash, after.Cash);

  // A fresh launch and sign-in load the account again, which shows that the claim neither vanished
  // nor paid twice.
  Launch();
  SignIn();
  EXPECT_EQ(Me().Cash, after.Cash);
  EXPECT_EQ(Me().Gold, after.Gold);
}

// A mail's text names each kind of reward once, with amounts of one kind added up.
TEST_F(PresentsJourney, AMailSaysWhatItHoldsWithEachAmountCountedOnce) {
  SignIn();
  SendMail("back", {{"CardBack", 3}});
  SendMail("cash", {{"Cash", 100}, {"Cash", 20}});
  MainMenuController::obj->CheckUserMail();
  WaitUntil([this] { return IsVisible("Mail/Badge"); }, "the mail badge");
  OpenMail();
  // Builds the expected wording with the game's own naming function, so the test depends on the
  // amounts and not on the text. The two Cash rewards of 100 and 20 must show as a single 120.
  const auto name = [](std::string type, int value) {
    const GeneralReward reward(std::move(type), value);
    return ClientUtil::GetRewardName(reward, reward.IsAddableType());
  };
  EXPECT_TRUE(ShowsText(name("CardBack", 3))) << Tree();
  EXPECT_TRUE(ShowsText(name("Cash", 120))) << Tree();
}

TEST_F(PresentsJourney, AClaimWhoseAnswerIsLostAndWhoseGameIsKilledPaysOnce) {
  SignIn();
  SendMail("hundred", {{"Cash", 100}});
  const UserInfo before = Stored();
  OpenMail();
  // The fault has to be in place before the tap. It is set back to 0 after the relaunch, so that
  // the second claim can get its answer.
  server().Fail("ClaimMailReward", 100, LocalServer::Fault::LoseReply);
  Tap("MailBox/ClaimAll");
  RunFor(3);
  Launch();
  server().Fail("ClaimMailReward", 0);
  SignIn();
  OpenMail();
  Tap("MailBox/ClaimAll");
  DismissRewards();
  // Both claims together may add the mail's 100 diamonds and the welcome's 3000 gold just once.
  EXPECT_EQ(Stored().Cash, before.Cash + 100);
  EXPECT_EQ(Stored().Gold, before.Gold + 3000);
}

TEST_F(PresentsJourney, ACouponIsAcceptedOnceAndAPackageArrivesByMailAndIsNotSoldAgain) {
  SignIn();
  server().service().EditSettings([](OperatorSettings& settings) {
    settings.Coupons.push_back({.Code = "LANTERN", .Rewards = {{"Cash", 200}}});
  });
  OpenMail();
  const int cash = Stored().Cash;
  // The second attempt sends the same code again. It must add nothing, and it leaves a popup that
  // has to be closed before the mailbox can be.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Tap("MailBox/Coupon");
    Tap("CouponBox/Code");
    Type("LANTERN");
    Tap("CouponBox/Send");
    DismissRewards();
  }
  EXPECT_EQ(Stored().Cash, cash + 200);
  EXPECT_TRUE(IsVisible("PopupBox"));
  Tap("PopupBox/OK");
  Tap("MailBox/Window/Close");
  RunFor(1);

  Tap("Shop");
  Tap("PackageTab");
  const MasterPackageItem& satchel = MasterTable::Instance().Package[0];
  // Package rows are named by the shop item's ID, which also indexes the price in the Shop table.
  const std::string row = "Package" + std::to_string(satchel.ShopItemID);
  Tap(row + "/Buy");
  Tap("PopupBox2/Yes");
  RunFor(2);
  EXPECT_FALSE(IsVisible(row + "/Buy"));
  EXPECT_TRUE(IsVisible(row + "/Bought"));
  const UserInfo paid = Stored();
  // The coupon's 200 is still in the balance, so the price comes off the sum of both.
  EXPECT_EQ(paid.Cash,
            cash + 200 - MasterTable::Instance().Shop[satchel.ShopItemID].CurrencyAmount);

  Launch();
  SignIn();
  OpenMail();
  EXPECT_TRUE(IsVisible("text=Apprentice's Satchel"));
  EXPECT_EQ(Me().Cash, paid.Cash);
}

TEST_F(PresentsJourney, ACircleRunsTheLadderPaysOnceAndASuperBoxOpensToARevealedCard) {
  SignIn();
  const MasterTable& tables = MasterTable::Instance();
  const int perBox = tables.Constants().ReqDiaCntToBox;
  // The balance is set to exactly one box's worth of diamonds, so whatever is missing from it
  // later is what was spent. The sign-in after it brings the new balance into the game.
  server().service().EditPlayer(Me().objectId, [&](Player& player) { player.user.Cash = perBox; });
  SignIn();
  Tap("Shop");
  Tap("MemberTab");
  Tap("Boost/Join");
  Tap("PopupBox2/Yes");
  WaitUntil([this] { return IsVisible("Boost/Extend"); }, "the running boost");
  EXPECT_TRUE(IsVisible("Boost/Runs"));
  const DateTime joined = Stored().ChainLoginBoostDate;
  EXPECT_GT(joined, Util::GetServerTime().AddDays(29));

  // Extending costs what joining did, and adds its days to the end.
  const auto boost =
      std::ranges::find(tables.Shop, "ChainLoginBoost", &MasterShopItem::ProductType);
  ASSERT_NE(boost, tables.Shop.end());
  EXPECT_EQ(TextOf("Boost/Extend/Price"), ToText(boost->CurrencyAmount, "N0"));
  Tap("Boost/Extend");
  Tap("PopupBox2/Yes");
  // Waits for the game's own date to move, since the boost was already running and the Extend
  // button alone would prove nothing.
  WaitUntil([&] { return Me().ChainLoginBoostDate > joined; }, "the longer boost");
  const UserInfo boosted = Stored();
  // The days count from the old end, not from the moment of extending.
  EXPECT_EQ(boosted.ChainLoginBoostDate, joined.AddDays(boost->ProductValue));
  EXPECT_EQ(boosted.Cash, perBox - 2 * boost->CurrencyAmount);

  // What was spent went into the super box's gauge.
  EXPECT_EQ(boosted.CurrentSuperBoxProgress, perBox - boosted.Cash);
  // Grants the box directly, as the two payments need not fill the gauge.
  server().service().EditPlayer(Me().objectId, [](Player& player) { player.user.SuperBoxCnt = 1; });
  SignIn();
  Tap("Shop");
  Tap("MemberTab");
  const size_t cards = Me().allCards.size();
  Tap("SuperBox/Open");
  WaitUntil([this] { return IsVisible("Stage/GachaCardArea/Drop/Card"); }, "the drawn card");
  Tap("Stage/GachaCardArea/Drop/Card");
  WaitUntil([this] { return IsVisible("CloseGroup/Done"); }, "the end of the reveal");
  Tap("CloseGroup/Done");
  RunFor(1);
  EXPECT_EQ(Stored().SuperBoxCnt, 0);
  // A draw that adds no new entry to the collection passes as well.
  EXPECT_GE(Me().allCards.size(), cards);
  EXPECT_EQ(TextOf("SuperBox/Count"), "x0");
}

TEST_F(PresentsJourney, TheLadderIsBoughtOnceAndEachOfItsPresentsIsClaimedOnce) {
  SignIn();
  const MasterShopItem* ladder = nullptr;
  for (const MasterShopItem& item : MasterTable::Instance().Shop) {
    if (item.ProductType == "LevelUpPackage") {
      ladder = &item;
    }
  }
  ASSERT_NE(ladder, nullptr);
  const MasterLvUPPackageReward& first = MasterTable::Instance().MasterLvUPPackageReward[0];
  server().service().EditPlayer(Me().objectId, [&](Player& player) {
    // Exactly the ladder's price and the first step's level: enough to buy it and claim step one,
    // while step two stays out of reach.
    player.user.Cash = ladder->CurrencyAmount;
    player.user.Level = first.Level;
  });
  SignIn();
  Tap("Shop");
  Tap("PackageTab");
  const std::string row = "Package" + std::to_string(ladder->ID);
  Tap(row + "/Ladder");
  Tap("Package2/Package/Buy");
  Tap("PopupBox2/Yes");
  WaitUntil([this] { return IsVisible("Step1/Claim"); }, "the first present");
  EXPECT_FALSE(IsVisible("Step2/Claim"));
  // Read after the purchase, so the difference below is the present alone.
  const int cash = Stored().Cash;
  Tap("Step1/Claim");
  DismissRewards();
  EXPECT_TRUE(IsVisible("Step1/Taken"));
  EXPECT_EQ(Stored().Cash, cash + first.Reward.at(0).RewardValue);
  EXPECT_TRUE(IsVisible("Package2/Package/Bought"));
}

}  // namespace
}  // namespace orvalen
