/*
 * Holds the lists of other players that the friend screens show, and answers questions about them.
 * Returning to the main menu runs OnBackToMainMenu, then FetchNow, and the reply lands in OnData2,
 * which rebuilds the lists, sets initalized and raises FriendInfoUpdated last, so that listeners
 * read finished lists. The player's own record, friendInfo, is kept beside them and supplies the
 * friend limit and the gifts that wait.
 */
#include "social/friends/friend_manager.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "data/card_types.h"
#include "data/tables/card_rows.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/core/random.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "social/achievements/achievement_manager.h"

namespace orvalen {

COMPONENT(FriendManager);

namespace {

constexpr double kSecondsBetweenFetches = 180;
constexpr size_t kFewestRecommendations = 10;

FriendManager::Players ReadPlayers(const Value& list) {
  FriendManager::Players players;
  for (const Value& entry : list.AsList()) {
    players.push_back(FriendUserInfo::FromReply(entry.AsDict()));
  }
  return players;
}

bool Lists(const FriendManager::Players& players, std::string_view id) {
  // The projection reads objectId through each shared pointer, so the lists must not hold null
  // entries.
  return std::ranges::find(players, id, &FriendUserInfo::objectId) != players.end();
}

}  // namespace

void FriendManager::OnBackToMainMenu() {
  const double now = Clock::UnscaledTime();
  // The empty optional lets the first call through. After a fetch at 100 seconds, calls up to and
  // including 280 are skipped.
  if (lastFriendInfoReqTime && now - *lastFriendInfoReqTime <= kSecondsBetweenFetches) {
    return;
  }
  // Stamped when asking, not when the reply comes, so a failed fetch also uses up the interval.
  // FetchNow does not stamp, so calling it directly does not put off the next timed fetch.
  lastFriendInfoReqTime = now;
  FetchNow();
}

void FriendManager::FetchNow() {
  if (const Ref<GameServerInner> server = GameServer::Instance()) {
    server->FetchFriendsInfo(IfAlive(&FriendManager::OnData2));
  }
}

void FriendManager::OnData2(bool ok, const Dict& reply) {
  // A failed fetch keeps the lists as they were and raises no event.
  if (!ok) {
    return;
  }
  // A reply that lacks a list leaves it empty, rather than showing what an older one said.
  friendInfos.clear();
  inviterInfos.clear();
  const Value* friends = reply.Find("FriendInfos");
  if (friends == nullptr) {
    return;
  }
  friendInfos = ReadPlayers(*friends);
  const Value* inviters = reply.Find("InviterFriendInfos");
  if (inviters == nullptr) {
    return;
  }
  inviterInfos = ReadPlayers(*inviters);
  AchievementManager::Instance()->OnEvent("FriendCount", static_cast<int>(friendInfos.size()));
  // This has to follow the filling of friendInfos, because OnRecFriends leaves out players who are
  // already friends. A reply without this list keeps the recommendations already held.
  if (const Value* recommended = reply.Find("RecommendedFriends")) {
    OnRecFriends(recommended->AsList());
  }
  initalized = true;
  // Counted after filtering: ten players in the reply, one of them already a friend, leave nine,
  // and more are asked for.
  if (recommendInfos.size() < kFewestRecommendations) {
    RefillRecFriends();
  }
  ReplaceWildRepresentative();
  RadioStation::FriendInfoUpdated();
}

// A wild card has no job or element outside its owner's deck, so it cannot help anyone.
void FriendManager::ReplaceWildRepresentative() const {
  // This tests the player's own card, not a friend's. The pointer is followed unchecked, so
  // friendInfo must hold a representative card before a reply is handled.
  if (friendInfo.RepresentCardObject->GetMasterCard().IsWildCard()) {
    Hub().Toast(ClientUtil::GetLocalStr("WILD_CARD_LEADER_SELECTED"));
    GameServer::Instance()->SetRepresentCard(Random::Range(0, kStarterCardCount), {});
  }
}

void FriendManager::OnRecFriends(const List& players) {
  recommendInfos.clear();
  for (const Value& entry : players) {
    const std::shared_ptr<FriendUserInfo> player = FriendUserInfo::HelperFromReply(entry.AsDict());
    // Leaves out friends, repeats and wild cards. If A, B and A arrive and B is a friend, only the
    // first A is kept.
    if (!IsFriend(player->objectId) && !Lists(recommendInfos, player->objectId) &&
        !player->RepresentCardObject->GetMasterCard().IsWildCard()) {
      recommendInfos.push_back(player);
    }
  }
}

void FriendManager::RefillRecFriends() {
  GameServer::Instance()->GetRecommendedFriendList({});
}

// Taken by value so that the player outlives the erasing below, where the list entry may be the
// same object whose id is being compared.
void FriendManager::PromoteToFriend(std::shared_ptr<FriendUserInfo> fui) {
  // Someone already listed is not added twice, but is still removed from the other two lists.
  if (!IsFriend(fui->objectId)) {
    friendInfos.push_back(fui);
  }
  for (Players* others : {&inviterInfos, &recommendInfos}) {
    std::erase_if(*others, [&](const auto& other) { return other->objectId == fui->objectId; });
  }
  RadioStation::FriendInfoUpdated();
}

void FriendManager::Clear() {
  initalized = false;
  // Without this, the next return to the main menu could fall inside the old interval and leave
  // the lists empty.
  lastFriendInfoReqTime.reset();
  friendInfo = {};
  friendInfos.clear();
  inviterInfos.clear();
  recommendInfos.clear();
}

bool FriendManager::IsFriend(std::string_view objId) const {
  return Lists(friendInfos, objId);
}

bool FriendManager::IsFriendCard(std::string_view objectId) const {
  return std::ranges::any_of(friendInfos, [&](const auto& player) {
    return player->RepresentCardObject->objectId == objectId;
  });
}

bool FriendManager::IsGiveable(std::string_view friendId) const {
  return FriendRules::CanGiveStamina(Hub().user, friendId);
}

bool FriendManager::IsTakeable(std::string_view friendId) const {
  // The ids come from the player's own record, so a gift can be takeable whether or not its sender
  // is in friendInfos.
  return Contains(friendInfo.StmGiftFriend, friendId);
}

int FriendManager::totalMaxFriendCnt() const {
  // A base of 30 with 5 bought slots gives 35.
  return friendInfo.MaxFriendCount + Hub().user.ExtraFriendSlot;
}

std::map<std::string, UserDataPackage> FriendManager::Packageing(const std::vector<List>& lists) {
  std::map<std::string, UserDataPackage> packages;
  for (const List& list : lists) {
    for (const Value& entry : list) {
      const Dict& record = entry.AsDict();
      const std::string kind = record["className"].ToString();
      const std::string id = record[kind == "GameUser" ? "objectId" : "Owner"].ToString();
      // The first record of a player creates the package, so records may come in any order. A
      // "GameUser" with objectId "u1" and a "CardInfo" with Owner "u1" end up in one package.
      // Parts without a record keep their defaults, and a record of another kind adds nothing but
      // the id.
      UserDataPackage& package = packages[id];
      package.gameUserObjId = id;
      if (kind == "GameUser") {
        Util::CopySameNameValues(record, package.gud);
      } else if (kind == "CardInfo") {
        Util::CopySameNameValues(record, package.ci);
      } else if (kind == "FriendInfo") {
        Util::CopySameNameValues(record, package.fi);
      }
    }
  }
  return packages;
}

}  // namespace orvalen
