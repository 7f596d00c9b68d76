#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/player/card_info.h"
#include "data/player/user_base.h"
#include "platform/core/value.h"

namespace orvalen {

// Another player, as friend lists, searches and helper slots show them.
struct FriendUserInfo {
  // From a reply, with the card ready to be shown as one that the player does not own.
  static std::shared_ptr<FriendUserInfo> FromReply(const Dict& fields);
  // A player offered as a helper, whose card plays at level 1 at least.
  static std::shared_ptr<FriendUserInfo> HelperFromReply(const Dict& fields);

  std::string GetNickname() const { return UserBase::GetNickname(Nickname); }
  std::string GetFullname(bool colored) const { return UserBase::GetFullname(Nickname, colored); }
  double HoursSinceActive() const;
  // Away for so long that parting from them does not count against the day's limit.
  bool IsInactive() const;

  std::string Nickname;
  int Level = 0;
  int Rank = 0;
  std::vector<int> TotalStats;  // Attack, health, recovery.
  std::shared_ptr<CardInfo> RepresentCardObject = std::make_shared<CardInfo>();
  std::string objectId;  // The id of their friend record, which every friend call names them by.
  DateTime LastActiveTime;
  DateTime updatedAt;
  DateTime RankUpdatedTime;
  std::string Language;
};

// The player's own friend record.
struct FriendInfo {
  std::string objectId;
  std::vector<std::string> StmGiftFriend;  // The friends whose gift waits.
  std::shared_ptr<CardInfo> RepresentCardObject = std::make_shared<CardInfo>();
  int MaxFriendCount = 0;  // Without bought slots.
};

// What screens and the server both ask about a player's friends.
namespace FriendRules {

// In "Cash", to end the rest of a friend's card.
inline constexpr int kReusePrice = 1;

// How many friends a level allows, without bought slots.
int BaseLimit(int level);
// In "Cash".
int NextSlotPrice(const UserInfo& user);
bool CanGiveStamina(const UserInfo& user, std::string_view friendId);
// What the gift of a player of that level brings.
int GiftStamina(int level);

}  // namespace FriendRules
}  // namespace orvalen
