#include "campaign/battle.h"

#include "battle/engine/modes/battle_check.h"
#include "battle/engine/sim/simulator.h"
#include "platform/core/json.h"

namespace orvalen {
namespace {

Value FirstHelper(Device& device) {
  const Dict offer = device.Require("RecommendedUser");
  const List& helpers = offer["RecommendedFriends"].AsList();
  if (helpers.empty()) {
    throw Error("the dungeon entry offers no helper");
  }
  return helpers.front().AsDict()["objectId"];
}

}  // namespace

BattleOutcome FightDungeon(Device& device, int dungeonID, SimpleRNG& whim) {
  device.Require("NormalStart", {{"DungeonID", dungeonID}, {"FriendInfoID", FirstHelper(device)}});
  const UserInfo copy = device.user();
  GameMaster master;
  master.GameInit(copy);
  master.Action(OpeningAction(master.battle()), false);
  bool won = false;
  Simulator::Play(master, Simulator::Smart, whim, won);
  if (!won) {
    UserAction end("ActBattleEnd");
    end.ID = CountOf(master.battle().userActions);
    master.Action(end, false);
  }
  Dict report = device.client().WinReport(master.battle().userActions);
  report.Set("Win", won);
  report.Set("Turn", master.battle().turn);
  device.Require("NormalEnd", report);
  return {won, master.battle().turn};
}

}  // namespace orvalen
