// Shows the live state at once: for a resumed battle, a time travel and each jump of a replay.

#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"

namespace orvalen {

MESSAGE_HANDLER(GameResume);

void GameView::ForceUpdateBattleScene() {
  const BattleSnapShot& battle = State();
  RebuildMonsters();
  RebuildExtraComponents();
  // TODO(unwired): cards: clear the first target (before the monsters), and rebuild the piles.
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
  const auto& monsters = m->Params.Get<std::vector<MonsterInfo>>("Monsters");
  bool moved = false;
  for (const MonsterInfo& monster : monsters) {
    if (!monster.treated && monsterMap.contains(monster.ID) && InitMonsterPos(monster.ID)) {
      moved = true;
    }
  }
  if (moved) {
    MonsterFieldScale(static_cast<int>(monsters.size()), 0.2f);
  }
  co_await Act(m->children);
}

}  // namespace orvalen
