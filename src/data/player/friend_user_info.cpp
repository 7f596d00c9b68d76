/*
 * Builds other players from server replies and answers the friend rules that depend on design
 * constants. A reply becomes a FriendUserInfo first, and its card is then given the reserved
 * friend ID and initialised without an owner; the helper path goes through the same steps before
 * it adjusts the level. The rules keep no state: they read the master tables and the server clock
 * at each call, so their results change with either.
 */
#include "data/player/friend_user_info.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(FriendUserInfo, FIELD(Nickname), FIELD(Level), FIELD(Rank), FIELD(TotalStats),
        FIELD(RepresentCardObject), FIELD(objectId), FIELD(LastActiveTime), FIELD(updatedAt),
        FIELD(RankUpdatedTime), FIELD(Language));
REFLECT(FriendInfo, FIELD(objectId), FIELD(StmGiftFriend), FIELD(RepresentCardObject),
        FIELD(MaxFriendCount));

std::shared_ptr<FriendUserInfo> FriendUserInfo::FromReply(const Dict& fields) {
  auto player = std::make_shared<FriendUserInfo>(FromValue<FriendUserInfo>(fields));
  CardInfo& card = *player->RepresentCardObject;
  card.ID = UserInfo::kFriendCardID;
  card.Init(nullptr);
  return player;
}

std::shared_ptr<FriendUserInfo> FriendUserInfo::HelperFromReply(const Dict& fields) {
  std::shared_ptr<FriendUserInfo> player = FromReply(fields);
  CardInfo& card = *player->RepresentCardObject;
  // The level is raised before Init runs a second time, because FromReply has already initialised
  // the card with the level from the reply.
  card.Level = std::max(card.Level, 1);
  card.Init(nullptr);
  return player;
}

double FriendUserInfo::HoursSinceActive() const {
  return (Util::GetServerTime() - LastActiveTime).TotalHours();
}

bool FriendUserInfo::IsInactive() const {
  // The comparison is strict: with a limit of 7 days, a friend away for exactly 168 hours is still
  // active.
  return HoursSinceActive() > MasterTable::Instance().Constants().FriendDisableDays * 24;
}

int FriendRules::BaseLimit(int level) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  // Integer division counts full steps, so with a step of 5 levels, level 23 adds 4 friends. The
  // max keeps a step of zero from dividing by zero.
  return constants.BaseMaxFriendCount + level / std::max(constants.IncMaxFriendCountLevel, 1);
}

int FriendRules::NextSlotPrice(const UserInfo& user) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  // The price grows with the slots already bought: at a ratio of 10, a player with 2 extra slots
  // pays 30 for the third, until the cap holds it.
  return std::min<int>(constants.ExtraFriendSlotPriceRatio * (user.ExtraFriendSlot + 1),
                       constants.MaxExtraFriendSlotPrice);
}

// Each entry pairs a friend's ID with the time their cooldown ends. A friend without an entry can
// receive a gift, and entries with fewer than two values are ignored.
bool FriendRules::CanGiveStamina(const UserInfo& user, std::string_view friendId) {
  return std::ranges::none_of(user.FriendStmGiftCooltime, [&](const std::vector<Value>& pair) {
    return pair.size() >= 2 && pair[0].ToString() == friendId &&
           pair[1].ToDateTime() > Util::GetServerTime();
  });
}

int FriendRules::GiftStamina(int level) {
  const Table<MasterUserLevel>& levels = MasterTable::Instance().MasterUserLevel;
  const auto row = std::ranges::find(levels, level, &MasterUserLevel::Level);
  // A level without a row brings 0 rather than an error.
  return row == levels.end() ? 0 : row->FriendGiftStamina;
}

}  // namespace orvalen
