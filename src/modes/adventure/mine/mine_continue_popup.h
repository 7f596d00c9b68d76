#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/routine.h"

namespace orvalen {

class Grid;
class ItemBox;
class RewardBar;
class ScrollView;
class UiElement;
struct GeneralReward;

// The two marks that light up on a line of the mine's list when it goes into the totals.
class MineReward : public Behaviour {
 public:
  Ref<Node> eff;
  Ref<Node> success;
};

// What a mine run has taken so far, one line each, over the way on after a death. At the end of
// the run its lines are moved one by one into a box of totals. The lines and the totals outlive
// the popup being hidden by a continue.
class MineContinuePopup : public Behaviour {
 public:
  void OnEnabled() override;
  void OnDisabled() override;

  // Lists the rewards not listed yet; with `directTaken` every line goes into the totals too.
  Routine Show(bool directTaken);
  // Moves the lines already listed into the totals, one by one.
  Routine ShowRewardTaken();
  void Taken(const Ref<Node>& line);
  // Stops what enabling the popup started, for the end of the run to list the lines itself.
  void StopListing();

  Ref<Node> rewardBox;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  // The way on: continues and the stop button.
  Ref<Node> buttons;
  Ref<Node> title;
  Ref<Node> empty;
  Ref<Node> total;
  Ref<Grid> totalGrid;
  // The frames that share the room under the finds' heading: the finds' frame and well, and the
  // totals' frame and ribbon.
  Ref<UiElement> findsFrame;
  Ref<UiElement> findsWell;
  Ref<UiElement> totalFrame;
  Ref<Node> totalRibbon;
  Ref<ItemBox> totalItemTemplate;
  std::string soundComplete;

 private:
  struct Total {
    Ref<ItemBox> box;
    int amount = 0;
  };

  Routine PutLines(bool directTaken, float wait);
  // The totals take the way on's place at the end of a run. A haul that fills one row of boxes,
  // as a run that finds one kind of thing does, leaves the room of the second to the finds, which
  // then show more of their lines.
  void MakeRoomForTheFinds(const std::vector<GeneralReward>& rewards);
  void AddLine(const GeneralReward& reward, bool directTaken);

  // Counted when a line is made, so that a continue in the middle of a listing never makes a line
  // twice.
  int createdCount_ = 0;
  std::vector<Ref<Node>> created_;
  std::vector<GeneralReward> createdRewards_;
  // By reward type, for the rewards that add up; cards, runes and the like have a box each.
  std::map<std::string, Total, std::less<>> totals_;
  Ref<Node> bottomArea_;
  bool roomMade_ = false;
};

}  // namespace orvalen
