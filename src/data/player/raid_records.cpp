/*
 * Answers from a raid's own lists whether a player is due a reward and whether they have taken it.
 * The two answers are independent, so a caller that offers a reward needs both.
 */
#include "data/player/raid_records.h"

#include <algorithm>

#include "foundations/core/server_time.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(UserRaidPlayCount, FIELD(ID), FIELD(Count));
REFLECT(UserRaid, FIELD(objectId), FIELD(updatedAt), FIELD(OwnerNickname), FIELD(OwnerObjectID),
        FIELD(OwnerLevel), FIELD(RaidSeasonID), FIELD(MonsterID), FIELD(RaidLevel), FIELD(Stamina),
        FIELD(MaxHP), FIELD(CurrentHP), FIELD(PlayedUsers), FIELD(RewardTakenUsers), FIELD(EndDate),
        FIELD(RealEndDate), FIELD(PickUsers));
REFLECT(UserRaidRecord, FIELD(RaidObjectID), FIELD(GameUserObjectID), FIELD(Nickname), FIELD(Level),
        FIELD(PlayCount), FIELD(RepresentCardID), FIELD(AccDamage), FIELD(MaxDamage),
        FIELD(RewardTaken), FIELD(AccDamageTime), FIELD(MaxDamageTime), FIELD(UserAction),
        FIELD(OriginStatus), FIELD(MasterTableStamp), FIELD(ClientVersion), FIELD(GMVersion));

bool UserRaid::ExistReward(std::string_view gameUserObjectID) const {
  // At the very moment of EndDate the raid still counts as running.
  if (!(EndDate < Util::GetServerTime())) {
    return false;
  }
  // The summoner qualifies even if the boss survived. Anyone else needs both a boss at zero health
  // or below and their ID among PlayedUsers.
  return OwnerObjectID == gameUserObjectID ||
         (CurrentHP <= 0 && std::ranges::find(PlayedUsers, gameUserObjectID) != PlayedUsers.end());
}

bool UserRaid::RewardTaken(std::string_view gameUserObjectID) const {
  return std::ranges::find(RewardTakenUsers, gameUserObjectID) != RewardTakenUsers.end();
}

}  // namespace orvalen
