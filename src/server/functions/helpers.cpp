/*
 * Picks players to recommend to the caller and lends out their cards for battle. Borrowing from a
 * friend puts the friend's id and the current time into LastFriendUsedTime, and while that entry
 * lasts the same friend can't be borrowed from again. Borrowing and the paid early release both
 * look the entry up through FindRest, which first drops those whose time is up.
 */
#include "server/functions/helpers.h"

#include "data/player/friend_user_info.h"

namespace orvalen {
namespace {

constexpr int kRecommendations = 12;
constexpr int kPointsWithFriend = 10;
constexpr int kPointsWithStranger = 5;

// The entry of a friend whose card is resting, after those that have rested are forgotten.
std::vector<Value>::iterator FindRest(Call& call, const std::string& friendId) {
  std::vector<Value>& uses = call.user.LastFriendUsedTime;
  const DateTime restedSince = call.now.AddHours(-call.tables.Constants().FriendUseCooltime);
  // Erasing comes before the search, since it would invalidate an iterator already found. A use
  // exactly FriendUseCooltime hours old counts as rested.
  std::erase_if(uses,
                [&](const Value& use) { return use.AsList().at(1).ToDateTime() <= restedSince; });
  return std::ranges::find(uses, friendId,
                           [](const Value& use) { return use.AsList().at(0).AsText(); });
}

void StartRest(Call& call, const std::string& friendId) {
  const auto rest = FindRest(call, friendId);
  Require(rest == call.user.LastFriendUsedTime.end(), "HELPER_IS_RESTING");
  call.user.LastFriendUsedTime.push_back(List{friendId, call.now});
}

}  // namespace

List Helpers::Recommend(Call& call) {
  const PlayerBooks& books = call.player.books;
  // Leaves room for the caller and all friends to be filtered out below: with 5 friends, 18
  // profiles are asked for, and 12 remain even if those six are among them.
  const int wanted = kRecommendations + static_cast<int>(books.friends.size()) + 1;
  List recommended;
  for (const Dict& profile : call.realm.players.ProfilesNear(call.user.Level, wanted)) {
    const std::string& id = profile["objectId"].AsText();
    if (id != books.friendId && !call.player.IsFriendOf(id) &&
        recommended.size() < kRecommendations) {
      recommended.push_back(profile);
    }
  }
  return recommended;
}

// The lender's present card is taken, even if the client still shows an earlier one.
void Helpers::Borrow(Call& call) {
  const auto friendId = call.Get<std::string>("FriendInfoID", "");
  std::optional<Player> lender = call.realm.players.FindByFriendId(friendId);
  Require(lender && friendId != call.player.books.friendId, "HELPER_NOT_FOUND");
  const bool isFriend = call.player.IsFriendOf(friendId);
  // A stranger's card gets no rest entry.
  if (isFriend) {
    StartRest(call, friendId);
  }
  call.user.UsingFriendCard = FromValue<std::shared_ptr<CardInfo>>(
      CardFields(*lender->user.GetCardInfo(lender->user.RepresentCardID)));
  call.user.UsingFriendCard->ID = UserInfo::kFriendCardID;

  const int points = isFriend ? kPointsWithFriend : kPointsWithStranger;
  // The caller's points are overwritten by each borrowing, while the lender's add up to the cap.
  call.player.books.helperPoints = points;
  lender->books.earnedFriendPoint =
      std::min(lender->books.earnedFriendPoint + points, call.tables.Constants().MaxFriendPoint);
  call.realm.players.Save(*lender);
}

CLOUD_FUNCTION(RecommendedUser) {
  call.reply.Set("RecommendedFriends", Helpers::Recommend(call));
}

// No advertisement can have been watched, since there are none.
CLOUD_FUNCTION(ReuseFriend) {
  Require(!call.Get<bool>("IsAd", false));
  const auto rest = FindRest(call, call.Get<std::string>("FriendInfoID"));
  // A card that has rested by now has no entry, so the call is refused before the charge.
  Require(rest != call.user.LastFriendUsedTime.end());
  call.user.LastFriendUsedTime.erase(rest);
  call.Charge("Cash", FriendRules::kReusePrice);
  call.SendPlayer();
}

}  // namespace orvalen
