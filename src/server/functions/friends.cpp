// Friends: finding them, asking, parting, and gifts of stamina. A player is named to others by the
// friend id alone, and every function acts as the caller only.

#include "data/player/friend_user_info.h"
#include "platform/core/lists.h"
#include "server/call.h"
#include "server/functions/helpers.h"
#include "server/functions/mail.h"

namespace orvalen {
namespace {

constexpr int kHoursBetweenGifts = 12;
// Of a day's gifts and requests, this many earn friend points.
constexpr int kPaidKindnessesADay = 10;
constexpr int kPointsForAsking = 5;
constexpr int kWelcomingPlayers = 2;
constexpr int kResidentsGift = 20;
constexpr int kResidentMailDays = 7;

using Ids = std::vector<std::string>;

const std::string& IdOf(const Player& player) {
  return player.books.friendId;
}

bool HasRoom(const Player& player) {
  return player.books.seeded ||
         std::ssize(player.books.friends) <
             FriendRules::BaseLimit(player.user.Level) + player.user.ExtraFriendSlot;
}

Player Other(Call& call, std::string_view key) {
  std::optional<Player> other = call.realm.players.FindByFriendId(call.Get<std::string>(key));
  Require(other && IdOf(*other) != IdOf(call.player), "FRIEND_NOT_FOUND");
  return std::move(*other);
}

// Those whose account is gone are forgotten.
List ProfilesOf(Call& call, Ids& ids) {
  List profiles;
  std::erase_if(ids, [&](const std::string& id) {
    const std::optional<Dict> profile = call.realm.players.ProfileOf(id);
    if (profile) {
      profiles.push_back(*profile);
    }
    return !profile;
  });
  return profiles;
}

void Forget(Player& player, const std::string& id) {
  for (Ids* ids :
       {&player.books.friends, &player.books.friendRequests, &player.books.staminaGiftsFrom}) {
    std::erase(*ids, id);
  }
}

// False while the giver has to wait. The wait outlasts the friendship, so that parting and making
// up again brings no second gift.
bool Give(Player& giver, Player& receiver, DateTime now) {
  if (!FriendRules::CanGiveStamina(giver.user, IdOf(receiver))) {
    return false;
  }
  auto& waits = giver.user.FriendStmGiftCooltime;
  std::erase_if(waits, [&](const auto& wait) { return wait.at(1).ToDateTime() <= now; });
  waits.push_back({IdOf(receiver), now.AddHours(kHoursBetweenGifts)});
  if (!Contains(receiver.books.staminaGiftsFrom, IdOf(giver))) {
    receiver.books.staminaGiftsFrom.push_back(IdOf(giver));
  }
  return true;
}

void Befriend(Call& call, Player& other) {
  Require(HasRoom(call.player), "MAX_FRIEND_CNT_EXCEEDED");
  Require(HasRoom(other), "FRIEND_LIST_FULL");
  Forget(call.player, IdOf(other));
  Forget(other, IdOf(call.player));
  call.player.books.friends.push_back(IdOf(other));
  other.books.friends.push_back(IdOf(call.player));
  if (other.books.seeded) {
    Give(other, call.player, call.now);
    // A resident writes to a new friend, with a few friend points to begin with.
    Mail::Send(call, "A letter from " + other.user.GetNickname(), "MAIL_RESIDENT_MSG",
               {{"FriendPoint", kResidentsGift}}, call.now.AddDays(kResidentMailDays));
  }
  call.reply.Set("MyFriendInfo", call.player.MyFriendInfo());
}

// A seeded player, and one who has asked the caller already, says yes at once.
void Request(Call& call, std::string_view key) {
  Player other = Other(call, key);
  Ids& waiting = other.books.friendRequests;
  Require(!call.player.IsFriendOf(IdOf(other)), "ALREADY_FRIENDS");
  if (other.books.seeded || Contains(call.player.books.friendRequests, IdOf(other))) {
    Befriend(call, other);
  } else {
    Require(HasRoom(call.player), "MAX_FRIEND_CNT_EXCEEDED");
    Require(!Contains(waiting, IdOf(call.player)), "FRIEND_ALREADY_ASKED");
    Require(std::ssize(waiting) < call.tables.Constants().MaxFriendInviteCount,
            "FRIEND_REQUESTS_FULL");
    waiting.push_back(IdOf(call.player));
  }
  call.realm.players.Save(other);
}

void PayKindnesses(Call& call, int count, int pointsEach) {
  int& paidToday = call.player.books.kindnessesToday;
  const int paid = std::min(count, kPaidKindnessesADay - paidToday);
  if (paid > 0) {
    paidToday += paid;
    call.Grant({"FriendPoint", paid * pointsEach}, "REWARD_FRIENDSHIP");
    call.reply.Set("EarnedFriendPoint", paid * pointsEach);
  }
  call.reply.Set("DailySendGiftCount", paidToday);
  call.reply.Set("DailyMaxSendGiftCount", kPaidKindnessesADay);
}

void GiveTo(Call& call, const Ids& receivers) {
  int given = 0;
  for (const std::string& id : receivers) {
    Require(call.player.IsFriendOf(id), "FRIEND_NOT_FOUND");
    std::optional<Player> receiver = call.realm.players.FindByFriendId(id);
    if (receiver && Give(call.player, *receiver, call.now)) {
      call.realm.players.Save(*receiver);
      ++given;
    }
  }
  Require(given > 0, "GIFT_ALREADY_SENT");
  PayKindnesses(call, given, call.tables.MasterUserLevel[call.user.Level - 1].FPForGiveStm);
  call.SendPlayer();
}

// Gifts may lift the stamina above its limit, so that none is lost.
void TakeFrom(Call& call, const Ids& senders) {
  Require(call.user.Stamina < call.user.MaxStamina, "STAMINA_FULL");
  Require(!senders.empty(), "NO_GIFT_WAITING");
  int stamina = 0;
  for (const std::string& id : senders) {
    Require(std::erase(call.player.books.staminaGiftsFrom, id) > 0, "NO_GIFT_WAITING");
    if (const std::optional<Dict> sender = call.realm.players.ProfileOf(id)) {
      stamina += FriendRules::GiftStamina((*sender)["Level"].ToInt());
    }
  }
  call.Grant({"Stamina", stamina}, "REWARD_FRIEND_GIFT");
  call.SendPlayer();
}

// The seeded players' side of things: two of them greet a newcomer, and all give when they may.
void PlaySeededPlayers(Call& call) {
  PlayerBooks& books = call.player.books;
  if (!std::exchange(books.welcomed, true)) {
    int asked = 0;
    for (const std::string& id : call.realm.players.SeededFriendIds()) {
      if (!call.player.IsFriendOf(id) && asked++ < kWelcomingPlayers) {
        books.friendRequests.push_back(id);
      }
    }
  }
  for (const std::string& id : call.realm.players.SeededFriendIds()) {
    if (call.player.IsFriendOf(id) && !Contains(books.staminaGiftsFrom, id)) {
      Player giver = call.realm.players.FindByFriendId(id).value();
      if (Give(giver, call.player, call.now)) {
        call.realm.players.Save(giver);
      }
    }
  }
}

}  // namespace

CLOUD_FUNCTION(FetchFriendInfo) {
  PlaySeededPlayers(call);
  PlayerBooks& books = call.player.books;
  call.reply.Set("FriendInfos", ProfilesOf(call, books.friends));
  call.reply.Set("InviterFriendInfos", ProfilesOf(call, books.friendRequests));
  std::erase_if(books.staminaGiftsFrom,
                [&](const std::string& id) { return !call.player.IsFriendOf(id); });
  call.reply.Set("MyFriendInfo", call.player.MyFriendInfo());
  call.reply.Set("RecommendedFriends", Helpers::Recommend(call));
}

CLOUD_FUNCTION(SearchFriend) {
  const std::optional<Dict> found =
      call.realm.players.ProfileByNickname(call.Get<std::string>("Nickname"));
  Require(found.has_value(), "FRIEND_NOT_FOUND");
  call.reply.Set("SearchedFriendInfo", *found);
}

// To the helper of a battle, and without a wait box.
CLOUD_FUNCTION(ReqFriend) {
  Request(call, "receiver");
  PayKindnesses(call, 1, kPointsForAsking);
  call.SendPlayer();
}

CLOUD_FUNCTION(ReqFriendForSearch) {
  Request(call, "receiver");
}

// An id alone makes no friends: this too only asks.
CLOUD_FUNCTION(AddFriend) {
  Request(call, "friendID");
}

CLOUD_FUNCTION(AcceptFriend) {
  Player other = Other(call, "Msg");
  if (!call.player.IsFriendOf(IdOf(other))) {
    Require(Contains(call.player.books.friendRequests, IdOf(other)), "FRIEND_REQUEST_GONE");
    Befriend(call, other);
    call.realm.players.Save(other);
  }
}

CLOUD_FUNCTION(RejectFriend) {
  std::erase(call.player.books.friendRequests, call.Get<std::string>("Msg"));
}

CLOUD_FUNCTION(DeleteAllFriendRequest) {
  call.player.books.friendRequests.clear();
}

// It succeeds too when the other side has parted first.
CLOUD_FUNCTION(DeleteFriend) {
  const auto id = call.Get<std::string>("FriendID");
  std::optional<Player> other = call.realm.players.FindByFriendId(id);
  if (other && call.player.IsFriendOf(id)) {
    if (!FriendUserInfo::FromReply(call.realm.players.ProfileOf(id).value())->IsInactive()) {
      Require(call.user.DailyFriendDeleteCount < call.tables.Constants().MaxFriendDeleteCount,
              "TOAST_CAN_NOT_DELETE_TODAY");
      ++call.user.DailyFriendDeleteCount;
    }
    Forget(*other, IdOf(call.player));
    call.realm.players.Save(*other);
  }
  Forget(call.player, id);
  call.SendPlayer();
}

// The player never pays another price than the one that was shown.
CLOUD_FUNCTION(AddFriendSlot) {
  const int price = FriendRules::NextSlotPrice(call.user);
  Require(call.user.ExtraFriendSlot < call.tables.Constants().MaxExtraFriendSlot,
          "MAX_FRIEND_SLOT");
  Require(call.Get<int>("Price") == price);
  call.Charge("Cash", price);
  ++call.user.ExtraFriendSlot;
  // The journal says how many friends there is room for now.
  call.LogAction("AddFriendSlot", {{"Price", price},
                                   {"Friends", FriendRules::BaseLimit(call.user.Level) +
                                                   call.user.ExtraFriendSlot}});
  call.SendPlayer();
}

CLOUD_FUNCTION(StaminaGift) {
  GiveTo(call, {call.Get<std::string>("receiver")});
}

CLOUD_FUNCTION(StaminaGiftAll) {
  GiveTo(call, call.player.books.friends);
}

CLOUD_FUNCTION(StaminaTake) {
  TakeFrom(call, {call.Get<std::string>("sender")});
}

CLOUD_FUNCTION(StaminaTakeAll) {
  TakeFrom(call, Ids(call.player.books.staminaGiftsFrom));
}

}  // namespace orvalen
