#pragma once

#include "battle/view/battle_result_screen.h"

namespace orvalen {

class Label;
class MineContinuePopup;

// The end of a mine run, over the battle: what it took, in totals, and the way back.
class MineResult : public BattleResultScreen {
 public:
  void OnWake() override;
  void OnEnabled() override;
  void OnStart() override;

  Routine ShowResult(Dict /*reply*/) override { return ShowResultAll(); }
  // The run was accepted: the open continue popup, or else a new listing, moves every line into
  // the totals.
  Routine ShowResultAll();
  void GoMenu();
  void Retry();
  void OnEscape();

  Ref<Node> victory;
  Ref<Node> clearInfo;
  Ref<Node> newRecordEff;
  Ref<Node> btnGoMenu;
  Ref<Label> chapterName;
  Ref<Label> userNameLv;
  Ref<Label> clearStageCount;

 private:
  Routine ShowStateResult();
};

}  // namespace orvalen
