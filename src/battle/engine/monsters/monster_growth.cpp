// How monsters multiply and grow: summons, the mine's stones and the lab's mutants.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Summon takes the summoner's AttackDelta in place of a delta that is not above zero, so -1 is
// enough to ask for it.
constexpr double kSummonersStrength = -1;
constexpr int kOwnElement = -1;
constexpr int kFromRowsList = -1;

// Newcomers take turns to stand left and right of their summoner.
void JoinLine(StageInfo& stage, const MonsterInfo& summoner, std::shared_ptr<MonsterInfo> newcomer,
              bool toTheRight) {
  // insert puts the newcomer before place, so the summoner's own position means its left and the
  // next one its right. When the summoner is not in the line, place is end(), which must not be
  // advanced, and the newcomer goes last.
  auto place = std::ranges::find(stage.Monsters, summoner.ID, &MonsterInfo::ID);
  if (toTheRight && place != stage.Monsters.end()) {
    ++place;
  }
  stage.Monsters.insert(place, std::move(newcomer));
}

// What the mine holds at a stone's present depth.
struct MineDepth {
  const MasterMine& row;
  double hthDelta;
  double atkDelta;
};

// Empty when the dungeon is not in its table or has no mine row for the stone's regenCount, and
// both callers then do nothing.
std::optional<MineDepth> DepthOf(const MonsterInfo& stone, int dungeonID) {
  const MasterTable& tables = MasterTable::Instance();
  const MasterMine* row = tables.MasterDungeon.Has(dungeonID)
                              ? tables.GetMasterMine(dungeonID, stone.regenCount)
                              : nullptr;
  if (row == nullptr) {
    return std::nullopt;
  }
  const MasterDungeon& dungeon = tables.MasterDungeon[dungeonID];
  // Regen uses regenCount + 3 before it raises the count, so both reach the same number: a stone
  // that has just gone from 0 to 1 stands at Fibonacci(3) here and there.
  const int growth = Util::Fibonacci(stone.regenCount + 2);
  return MineDepth{*row, growth * dungeon.HealthDelta, growth * dungeon.AttackDelta};
}

}  // namespace

void GameMaster::ApplyDungeonPoison(MonsterInfo& monster) {
  for (const ExtraComponent& component : battle().DungeonInfo.ExtraComponents) {
    // Each poison component adds a debuff of its own, so two of them leave two entries with
    // separate IDs.
    if (component.Is(ComponentType::kPoison) && !monster.HasSkill(MonsterSkillType::PoisonImmune)) {
      monster.debuffs.push_back({.debuffType = DebuffType::Poison,
                                 .lifeTime = TruncateToInt(component.Param1),
                                 .ID = battle().GetNextID(),
                                 .value = component.Param2});
    }
  }
}

void GameMaster::Summon(GameMessage& parent, int summonerID, const MasterMonsterSkill& row,
                        SummonType type) {
  // The count is cut to the places still free: a Param2 of 3 with room for 2 calls 2. A full line
  // gives zero or less, which has to return before the vector is sized with it.
  const int count =
      std::min(TruncateToInt(row.Param2), MAX_MONSTER_COUNT - battle().DungeonInfo.CountFighting());
  if (count < 1) {
    return;
  }
  std::vector<int> masterIDs(count, TruncateToInt(row.Param1));
  // Each newcomer makes its own draw, so one cast can bring different monsters or the same one
  // twice.
  for (int& id : masterIDs) {
    if (id == kFromRowsList) {
      id = TruncateToInt(RandomPick(row.ArrayParam, "ArrayParam entry of the summoning skill"));
    }
  }
  Summon(parent, summonerID, masterIDs, row.ID, type, kSummonersStrength, kSummonersStrength,
         kOwnElement);
}

void GameMaster::Summon(GameMessage& parent, int summonerID, std::span<const int> masterIDs,
                        int causedSkillID, SummonType type, double hthDelta, double atkDelta,
                        int atbOverride) {
  const MonsterInfo* summoner = FindMonster(summonerID);
  if (summoner == nullptr) {
    return;
  }
  // Health follows the summoner's AttackDelta too, or a boss would summon bosses.
  hthDelta = hthDelta > 0 ? hthDelta : summoner->AttackDelta;
  atkDelta = atkDelta > 0 ? atkDelta : summoner->AttackDelta;

  GameMessage& m = parent.Add(NewMessage("Summon"));
  DungeonInfo& dungeon = battle().DungeonInfo;
  MonsterList newcomers;
  for (const int masterID : masterIDs) {
    const auto monster = std::make_shared<MonsterInfo>();
    monster->ID = battle().GetNextID();
    monster->Generate(&battle().random, masterID, hthDelta, atkDelta, dungeon.currentStage);
    ApplyDungeonPoison(*monster);
    if (atbOverride != kOwnElement) {
      monster->atb = static_cast<CardAttribute>(atbOverride);
    }
    // The first goes left, the second right, and later ones stand closer to the summoner: S
    // becomes A S, then A S B, then A C S B. Each joins the line before its Appear event, so that
    // whatever answers the event finds it in place.
    JoinLine(*dungeon.GetCurrentStage(), *summoner, monster, newcomers.size() % 2 == 1);
    newcomers.push_back(monster.get());
    OnMonsterEvent(*monster, MonsterEvent::Appear, m);
  }

  // The order and the copies are taken after all the Appear events, so they show what those events
  // changed. Monsters with no health left are kept out of the order.
  std::vector<int> order;
  for (const MonsterInfo* monster : StageMonsters()) {
    if (!monster->HpBelowZero()) {
      order.push_back(monster->ID);
    }
  }
  m.Params.Set("Summoned", CopiesOf(newcomers));
  m.Params.Set("Order", std::move(order));
  m.Params.Set("SummonType", type);
  m.Params.Set("CausedSkillID", causedSkillID);
  m.Params.Set("Summoner", summonerID);
}

// A stone grows back once for each depth at which it has something to drop.
void GameMaster::Regen(MonsterInfo& monster, GameMessage& parent) {
  const auto liesDeeper = [&](const MonsterDropInfo& rule) {
    return rule.MineHardCode > monster.regenCount;
  };
  // A single rule for depth 3 lets the stone grow back at counts 0, 1 and 2. At 3 no rule lies
  // deeper, and it is left as it is.
  if (std::ranges::none_of(monster.DropInfos, liesDeeper)) {
    return;
  }
  const int growth = Util::Fibonacci(monster.regenCount + 3);
  monster.SetDelta(growth, growth);
  ++monster.regenCount;
  parent.Add(NewMessage("Regen")).Params.Set("MonsterInfo", monster);
}

void GameMaster::SummonForMine(MonsterInfo& stone, const MasterMonsterSkill& row,
                               GameMessage& parent) {
  const std::optional<MineDepth> depth = DepthOf(stone, battle().DungeonID());
  // One call for each depth reached: a stone that has not grown back yet has 0 >= 0 and calls
  // nobody.
  if (!depth || stone.mineSummonCount >= stone.regenCount) {
    return;
  }
  std::vector<int> masterIDs;
  // Param1 is the number of monsters here, where the plain Summon reads a monster's id from it.
  // The drawing also ends as soon as the limits refuse a step.
  for (int i = 0; i < TruncateToInt(row.Param1) && limits.TakeStep(); ++i) {
    masterIDs.push_back(
        RandomPick(depth->row.MonsterList, "MonsterList entry of the MasterMine row"));
  }
  Summon(parent, stone.ID, masterIDs, row.ID, SummonType::Call, depth->hthDelta, depth->atkDelta,
         static_cast<int>(stone.GetAtb()));
  // The count is set level with the depth instead of raised by one, so depths passed without a
  // call are not made up for later.
  stone.mineSummonCount = stone.regenCount;
}

void GameMaster::StatUpForMine(MonsterInfo& stone, const MasterMonsterSkill& row,
                               GameMessage& parent) {
  const std::optional<MineDepth> depth = DepthOf(stone, battle().DungeonID());
  if (!depth) {
    return;
  }
  std::vector<MonsterInfo> changed;
  for (MonsterInfo* monster : StageMonsters()) {
    // The stone is left out, since Regen sets its deltas. The message lists just the monsters for
    // which AdjustDelta returned true, copied after the change.
    if (monster != &stone && monster->AdjustDelta(depth->hthDelta, depth->atkDelta)) {
      changed.push_back(*monster);
    }
  }
  GameMessage& m = parent.Add(NewMessage("StatUpForMine"));
  m.Params.Set("ChangeMonsters", std::move(changed));
  m.Params.Set("Particle", row.Particle2);
}

MessagePtr GameMaster::MutantAllMonster() {
  MessagePtr m = NewMessage("DoctorMutant");
  for (MonsterInfo* monster : FightingMonsters()) {
    if (monster->CheckMutant()) {
      m->Add(MutantMonster(*monster));
    }
  }
  return m;
}

MessagePtr GameMaster::MutantMonster(MonsterInfo& monster) {
  // The mutation comes before the message is filled, so the message carries the monster as it has
  // become.
  monster.DoMutant(MasterTable::Instance().MasterDoctorsLab[battle().playingLabID].SkillRatio);
  MessagePtr m = NewMessage("MutantMonster");
  m->Params.Set("MonsterInfo", monster);
  return m;
}

}  // namespace orvalen
