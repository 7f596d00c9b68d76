/*
 * Checks nicknames, friend requests, stamina gifts, friend slots, helpers, and at the end the
 * represent card and achievement rewards. Several clients share one server: me asks or answers,
 * newcomers such as Bo and Eve play the other side, and seeded players answer by themselves.
 * Listed reads a client's own view of its friends anew, so both sides of a friendship can be
 * compared. Moving the service's clock on brings back what is limited by time.
 */
#include "data/player/friend_user_info.h"
#include "server/errors.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;
using testing::SizeIs;

// Fetches on every call and keeps the order of the reply. The objectId read here holds a player's
// friendId, which is why the tests compare the two.
std::vector<std::string> Listed(TestClient& client, std::string_view list) {
  std::vector<std::string> ids;
  const Dict reply = client.Call("FetchFriendInfo");
  for (const Value& player : reply.At(list).AsList()) {
    ids.push_back(player.AsDict()["objectId"].AsText());
  }
  return ids;
}

class FriendsServerTest : public ServerTest {
 protected:
  // Makes another player on a device of its own, on the same server as me, with the name also set
  // as nickname.
  TestClient Newcomer(const std::string& name) {
    TestClient client = NewDevice();
    client.Join(name);
    client.Call("SetNickname", {{"Nickname", name}});
    return client;
  }

  // Takes one call from each side, since a request alone makes no friends. A failed ASSERT leaves
  // only this helper, not the test that called it.
  void Befriend(TestClient& other) {
    ASSERT_EQ(me.ErrNo("ReqFriendForSearch", {{"receiver", other.friendId}}), "0");
    ASSERT_EQ(other.ErrNo("AcceptFriend", {{"Msg", me.friendId}}), "0");
  }

  // Seeded players say yes at once, so asking is enough. The count must not exceed the players
  // recommended, because resize would fill up with empty ids.
  std::vector<std::string> BefriendSeeded(size_t count) {
    std::vector<std::string> ids = Listed(me, "RecommendedFriends");
    ids.resize(count);
    for (const std::string& id : ids) {
      EXPECT_EQ(me.ErrNo("ReqFriendForSearch", {{"receiver", id}}), "0");
    }
    return ids;
  }

  // Room for stamina is needed before a gift can be taken; with a full bar the server answers
  // STAMINA_FULL.
  void Tire() {
    Arrange([](Player& player) { player.user.Stamina = 0; });
  }
};

TEST_F(FriendsServerTest, NamesAreCheckedAndTagged) {
  // Blanks alone count as no name, and "Thirteenchars" has 13 characters, one too many. The # is
  // refused because the server puts it between a name and its number. U+202E reverses the
  // direction of the text after it.
  const std::pair<std::string, std::string_view> refused[] = {{"  ", "NICKNAME_LENGTH"},
                                                              {"Thirteenchars", "NICKNAME_LENGTH"},
                                                              {"[FF0000]A", "NICKNAME_NOT_ALLOWED"},
                                                              {"A#1000", "NICKNAME_NOT_ALLOWED"},
                                                              {"A\nB", "NICKNAME_NOT_ALLOWED"},
                                                              {"A\u202eB", "NICKNAME_NOT_ALLOWED"}};
  for (const auto& [name, errNo] : refused) {
    EXPECT_EQ(me.ErrNo("SetNickname", {{"Nickname", name}}), errNo) << name;
  }
  // Twelve Korean syllables fit although they take 36 bytes in UTF-8, so characters are counted,
  // and the blanks around the name are dropped.
  me.Call("SetNickname", {{"Nickname", " 열두글자까지되는이름이야 "}});
  EXPECT_EQ(me.user.GetNickname(), "열두글자까지되는이름이야");

  me.Call("SetNickname", {{"Nickname", "Ada"}});
  const std::string first = me.user.Nickname;
  EXPECT_THAT(first, MatchesRegex("Ada#[0-9]{4}"));
  // Setting the same name again keeps the number that came with it.
  me.Call("SetNickname", {{"Nickname", "Ada"}});
  EXPECT_EQ(me.user.Nickname, first);
  TestClient namesake = Newcomer("Ada");
  EXPECT_NE(namesake.user.Nickname, first);

  const Dict found = namesake.Call("SearchFriend", {{"Nickname", first}});
  EXPECT_EQ(found.At("SearchedFriendInfo").AsDict()["objectId"], me.friendId);
  // Other players see the friendId only; the account's own objectId must not appear anywhere in
  // the reply.
  EXPECT_THAT(ToJson(found), Not(testing::HasSubstr(me.user.objectId)));
  // A search needs the number too, as two players here are called Ada.
  EXPECT_EQ(namesake.ErrNo("SearchFriend", {{"Nickname", "Ada"}}), "FRIEND_NOT_FOUND");
}

TEST_F(FriendsServerTest, NobodyCanAnswerOrGiveInAnotherPlayersName) {
  TestClient bo = Newcomer("Bo");
  TestClient eve = Newcomer("Eve");
  // With no stamina, a full bar cannot be the reason why StaminaTake is refused at the end.
  Tire();
  EXPECT_EQ(me.ErrNo("ReqFriendForSearch", {{"receiver", me.friendId}}), "FRIEND_NOT_FOUND");
  EXPECT_EQ(me.ErrNo("AddFriend", {{"friendID", bo.friendId}}), "0");
  // AddFriend and ReqFriend make the same kind of request, so the second one finds the first.
  EXPECT_EQ(me.ErrNo("ReqFriend", {{"receiver", bo.friendId}}), "FRIEND_ALREADY_ASKED");
  // Whoever asked cannot accept for the other side, and neither can Eve, who was never asked.
  EXPECT_EQ(me.ErrNo("AcceptFriend", {{"Msg", bo.friendId}}), "FRIEND_REQUEST_GONE");
  EXPECT_EQ(eve.ErrNo("AcceptFriend", {{"Msg", me.friendId}}), "FRIEND_REQUEST_GONE");
  // Eve's rejection must not touch the request that waits for Bo, which the list below confirms.
  eve.Call("RejectFriend", {{"Msg", me.friendId}});
  EXPECT_THAT(Listed(me, "FriendInfos"), IsEmpty());
  EXPECT_THAT(Listed(bo, "InviterFriendInfos"), Contains(me.friendId));

  // Asking back is a yes.
  bo.Call("ReqFriendForSearch", {{"receiver", me.friendId}});
  EXPECT_THAT(Listed(bo, "InviterFriendInfos"), Not(Contains(me.friendId)));
  // Eve is no friend of Bo's, so her call must leave his friendship with me alone on both sides.
  eve.Call("DeleteFriend", {{"FriendID", bo.friendId}});
  EXPECT_THAT(Listed(me, "FriendInfos"), ElementsAre(bo.friendId));
  EXPECT_THAT(Listed(bo, "FriendInfos"), ElementsAre(me.friendId));
  EXPECT_EQ(eve.ErrNo("StaminaGift", {{"receiver", me.friendId}}), "FRIEND_NOT_FOUND");
  EXPECT_EQ(me.ErrNo("StaminaTake", {{"sender", bo.friendId}}), "NO_GIFT_WAITING");
}

TEST_F(FriendsServerTest, AGiftIsPaidOnceEvenAfterMakingUpAgain) {
  TestClient bo = Newcomer("Bo");
  Befriend(bo);
  const int points = bo.user.FriendPoint;
  const Dict give{{"receiver", me.friendId}};
  const Dict take{{"sender", bo.friendId}};
  EXPECT_EQ(bo.Call("StaminaGift", give)["EarnedFriendPoint"], Value(10));
  EXPECT_EQ(bo.ErrNo("StaminaGift", give), "GIFT_ALREADY_SENT");
  EXPECT_EQ(bo.user.FriendPoint, points + 10);

  // The refusal does not use up the gift, which is still there to take after Tire.
  EXPECT_EQ(me.ErrNo("StaminaTake", take), "STAMINA_FULL");
  Tire();
  EXPECT_EQ(me.ErrNo("StaminaTake", take), "0");
  EXPECT_EQ(me.ErrNo("StaminaTake", take), "NO_GIFT_WAITING");
  // From 0 the stamina rises by exactly one gift, so the second take added nothing.
  EXPECT_EQ(me.user.Stamina, FriendRules::GiftStamina(1));

  me.Call("DeleteFriend", {{"FriendID", bo.friendId}});
  EXPECT_THAT(Listed(bo, "FriendInfos"), IsEmpty());
  Befriend(bo);
  // What was given today is remembered beyond the friendship, so parting and making up again earns
  // no second gift.
  EXPECT_EQ(bo.ErrNo("StaminaGiftAll"), "GIFT_ALREADY_SENT");
  service->AdvanceClock(TimeSpan::FromHours(12));
  EXPECT_EQ(bo.ErrNo("StaminaGiftAll"), "0");
}

TEST_F(FriendsServerTest, SeededPlayersAskAcceptAndGive) {
  EXPECT_THAT(Listed(me, "InviterFriendInfos"), SizeIs(2));
  me.Call("DeleteAllFriendRequest");
  EXPECT_THAT(Listed(me, "InviterFriendInfos"), IsEmpty());

  const std::vector<std::string> friends = BefriendSeeded(11);
  EXPECT_EQ(Listed(me, "FriendInfos"), friends);
  const Dict given = me.Call("StaminaGiftAll");
  // All eleven gifts are sent, but at 10 points each only ten are rewarded.
  EXPECT_EQ(given["EarnedFriendPoint"], Value(100)) << "Ten of the eleven gifts earn points.";

  const auto gifts = [this] {
    return me.Call("FetchFriendInfo")["MyFriendInfo"].AsDict()["StmGiftFriend"].AsList().size();
  };
  // Each of the eleven seeded friends has a gift waiting as well.
  EXPECT_EQ(gifts(), 11);
  Tire();
  me.Call("StaminaTakeAll");
  EXPECT_GE(me.user.Stamina, 11 * FriendRules::GiftStamina(1));
  EXPECT_EQ(gifts(), 0);
  // Once taken, the gifts come again after thirteen hours without any call from the seeded
  // players.
  service->AdvanceClock(TimeSpan::FromHours(13));
  EXPECT_EQ(gifts(), 11);
}

TEST_F(FriendsServerTest, OnlyTheServerSaysWhoIsInactive) {
  const std::vector<std::string> seeded = BefriendSeeded(6);
  TestClient gone = Newcomer("Gone");
  Befriend(gone);
  service->AdvanceClock(TimeSpan::FromDays(15));
  const auto part = [this](const std::string& id) {
    // Every call claims that the friend is inactive, so any difference in the answers comes from
    // the server's own judgement.
    return me.ErrNo("DeleteFriend", {{"FriendID", id}, {"IsDisableFriend", true}});
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(part(seeded[i]), "0");
  }
  // Five active friends may be removed in a day and this is the sixth. Gone, who has been away for
  // fifteen days, can still be removed and does not add to the count.
  EXPECT_EQ(part(seeded[5]), "TOAST_CAN_NOT_DELETE_TODAY");
  EXPECT_EQ(part(gone.friendId), "0");
  EXPECT_EQ(me.user.DailyFriendDeleteCount, 5);
  service->AdvanceClock(TimeSpan::FromDays(1));
  me.Call("GameBoot");
  EXPECT_EQ(me.user.DailyFriendDeleteCount, 0);
}

TEST_F(FriendsServerTest, AFullListTakesAnotherFriendOnlyAfterASlotIsBought) {
  // The fifteen friends come in two rounds, the second drawn from a new list of recommendations.
  BefriendSeeded(12);
  BefriendSeeded(3);
  TestClient bo = Newcomer("Bo");
  bo.Call("ReqFriendForSearch", {{"receiver", me.friendId}});
  EXPECT_EQ(me.ErrNo("AcceptFriend", {{"Msg", bo.friendId}}), "MAX_FRIEND_CNT_EXCEEDED");

  const int cash = me.user.Cash;
  // Unlike for a deck preset, the price sent matters here: 0 is refused, 5 is right once, and the
  // same offer fails for the next slot.
  EXPECT_EQ(me.ErrNo("AddFriendSlot", {{"Price", 0}}), kInvalidRequest);
  EXPECT_EQ(me.ErrNo("AddFriendSlot", {{"Price", 5}}), "0");
  EXPECT_EQ(me.ErrNo("AddFriendSlot", {{"Price", 5}}), kInvalidRequest);
  EXPECT_EQ(me.user.Cash, cash - 5);
  // The journal says how many friends there is room for now.
  const std::vector<Dict> logged = me.Logged("AddFriendSlot");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["Friends"].ToInt(), FriendRules::BaseLimit(me.user.Level) + 1);
  EXPECT_EQ(logged[0]["Price"].ToInt(), 5);
  // The earlier refusal left Bo's request waiting, so the same answer works now that there is
  // room.
  EXPECT_EQ(me.ErrNo("AcceptFriend", {{"Msg", bo.friendId}}), "0");
}

TEST_F(FriendsServerTest, WakingAHelperCostsADiamondAndNeedsOneWhoRests) {
  const Dict wake{{"FriendInfoID", "f1"}, {"IsAd", false}};
  EXPECT_EQ(me.ErrNo("ReuseFriend", wake), kInvalidRequest);
  Arrange([](Player& player) {
    // An entry pairs the helper's id with the time of use; a helper used just now is resting and
    // can be woken.
    player.user.LastFriendUsedTime.push_back(List{"f1", Util::GetServerTime()});
  });
  const int cash = me.user.Cash;
  // The refused call leaves the entry in place, so the paid one after it still finds the helper
  // resting.
  EXPECT_EQ(me.ErrNo("ReuseFriend", {{"FriendInfoID", "f1"}, {"IsAd", true}}), kInvalidRequest);
  EXPECT_EQ(me.ErrNo("ReuseFriend", wake), "0");
  EXPECT_EQ(me.user.Cash, cash - 1);
  EXPECT_THAT(me.user.LastFriendUsedTime, IsEmpty());
}

TEST_F(ServerTest, OnlyAnOwnedCardCanRepresentAndOnlyAnEarnedRewardIsPaid) {
  EXPECT_EQ(me.ErrNo("SetRepresentCard", {{"CardID", 27}}), kInvalidRequest);
  me.Call("SetRepresentCard", {{"CardID", 26}});
  EXPECT_EQ(me.user.RepresentCardID, 26);

  const MasterAchievement& row = tables.MasterAchievement[0];
  // The server's own count is put exactly at the goal.
  Arrange([&](Player& player) { player.books.achievementCounts = {row.Repeat}; });
  const auto claim = [this](int64_t progress) {
    return me.ErrNo("ReqAchiReward", {{"ID", 0}, {"AchievementProgress", List{progress}}});
  };
  const int cash = me.user.Cash;
  // A claim of one less is refused even though the server's count has reached the goal.
  EXPECT_EQ(claim(row.Repeat - 1), "ACHIEVEMENT_NOT_REACHED");
  EXPECT_EQ(claim(row.Repeat), "0");
  // The mark that the reward was paid must outlive a restart, or it could be claimed twice.
  Restart();
  EXPECT_EQ(claim(row.Repeat), "ACHIEVEMENT_ALREADY_PAID");
  EXPECT_EQ(me.user.Cash, cash + row.RewardValue);
  EXPECT_EQ(me.ErrNo("ReqAchiReward", {{"ID", 999}}), kInvalidRequest);
}

}  // namespace
}  // namespace orvalen
