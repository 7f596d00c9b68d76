/*
 * Replays a list of actions on a GameMaster built from a start snapshot, and throws at the first
 * that cannot stand. IsPlayerAction judges an action by the state that the earlier ones left, so
 * the list must be in the order of play. The engine's own verdict is asked for after that.
 */
#include "battle/engine/modes/battle_check.h"

#include "platform/core/numeric.h"

namespace orvalen {
namespace {

const ExtraComponent* FindOnStage(const BattleSnapShot& battle, std::string_view type) {
  const StageInfo* stage = battle.DungeonInfo.GetCurrentStage();
  return stage != nullptr ? FindComponent(stage->ExtraComponents, type) : nullptr;
}

}  // namespace

UserAction OpeningAction(const BattleSnapShot& battle) {
  return UserAction(battle.GameMod() == BattleMode::kArena ? "ArenaStart" : "GameStart");
}

bool IsPlayerAction(const BattleSnapShot& battle, const UserAction& act) {
  const std::string& name = act.Action;
  if (!battle.Started) {
    return name == OpeningAction(battle).Action;
  }
  // Tested ahead of the draft, the potions and the health, so giving up is possible in any started
  // battle.
  if (name == "ActBattleEnd") {
    return act.Param1 == 0;
  }
  // While the candidates are present, a mulligan or a pick is all that passes from here on.
  if (const ExtraComponent* offer =
          FindComponent(battle.DungeonInfo.ExtraComponents, ComponentType::kCandidates)) {
    // The sign is tested before truncation, since -0.5 would become place 0. With three Params, 0
    // to 2 pass and 3 does not.
    return name == "ExtraCardMulligan" || (name == "PickExtraCard" && act.Param1 >= 0 &&
                                           TruncateToInt(act.Param1) < CountOf(offer->Params));
  }
  if (name == "Dopping") {
    // The potion, and its place in the box.
    const ExtraComponent* box = FindOnStage(battle, ComponentType::kPotionBox);
    const int place = TruncateToInt(act.Param2);
    return box != nullptr && act.Param2 >= 0 && place < CountOf(box->Params) &&
           box->Params[place] == TruncateToInt(act.Param1);
  }
  if (name == "ArenaAnswer") {
    return FindOnStage(battle, ComponentType::kArenaAskPopup) != nullptr;
  }
  if (name == GameMaster::actionCodeResurrect) {
    return battle.User.currentHP < 1 && act.Param1 <= 1;
  }
  // A resume is the engine's own, and would draw anew.
  return battle.User.currentHP > 0 && name != "GameStart" && name != "ArenaStart" &&
         name != "GameResume" && !name.starts_with("Cheat");
}

GameMaster CheckBattle(const BattleSnapShot& origin, std::span<const UserAction> actions,
                       BattleObserver* observer) {
  GameMaster master(origin);
  master.SetObserver(observer);
  bool ended = false;
  for (size_t i = 0; i < actions.size(); ++i) {
    // The order matters: an action that is not a player's must not reach the engine, which would
    // take some of them.
    if (ended || !IsPlayerAction(master.battle(), actions[i]) ||
        !master.Action(actions[i], observer != nullptr)) {
      throw Error("action {} (\"{}\") cannot be played", i, actions[i].Action);
    }
    // Nothing comes after giving up.
    ended = actions[i].Action == "ActBattleEnd";
  }
  // The caller owns the observer, so the returned master must not keep pointing at it.
  master.SetObserver(nullptr);
  return master;
}

}  // namespace orvalen
