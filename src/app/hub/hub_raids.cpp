/*
 * Merges raid data into raidDetailInfos and raidFriendList, and ranks players from what is held
 * there. ApplyRaidInfo sets only the raid itself, while ApplyRaidDetailInfo can also bring its
 * records, so an entry may have one without the other. Changes to raids are announced through
 * RadioStation, and GetRaidRank works from the stored records without touching them.
 */
#include <algorithm>
#include <tuple>

#include "app/hub/game_manager.h"
#include "data/player/friend_user_info.h"
#include "data/raid_rules.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/reflect.h"

namespace orvalen {

void GameManager::ApplyRaidInfo(const Dict& data) {
  if (const Value* list = data.Find("RaidList")) {
    for (const auto& raid : FromValue<std::vector<UserRaid>>(*list)) {
      // Only raidInfo is replaced, so records and timeStamp already held for this raid survive.
      // Raids absent from the list stay in the map.
      raidDetailInfos[raid.objectId].raidInfo = std::make_shared<UserRaid>(raid);
    }
  }
  RadioStation::RaidListChanged();
}

void GameManager::ApplyRaidDetailInfo(const std::string& raidObjectID, const Dict& data) {
  RaidDetailInfo& detail = raidDetailInfos[raidObjectID];
  detail.timeStamp = static_cast<float>(Clock::UnscaledTime());
  const Value* raid = data.Find("RaidInfo");
  const Value* records = data.Find("RaidRecords");
  const Value* mine = data.Find("MyRecord");
  if (raid) {
    detail.raidInfo = std::make_shared<UserRaid>(FromValue<UserRaid>(*raid));
  }
  if (records) {
    detail.records = FromValue<std::vector<UserRaidRecord>>(*records);
  }
  if (mine) {
    // This search has to follow the replacement of records above, or the player's own record would
    // be merged into a list about to be dropped. A player not yet in the list gets a new record at
    // its end.
    const auto found =
        std::ranges::find(detail.records, user.objectId, &UserRaidRecord::GameUserObjectID);
    Util::CopySameNameValues(
        mine->AsDict(), found == detail.records.end() ? detail.records.emplace_back() : *found);
  }
  if (raid || records || mine) {
    RadioStation::RaidInfoChanged(detail.raidInfo);
  }
}

// More damage first, then fewer battles, then whoever got there earlier.
int GameManager::RaidRecordSort(const UserRaidRecord& x, const UserRaidRecord& y) {
  return RaidRules::RecordOrder(x, y);
}

int GameManager::GetRaidRank(const std::string& raidObjectID,
                             std::string_view gameUserObjectID) const {
  const auto detail = raidDetailInfos.find(raidObjectID);
  if (detail == raidDetailInfos.end()) {
    return -1;
  }
  // Sorting a copy leaves the stored order alone. A player at index 1 after sorting gets rank 2;
  // -1 means that the raid or the player was not found.
  std::vector<UserRaidRecord> ranking = detail->second.records;
  std::ranges::stable_sort(ranking,
                           [](const auto& x, const auto& y) { return RaidRecordSort(x, y) < 0; });
  const auto found =
      std::ranges::find(ranking, gameUserObjectID, &UserRaidRecord::GameUserObjectID);
  return found == ranking.end() ? -1 : static_cast<int>(found - ranking.begin()) + 1;
}

void GameManager::ApplyRaidFriendlist(const std::string& /*raidObjectID*/,
                                      const std::string& gameUserObjectID, const Dict& data) {
  RaidUserFriendList& entry = raidFriendList[gameUserObjectID];
  entry.gameUserObjectID = gameUserObjectID;
  entry.nickname = data["Nickname"].ToString();
  entry.timeStamp = static_cast<float>(Clock::UnscaledTime());
  // Without a FriendList in the data the earlier friends stay, though the name and time above are
  // already refreshed.
  if (const Value* friends = data.Find("FriendList")) {
    entry.friendList.clear();
    for (const Value& player : friends->AsList()) {
      entry.friendList.push_back(FriendUserInfo::HelperFromReply(player.AsDict()));
    }
  }
}

}  // namespace orvalen
