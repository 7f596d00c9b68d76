#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player/friend_user_info.h"
#include "foundations/singleton.h"

namespace orvalen {

// A card with the id of the player who lends it.
struct FriendCardInfo : CardInfo {
  std::string Owner;
};

// The three records that make up what is known of another player.
struct UserDataPackage {
  UserBase gud;
  CardInfo ci;
  FriendInfo fi;
  std::string gameUserObjId;
};

// The player's friends, the players who ask to be, and those recommended as helpers. Screens read
// the lists and change them in place, and then raise RadioStation::FriendInfoUpdated.
class FriendManager : public Singleton<FriendManager> {
 public:
  using Players = std::vector<std::shared_ptr<FriendUserInfo>>;

  // Fetches the lists, at most once in three minutes.
  void OnBackToMainMenu();
  // Asks for the lists at once, whenever the last fetch was.
  void FetchNow();
  void OnData2(bool ok, const Dict& reply);
  void OnRecFriends(const List& players);
  void RefillRecFriends();
  void PromoteToFriend(std::shared_ptr<FriendUserInfo> fui);
  void Clear();

  bool IsFriend(std::string_view objId) const;
  bool IsFriendCard(std::string_view objectId) const;
  bool IsGiveable(std::string_view friendId) const;
  bool IsTakeable(std::string_view friendId) const;
  int totalMaxFriendCnt() const;

  // Groups lists of records by player. Each names its kind under "className", and its player under
  // "objectId" if it is a "GameUser", or else under "Owner".
  static std::map<std::string, UserDataPackage> Packageing(const std::vector<List>& lists);

  // The lists have arrived once.
  bool initalized = false;
  FriendInfo friendInfo;
  Players friendInfos;
  Players inviterInfos;
  Players recommendInfos;

 private:
  void ReplaceWildRepresentative() const;

  std::optional<double> lastFriendInfoReqTime;
};

}  // namespace orvalen
