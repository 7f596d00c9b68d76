#pragma once

#include <cstdint>
#include <string_view>

namespace orvalen {

class GameMaster;

// What a live battle tells the rest of the game. Only actions that are run with saving on report
// anything, so replays, simulations, previews and the rerun of a time travel stay silent.
class BattleObserver {
 public:
  virtual ~BattleObserver() = default;

  // Store both snapshots, the play time and master.focus().
  virtual void SaveBattleProgress(GameMaster& master) = 0;
  virtual void OnQuestEvent(std::string_view type, int count, std::string_view condition1,
                            std::string_view condition2) = 0;
  virtual void OnAchievementEvent(std::string_view type, int64_t value) = 0;
};

}  // namespace orvalen
