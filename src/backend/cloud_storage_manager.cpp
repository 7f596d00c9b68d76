/*
 * Uploads a replay of the current battle as JSON when it is handed an error. HandleException
 * decides whether to report and remembers the battle's seed. The path is built in layers: the file
 * name sits on the folder, and the folder on the version, server and platform.
 */
#include "backend/cloud_storage_manager.h"

#include "backend/global_values.h"
#include "backend/settings.h"
#include "battle/engine/state/battle_records.h"
#include "data/battle/battle_snapshot.h"
#include "data/game_context.h"
#include "data/player/user_info.h"
#include "foundations/core/my_version.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/services/device.h"
#include "platform/services/phone.h"

namespace orvalen {

void CloudStorageManager::OnWake() {
  CloudStorage::Start(ClientSettings::Current().identityPoolId);
}

void CloudStorageManager::HandleException(const GameMaster& gm, std::string_view condition,
                                          std::string_view stackTrace, LogLevel level) {
  // Once seed 41 has been reported, further errors under it are skipped until the seed changes.
  if (level == LogLevel::Error && LastReportId != Id()) {
    PutReplayToBucket(Replay::From(gm, condition, stackTrace));
    // Recorded last, so if building the replay throws, the next error of this battle tries again.
    LastReportId = Id();
  }
}

void CloudStorageManager::PutReplayToBucket(const Replay& replay) {
  CloudStorage::Upload("user-play-log", GetPath(), Util::SerializeJson(replay));
}

std::string CloudStorageManager::Id() {
  return std::to_string(CurrentPlayer().Seed);
}

// Times are in UTC. At 14:05:09 the file name carries 14:05:09 and the folder's name ends in 14,
// so uploads gather by the hour.
std::string CloudStorageManager::GetPath() {
  return Format("{0}/{1:yyyy-MM-dd:HH:mm:ss}-{2}.json", GetFolderPath(), Clock::UtcNow(),
                CurrentPlayer().objectId);
}

std::string CloudStorageManager::GetFolderPath() {
  return Format("{0}-{1:yyyy-MM-dd-HH}", GetSuffix(), Clock::UtcNow());
}

std::string CloudStorageManager::GetSuffix() {
  return Format("v{0}-{1}-{2}", MyVersion::version(), EnumName(*GlobalValues::serverType),
                Device::Platform());
}

}  // namespace orvalen
