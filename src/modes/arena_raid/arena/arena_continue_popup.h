#pragma once

#include <span>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class RewardBar;
struct GeneralReward;

// Between two stages of an arena run: the prizes banked so far, and whether to go on for the next
// stage or to stop and take them home. The battle goes on playing behind it.
class ArenaContinuePopup : public Behaviour {
 public:
  void OnWake() override;
  void OnDisabled() override;

  // Before stage `currentStage`, which is counted from 0; `rewardList` holds every stage's prize.
  void Apply(int currentStage, std::span<const GeneralReward> rewardList);
  void Yes();
  // Asks first, since a stop ends the run.
  void No();
  void ReallyNo();

  // The line of one stage, copied into the grid for each banked one.
  Ref<RewardBar> arenaStageReward;
  Ref<Grid> rewardGrid;

 private:
  void Answer(int goOn);
};

}  // namespace orvalen
