#pragma once

#include <string>
#include <string_view>

#include "foundations/singleton.h"

namespace orvalen {

// Counts game events towards achievements. The counts live in the player's record, and ride to the
// server with every request.
class AchievementManager : public Singleton<AchievementManager> {
 public:
  // `eventType` is a ConditionType of the achievement table, such as "KillMonster".
  void OnEvent(std::string_view eventType, int customValue) const;
  bool IsDirty() const { return true; }
};

// The achievements of the device's own games service. An empty id is no achievement.
namespace SocialAchieveHelper {

void ReportProgress(const std::string& achiveID, double percent, bool tryAuthenticate);
void Unlock(const std::string& achiveID, bool tryAuthenticate);
void Reveal(const std::string& achiveID, bool tryAuthenticate);
void ShowAchieveUI();

}  // namespace SocialAchieveHelper
}  // namespace orvalen
