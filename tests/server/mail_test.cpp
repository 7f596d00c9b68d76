/*
 * Checks the mailbox through the calls a client makes: fetching, claiming and deleting. Operator
 * mail is written into the service's settings and reaches a player when the mailbox is fetched, so
 * the tests arrange, fetch, and then act on the mail's objectId. Claims are judged by the error
 * code and by the player's balance, and repeated calls show that neither a mail nor its payment is
 * doubled. Moving the service's clock brings on expiry and the next day's membership mail.
 */
#include "support/server_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class MailTest : public ServerTest {
 protected:
  List Fetch() { return me.Call("FetchUserMail")["Mails"].AsList(); }

  // The operator's mail, found in the mailbox by its title.
  Dict Find(std::string_view title) {
    for (const Value& mail : Fetch()) {
      if (mail.AsDict()["Title"].ToString() == title) {
        return mail.AsDict().Copy();
      }
    }
    // The failure is recorded but the test goes on, with an empty mail in hand.
    ADD_FAILURE() << "No mail " << title;
    return {};
  }

  // The title is made from the id, so "cash" is later found as "Mail cash". A start date of
  // yesterday puts the mail in force at once, and without `expireAt` it has no end.
  void SendFromOperator(std::string id, std::vector<GeneralReward> rewards,
                        std::optional<DateTime> expireAt = std::nullopt) {
    service->EditSettings([&](OperatorSettings& settings) {
      settings.Mails.push_back({.objectId = id,
                                .Title = "Mail " + id,
                                .Msg = "[RewardsInfo]",
                                .Rewards = rewards,
                                .StartDate = Clock::UtcNow().AddDays(-1),
                                .ExpireAt = expireAt});
    });
  }

  // Gives the error code as text, "0" for success. The mail may be one fetched earlier, since just
  // its objectId is used.
  std::string Claim(const Dict& mail) {
    return me.ErrNo("ClaimMailReward", {{"objID", mail["objectId"]}, {"LocalizedTitle", "Hi"}});
  }
};

TEST_F(MailTest, AnOperatorsMailArrivesOnceAndPaysOnce) {
  SendFromOperator("cash", {{"Cash", 100}});
  const Dict mail = Find("Mail cash");
  EXPECT_FALSE(mail.Contains("ExpireAt"));  // It never expires.
  EXPECT_EQ(Fetch().size(), 2U);            // With the welcome, and no second copy.

  const int cash = me.user.Cash;
  ASSERT_EQ(Claim(mail), "0");
  EXPECT_EQ(me.user.Cash, cash + 100);
  EXPECT_EQ(Claim(mail), "MAIL_ALREADY_CLAIMED");
  // The journal's entry names the letter by its title.
  const Value log =
      me.Result("classes/UserActionLog", {{"equalTo", Dict{{"GameUser", me.user.objectId}}}});
  int claims = 0;
  for (const Value& record : log.AsList()) {
    const Dict& entry = record.AsDict()["fields"].AsDict();
    if (entry["Func"].ToString() == "ClaimMailReward") {
      ++claims;
      EXPECT_EQ(entry["Param"].AsDict()["Title"].ToString(), "Mail cash");
    }
  }
  // The second claim was refused and left no entry, so the journal has one entry for one payment.
  EXPECT_EQ(claims, 1);
  Restart();
  me.Call("GameBoot");
  EXPECT_EQ(me.user.Cash, cash + 100);
  // The claimed mark must outlast the restart just as the cash does, or the mail could be paid
  // again.
  EXPECT_TRUE(Find("Mail cash")["Claimed"].ToBool());
}

TEST_F(MailTest, ExpiredMailsAndOtherPlayersMailsAreNotPaid) {
  // The mail has a day to run and is fetched while it is valid. The clock then moves two days, so
  // that it expires between the fetch and the claim.
  SendFromOperator("late", {{"Gold", 500}}, Clock::UtcNow().AddDays(1));
  const Dict late = Find("Mail late");
  service->AdvanceClock(TimeSpan::FromDays(2));
  const int gold = me.user.Gold;
  EXPECT_EQ(Claim(late), "MAIL_EXPIRED");

  TestClient other = NewDevice();
  other.Join("other");
  // The id exists, yet the answer is MAIL_NOT_FOUND and not MAIL_EXPIRED: a player's calls reach
  // no further than their own mailbox.
  EXPECT_EQ(other.ErrNo("ClaimMailReward", {{"objID", late["objectId"]}}), "MAIL_NOT_FOUND");
  EXPECT_EQ(other.ErrNo("DeleteUserMail", {{"objID", late["objectId"]}}), "MAIL_NOT_FOUND");
  // The mail was over before the other player looked.
  const Dict theirs = other.Call("FetchUserMail");
  for (const Value& mail : theirs["Mails"].AsList()) {
    EXPECT_NE(mail.AsDict()["Title"].ToString(), "Mail late");
  }
  // The boot brings the server's state of the player before the gold is compared.
  me.Call("GameBoot");
  EXPECT_EQ(me.user.Gold, gold);
}

TEST_F(MailTest, AMailWithoutRewardsIsClaimedAndOnlyClaimedOnesAreCleared) {
  SendFromOperator("note", {});
  SendFromOperator("gift", {{"Gold", 10}});
  const Dict note = Find("Mail note");
  const Dict gift = Find("Mail gift");
  // An unclaimed mail cannot be deleted by its id, which would lose its reward.
  EXPECT_EQ(me.ErrNo("DeleteUserMail", {{"objID", gift["objectId"]}}), "MAIL_NOT_CLAIMED");
  ASSERT_EQ(Claim(note), "0");
  // Of the three mails just the note is claimed, so it alone goes. The welcome and the gift stay,
  // in that order.
  ASSERT_EQ(me.ErrNo("DeleteClaimedUserMail"), "0");
  std::vector<std::string> left;
  for (const Value& mail : Fetch()) {
    left.push_back(mail.AsDict()["Title"].ToString());
  }
  EXPECT_THAT(left, ElementsAre("MAIL_WELCOME_TITLE", "Mail gift"));
  ASSERT_EQ(Claim(gift), "0");
  ASSERT_EQ(me.ErrNo("DeleteUserMail", {{"objID", gift["objectId"]}}), "0");
  // The welcome needs a claim of its own, or the last clearing would leave it behind.
  ASSERT_EQ(Claim(Find("MAIL_WELCOME_TITLE")), "0");
  ASSERT_EQ(me.ErrNo("DeleteClaimedUserMail"), "0");
  EXPECT_THAT(Fetch(), IsEmpty());
}

TEST_F(MailTest, ARunningMembershipPaysIntoTheMailboxOnceAServerDay) {
  // Three days ahead keeps the membership running after the clock moves on by one.
  Arrange([](Player& player) { player.user.DiamondMemberDate = Clock::UtcNow().AddDays(3); });
  const auto paid = [&] {
    return std::ranges::count_if(Fetch(), [](const Value& mail) {
      return mail.AsDict()["Title"].ToString() == "MAIL_DIA_MEMBER_TITLE";
    });
  };
  EXPECT_EQ(paid(), 1);
  // A second fetch on the same day adds nothing. The 2 after the clock has moved counts
  // yesterday's mail, still in the box, and today's.
  EXPECT_EQ(paid(), 1);
  service->AdvanceClock(TimeSpan::FromDays(1));
  EXPECT_EQ(paid(), 2);
}

TEST_F(MailTest, AResidentWhoBecomesAFriendWritesOnce) {
  me.Call("FetchFriendInfo");
  const Dict friends = me.Call("FetchFriendInfo");
  const List& inviters = friends["InviterFriendInfos"].AsList();
  ASSERT_FALSE(inviters.empty());
  ASSERT_EQ(me.ErrNo("AcceptFriend", {{"Msg", inviters[0].AsDict()["objectId"]}}), "0");
  // Counted by the start of the title, as the rest of it is not fixed here. The second count shows
  // that another fetch brings no second letter.
  const auto letters = [&] {
    return std::ranges::count_if(Fetch(), [](const Value& mail) {
      return mail.AsDict()["Title"].ToString().starts_with("A letter from ");
    });
  };
  EXPECT_EQ(letters(), 1);
  EXPECT_EQ(letters(), 1);
}

}  // namespace
}  // namespace orvalen
