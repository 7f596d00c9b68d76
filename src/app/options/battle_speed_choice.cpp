/*
 * Shows the stored battle speed on a row of toggles and stores the one that the player picks.
 */
#include "app/options/battle_speed_choice.h"

#include <cmath>

#include "app/hub/game_manager.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/toggle.h"

namespace orvalen {

COMPONENT(BattleSpeedChoice, FIELD(speeds), HANDLER(Choose));

void BattleSpeedChoice::OnEnabled() {
  // A stored speed between two choices shows as the nearer.
  const auto stored = static_cast<int>(std::lround(GameManager::GameSpeed()));
  for (size_t i = 0; i < speeds.size(); ++i) {
    // A stored 2.6 rounds to 3 and lights index 2; 0 is raised to 1.
    speeds[i]->SetOnQuietly(static_cast<int>(i) + 1 == std::clamp<int>(stored, 1, speeds.size()));
  }
}

void BattleSpeedChoice::Choose(int speed) {
  GameManager::SetGameSpeed(static_cast<float>(speed));
}

}  // namespace orvalen
