#pragma once

#include <string>
#include <string_view>

#include "platform/core/sqlite.h"

namespace orvalen {

// The classes of stored objects that clients can query.
class Logs {
 public:
  static constexpr std::string_view kActions = "UserActionLog";
  static constexpr std::string_view kRefusedBattles = "GameValidateLog";
  // The cards of high tiers that players drew, which every player may read.
  static constexpr std::string_view kGachaCongrats = "GachaCongrats";

  explicit Logs(Database& database);

  // Only a player's newest entries of each class are kept.
  void Add(std::string_view className, const std::string& playerId, Dict fields);
  // Of one player, or of all when the id is empty.
  List Find(std::string_view className, const std::string& playerId, const Dict& query);

 private:
  Database& database_;
};

}  // namespace orvalen
