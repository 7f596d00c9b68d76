#pragma once

#include <vector>

#include "data/tables/mode_rows.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Label;
class Picture;
class TooltipBtn;
class WantedPosterPage;

// One bounty of the poster: how many items it asks for, what it pays, and the way to claim it.
class WantedPosterRewardBox : public Behaviour {
 public:
  void Apply(const WantedPosterReward& rewardInfo, const Ref<WantedPosterPage>& owner);
  void ClaimReward();
  const WantedPosterReward& GetInfo() const { return rewardInfo_; }

  Ref<Label> reqCount;
  Ref<Picture> item;
  Ref<Button> reward;
  Ref<Node> claimed;
  Ref<Grid> rewardGrid;
  // An ItemBox.
  Ref<Node> itemBoxTemplate;

 private:
  void OnClaimed(bool success, const Dict& reply);
  Routine RefreshNextFrame();

  WantedPosterReward rewardInfo_;
  Ref<WantedPosterPage> owner_;
};

// The player's current poster: its monster, client, the items gathered, the time left and a box
// for each bounty.
class WantedPosterPage : public Behaviour {
 public:
  // The preference that holds the ID of the last poster whose page was opened.
  static constexpr const char* kSeenKey = "WantedPosterID";

  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void SortList();

  Ref<Label> monsterName;
  Ref<Label> desc;
  Ref<Label> clientName;
  Ref<Label> timer;
  Ref<Label> itemCount;
  Ref<Picture> img;
  Ref<Picture> shadow;
  Ref<Picture> item;
  Ref<TooltipBtn> tooltip;
  Ref<Grid> grid;
  Ref<WantedPosterRewardBox> rewardBoxTemplate;
  Ref<Node> noPoster;

  std::vector<Ref<WantedPosterRewardBox>> created;

 private:
  Routine UpdateTimer();
};

}  // namespace orvalen
