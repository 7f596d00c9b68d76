// Shows the live state at once: for a resumed battle, a time travel and each jump of a replay.

#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"

namespace orvalen {

MESSAGE_HANDLER(GameResume);

void GameView::ForceUpdateBattleScene() {
  const BattleSnapShot& battle = State();
  // TODO(unwired): cards, monsters: rebuild the row, the piles and the stage components.
  userInfo->UpdateInfo(battle.User);
  UpdateUserMagic(battle.User.userBuffList);
  OnMyTurn();
  bagBtn->SetActive(!battle.User.takenItems.empty());
  UpdateBagTooltip();
}

void GameView::OnGameLoaded() {
  ForceUpdateBattleScene();
  PlayBattleMusic();
  if (State().Clear) {
    PushHistory(master->BattleEnd(true));
  } else if (master->IsUserDead()) {
    PushHistory(master->UserDie());
  }
}

Routine GameView::GameResume(MessagePtr m) {
  co_await Act(m->children);
}

}  // namespace orvalen
