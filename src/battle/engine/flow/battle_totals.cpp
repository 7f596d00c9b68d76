/*
 * Sums up a battle without changing it: the health that monsters have lost since the original
 * snapshot, and the combined base stats of the cards. Both totals are worked out afresh on each
 * call.
 */
#include "battle/engine/game_master.h"

namespace orvalen {

int64_t GameMaster::GetTotalDamage(bool raidOnly) const {
  OrderedMap<int, int64_t> lost;
  for (const StageInfo& stage : battleOrigin->DungeonInfo.Stages) {
    for (const auto& monster : stage.Monsters) {
      if (monster->RaidBoss || !raidOnly) {
        lost[monster->ID] = monster->CurrentHP;
      }
    }
  }
  for (const StageInfo& stage : battle().DungeonInfo.Stages) {
    for (const auto& monster : stage.Monsters) {
      // Monsters that were not recorded from the original, including those that raidOnly left out,
      // are passed over. Healing counts against the total: 100 down to 30 and 50 up to 60 give 70
      // - 10 = 60.
      if (int64_t* health = lost.Find(monster->ID)) {
        *health -= monster->CurrentHP;
      }
    }
  }
  int64_t total = 0;
  for (const auto& [id, health] : lost) {
    total += health;
  }
  return total;
}

double GameMaster::GetSumOfCardAtk() const {
  return GetLastStatusStat().sumOfCardAtk;
}

LastStatusStat GameMaster::GetLastStatusStat() const {
  LastStatusStat stat{.maxHP = static_cast<double>(user().maxHP), .cardInfos = battle().cardinfos};
  for (const auto& card : stat.cardInfos) {
    stat.sumOfCardAtk += card->AtkOrigin;
    stat.sumOfCardRcv += card->RcvOrigin;
    stat.sumOfCardHth += card->HthOrigin;
  }
  return stat;
}

}  // namespace orvalen
