#pragma once

#include <string>

#include "battle/view/battle_result_screen.h"
#include "data/player/user_info.h"

namespace orvalen {

class Grid;
class Label;
class UserLevelupPopup;

// The end of one raid battle, over the battle: its damage, the tries so far, the best and the
// whole damage, the rank in the raid, a piece of the boss's card, and the ways back.
class RaidResult : public BattleResultScreen {
 public:
  void OnWake() override;
  void OnEnabled() override;

  Routine ShowResult(Dict reply) override { return Apply(std::move(reply)); }
  Routine Apply(Dict data);
  void Retry();
  void GoToMainMenu();
  void OnEscape();

  Ref<Node> totalResult;
  Ref<Label> totalDamage;
  Ref<Label> tryCount;
  Ref<Label> maxDamage;
  Ref<Label> accDamage;
  Ref<Label> rank;
  Ref<Grid> grid;
  Ref<Node> btns;
  Ref<Node> retryBtn;
  Ref<Node> droppedItemRoot;
  Ref<Label> droppedItem;
  Ref<UserLevelupPopup> levelupPopup;
  std::string raidObjectID;
  UserInfo lastUser;

 private:
  void ShowDroppedPiece();
};

}  // namespace orvalen
