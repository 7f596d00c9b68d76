/*
 * Turns a dungeon and a seed into Replay JSON, and Replay JSON back into battle states.
 * RecordBattle lets the automatic player fight and keeps the start state with the actions taken;
 * PrintReplay builds an engine from that start state and gives it the same actions in order.
 */
#include "battle/replay_file.h"

#include "battle/engine/modes/battle_setup.h"
#include "battle/random_battle.h"
#include "data/tables/master_table.h"
#include "platform/core/json.h"

namespace orvalen {

std::string RecordBattle(int dungeonID, int seed) {
  SimpleRNG dice = Dice(seed);
  UserInfo player = RandomPlayer(dice);
  const std::string& mode = MasterTable::Instance().MasterDungeon[dungeonID].GameMod;
  if (mode == BattleMode::kMine) {
    BattleSetup::Mine(player, dungeonID, seed);
  } else if (mode == BattleMode::kArena) {
    BattleSetup::Arena(player, dungeonID, seed,
                       std::vector<GeneralReward>(BattleSetup::ArenaStageCount(dungeonID)));
  } else if (mode == BattleMode::kNormal) {
    BattleSetup::Normal(player, dungeonID, seed);
  } else {
    // PrepareRandomBattle draws its own dungeon and seed, so here the ID given settles the mode
    // alone.
    PrepareRandomBattle(player, mode, dice);
  }
  GameMaster master;
  master.GameInit(player);
  PlayOut(master, dice);
  return ToJson(Replay::From(master));
}

void PrintReplay(std::string_view json, bool trace, std::ostream& out) {
  const auto replay = FromJson<Replay>(json);
  if (!replay.InitialState) {
    throw Error("InitialState is missing");
  }
  GameMaster master(*replay.InitialState);
  for (size_t i = 0; i < replay.UserActions.size(); ++i) {
    if (!master.Action(replay.UserActions[i], false)) {
      throw Error("UserActions[{}]: \"{}\" is refused", i, replay.UserActions[i].Action);
    }
    if (trace) {
      out << ToJson(master.battle()) << '\n';
    }
  }
  // With a trace, the last action has already printed the final state.
  if (!trace) {
    out << ToJson(master.battle()) << '\n';
  }
}

}  // namespace orvalen
