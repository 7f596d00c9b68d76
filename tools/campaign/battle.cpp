/*
 * Plays one battle between the server's start call and its end call. Fight runs the battle locally
 * in a GameMaster, handing the simulator the three choosers from CarefulAnswers as callbacks, and
 * then sends the recorded actions, the result and the turn count back in one report.
 */
#include "campaign/battle.h"

#include "battle/engine/modes/battle_check.h"
#include "data/tables/master_table.h"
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

double Strength(const BattleSnapShot& battle, int cardID) {
  const CardInfoInBattle* card = battle.GetBCB(cardID);
  return card != nullptr ? card->AtkOrigin + card->RcvOrigin + card->HthOrigin : 0;
}

// The answer names the place in the offer, not the card ID. On equal strength the earlier place
// stays.
UserAction PickStrongest(const BattleSnapShot& battle, const ExtraComponent& offer) {
  int best = 0;
  for (int place = 1; place < CountOf(offer.Params); ++place) {
    if (Strength(battle, offer.Params[place]) > Strength(battle, offer.Params[best])) {
      best = place;
    }
  }
  return {"PickExtraCard", best, 0};
}

UserAction DrinkTheRarer(const BattleSnapShot&, const ExtraComponent& box) {
  const auto& potions = MasterTable::Instance().MasterLabPotion;
  int best = 0;
  for (int place = 1; place < CountOf(box.Params); ++place) {
    if (potions[box.Params[place]].Tier > potions[box.Params[best]].Tier) {
      best = place;
    }
  }
  return {"Dopping", box.Params[best], best};
}

UserAction GoOnWhileHalfIsLeft(const BattleSnapShot& battle) {
  // Doubling the health avoids a rounded half: 50 of 101 gives 100 >= 101 and stops, 51 gives 102
  // and goes on.
  return UserAction("ArenaAnswer", 2 * battle.User.currentHP >= battle.User.maxHP ? 1 : 0);
}

}  // namespace

Simulator::Answers CarefulAnswers() {
  return {.draft = PickStrongest, .potion = DrinkTheRarer, .goOn = GoOnWhileHalfIsLeft};
}

BattleOutcome Fight(Device& device, const BattleEntry& entry, SimpleRNG& whim) {
  device.Require(entry.start, entry.parameters);
  device.quests().StartBattle(device.user());
  // Taken after the start call and before the first turn, because CountBattle needs it beside the
  // finished battle.
  const UserInfo copy = device.user();
  GameMaster master;
  master.GameInit(copy);
  Simulator::PlayOut(master, CarefulAnswers(), Simulator::Smart, whim);
  // Settled before ActBattleEnd is sent, so giving up does not enter into the reported result.
  const bool won = master.battle().Clear && !master.IsUserDead();
  if (!master.battle().Clear) {
    master.Action(UserAction("ActBattleEnd"), false);
  }
  device.quests().CountBattle(device.user(), copy, master);
  Dict report = device.client().WinReport(master.battle().userActions);
  report.Set("Win", won);
  report.Set("Turn", master.battle().turn);
  device.Require(entry.end, report);
  return {won, master.battle().turn};
}

BattleEntry DungeonEntry(Device& device, int dungeonID) {
  return {"NormalStart",
          {{"DungeonID", dungeonID}, {"FriendInfoID", FirstHelper(device)}},
          "NormalEnd"};
}

}  // namespace orvalen
