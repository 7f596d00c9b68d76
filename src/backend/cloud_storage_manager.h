#pragma once

#include <string>
#include <string_view>

#include "foundations/singleton.h"
#include "platform/core/log.h"

namespace orvalen {

class GameMaster;
struct Replay;

// Hands the replay of a battle that went wrong to the storage service, once for each battle.
class CloudStorageManager : public Singleton<CloudStorageManager> {
 public:
  // Acts on errors only.
  void HandleException(const GameMaster& gm, std::string_view condition,
                       std::string_view stackTrace, LogLevel level);
  static void PutReplayToBucket(const Replay& replay);

  // The seed of the player's battle.
  static std::string Id();
  static std::string GetPath();
  static std::string GetFolderPath();
  static std::string GetSuffix();

  void OnWake() override;

  std::string LastReportId;
};

}  // namespace orvalen
