#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

struct FriendUserInfo;

// How often a player's card was picked as a helper in one raid.
struct UserRaidPlayCount {
  std::string ID;
  int Count = 0;
};

// One summoned boss.
struct UserRaid {
  std::string objectId;
  std::string updatedAt;
  std::string OwnerNickname;
  std::string OwnerObjectID;
  int OwnerLevel = 0;
  int RaidSeasonID = 0;
  int MonsterID = 0;
  int RaidLevel = 0;
  int Stamina = 0;
  double MaxHP = 0;
  double CurrentHP = 0;
  std::vector<std::string> PlayedUsers;
  std::vector<std::string> RewardTakenUsers;
  DateTime EndDate;      // The end of the attacks.
  DateTime RealEndDate;  // Rewards can be claimed from then on.
  std::vector<UserRaidPlayCount> PickUsers;

  // Whether the raid pays this player once the attacks are over: its summoner always, and whoever
  // fought a boss that fell. It says nothing of whether the reward was claimed.
  bool ExistReward(std::string_view gameUserObjectID) const;
  bool RewardTaken(std::string_view gameUserObjectID) const;
};

// One participant's standing in one raid, with the recording of their best battle.
struct UserRaidRecord {
  std::string RaidObjectID;
  std::string GameUserObjectID;
  std::string Nickname;
  int Level = 0;
  int PlayCount = 0;
  int RepresentCardID = 0;
  double AccDamage = 0;
  double MaxDamage = 0;
  bool RewardTaken = false;
  DateTime AccDamageTime;
  DateTime MaxDamageTime;
  std::string UserAction;
  std::string OriginStatus;
  std::string MasterTableStamp;
  std::string ClientVersion;
  std::string GMVersion;
};

// The time stamp of what was never fetched.
inline constexpr float kNeverFetched = std::numeric_limits<float>::lowest();

// What the client has fetched of one raid.
struct RaidDetailInfo {
  std::shared_ptr<UserRaid> raidInfo = std::make_shared<UserRaid>();
  std::vector<UserRaidRecord> records;
  float timeStamp = kNeverFetched;
};

// A summoner's friends, whose cards help those who join.
struct RaidUserFriendList {
  std::string gameUserObjectID;
  std::string nickname;
  std::vector<std::shared_ptr<FriendUserInfo>> friendList;
  float timeStamp = kNeverFetched;
};

}  // namespace orvalen
