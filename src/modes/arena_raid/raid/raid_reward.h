#pragma once

#include <string>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class Label;
class PopupController;
class RewardBar;
class ScrollView;

// What a finished raid paid the player who claimed it: won or lost, the final rank, and each
// reward, chests by their tier. It cannot be closed before the last line is shown.
class RaidReward : public Behaviour {
 public:
  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // The claim's reply, whose rewards it takes, so that no reward popup repeats them.
  void Apply(bool win, Dict& data);

  Ref<Node> victory;
  Ref<Node> defeat;
  Ref<Node> clearInfo;
  Ref<Node> newRecordEff;
  Ref<Node> btnClose;
  Ref<Label> rank;
  Ref<Label> userNameLv;
  std::string soundComplete;
  Ref<Grid> rewardTableGrid;
  Ref<ScrollView> scrollView;
  Ref<RewardBar> rewardBar;
  Ref<PopupController> pc;
  bool WaitForReward = false;

 private:
  Routine Display(bool win, int myRank, List rewards);
  Routine ShowState(bool win, int myRank);
  Routine ShowRewards(List rewards);
  Routine WaitToClose();
};

}  // namespace orvalen
