#pragma once

#include <string>
#include <vector>

#include "battle/view/battle_result_screen.h"

namespace orvalen {

class Grid;
class Label;
class RewardBar;
class UiElement;

// The end of an arena run, over the battle: how far it went, the prizes that it took home, and
// after a fall what the next entry will cost less.
class ArenaResult : public BattleResultScreen {
 public:
  void OnWake() override;
  void OnEnabled() override;
  void OnStart() override;

  Routine ShowResult(Dict reply) override { return ShowResultAll(std::move(reply)); }
  // The server's answer to the run, a lost one too.
  Routine ShowResultAll(Dict data);
  void GoMenu();
  void Retry();
  void OnEscape();

  Ref<Node> victory;
  Ref<Node> defeat;
  Ref<Node> clearInfo;
  Ref<Node> newRecordEff;
  Ref<Node> btnGoMenu;
  // The headline over the prizes, which moves down with them when a run brings few home.
  Ref<Node> headline;
  Ref<Label> chapterName;
  Ref<Label> userNameLv;
  Ref<Label> clearStageCount;
  Ref<Grid> rewardTableGrid;
  // Said in the well when a run brings nothing home.
  Ref<Label> noPrizes;
  // The prizes' window and its well, which grow with the lines from one up to the well's most.
  Ref<UiElement> prizeWindow;
  Ref<UiElement> prizeWell;
  // Stage prizes and the discount line; reserved drops.
  Ref<RewardBar> arenaRewardInfo;
  Ref<RewardBar> arenaDroppedRewardInfo;
  // The cups over the headline of a win and of a fall, shown when the block leaves them room.
  std::vector<Ref<Node>> crests;
  std::string soundComplete;

 private:
  Routine ShowStateResult(bool win);
  Routine ShowRewardResult(Dict data);
  Ref<RewardBar> AddLine(const Ref<RewardBar>& line);
  void AddDiscountLine(double ratio);
  void FitPrizes();
  void CentreFor(int lines);

  int clearedStage_ = 0;
};

}  // namespace orvalen
