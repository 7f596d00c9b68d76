/*
 * Prepares the stages of a battle before it starts. GenerateDungeon chooses by game mode: a
 * doctor's lab is drawn at random from the tables, while other dungeons keep the stages they came
 * with and gain quest drops, artwork and a boss mark. The lab draws through the battle's own
 * random state, so the order and number of draws are part of the result, and adding one changes
 * every later choice in that level.
 */
#include "battle/engine/flow/dungeon_generation.h"

#include <algorithm>

#include "battle/engine/game_master.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// A chapter of at most this many dungeons has no boss dungeon.
constexpr int kShortChapter = 10;

// Turns a filter's name from the tables into its enum number, or into -1 when no name is given.
template <class E>
int FilterNumber(const std::string& name) {
  return Util::IsNullOrEmptyOrNone(name) ? -1 : static_cast<int>(ParseEnum<E>(name));
}

int QuestProgress(const MasterQuest& quest, const UserInfo& player) {
  if (quest.Type == "Daily") {
    return quest.GetQuestStateValue(player);
  }
  // A quest whose ID lies past the end of the stored list has no progress yet: with 40 entries, ID
  // 40 counts as 0.
  return quest.ID < CountOf(player.QuestState) ? player.QuestState.at(quest.ID) : 0;
}

// True when no dungeon has the following order number or when that one belongs to a later chapter.
// If order 12 is in chapter 3 and order 13 in chapter 4, order 12 closes chapter 3.
bool ClosesChapter(int chapterID, int order) {
  const MasterDungeon* next = MasterTable::Instance().MasterDungeon.Find(
      [&](const MasterDungeon& row) { return row.Order == order + 1; });
  return next == nullptr || next->ChapterID > chapterID;
}

// The stages came with the start record, and only need completing.
void CompleteDungeon(BattleSnapShot& battle, const IDungeon& row, const UserInfo& player) {
  DungeonInfo& dungeon = battle.DungeonInfo;
  for (int index = 0; index < CountOf(dungeon.Stages); ++index) {
    dungeon.Stages[index].Initialize(battle, index);
  }
  for (const MasterQuest* quest : player.GetAllQuests()) {
    if (quest->CheckType == "TakeItem") {
      // The floor of 0 matters because AttachItemDrop takes -1 as no limit: with Repeat 5 and a
      // progress of 6, the bare difference would lift the limit for a finished quest.
      const int missing = std::max(0, quest->Repeat - QuestProgress(*quest, player));
      AttachItemDrop(dungeon, row.GetChapterID(), row.GetDungeonID(), quest->DropInfo, missing);
    }
  }
  dungeon.oldSchool = row.GetOldSchool();
  // A negative chapter has no row to look up, so such a dungeon keeps the artwork and boss mark it
  // came with.
  if (row.GetChapterID() < 0) {
    return;
  }
  const MasterChapter& chapter = MasterTable::Instance().MasterChapter[row.GetChapterID()];
  // A chapter of 10 dungeons gets no boss dungeon, but one of 11 does. Rows with a negative order
  // are left out.
  if (row.GetOrder() >= 0 && CountOf(chapter.Dungeons) > kShortChapter) {
    dungeon.isBossDungeon = ClosesChapter(row.GetChapterID(), row.GetOrder());
  }
  // The image from the start record wins, then the row's, then the chapter's.
  if (dungeon.Img.empty()) {
    dungeon.Img = row.GetImg().empty() ? chapter.Img : row.GetImg();
  }
  if (dungeon.Effect.empty()) {
    dungeon.Effect = chapter.Effect;
  }
}

// What a level of the doctor's lab is drawn from.
struct LabPools {
  // Skills that a mutant can be given. Unlike the other two pools, this one may hold repeats.
  std::vector<int> skills;
  std::vector<int> bosses;
  std::vector<int> monsters;
};

void AddOnce(std::vector<int>& pool, int id) {
  if (!Contains(pool, id)) {
    pool.push_back(id);
  }
}

// Skills come from this level and those with a lower ID, monsters from the chapters between
// MinChapter and MaxChapter inclusive. The pools keep table order, which decides what a given
// random draw lands on.
LabPools GatherPools(const MasterDoctorsLab& lab) {
  const MasterTable& tables = MasterTable::Instance();
  LabPools pools;
  for (const MasterDoctorsLab& level : tables.MasterDoctorsLab) {
    if (level.ID <= lab.ID && level.AdditionalSkillID != 0) {
      pools.skills.push_back(level.AdditionalSkillID);
    }
  }
  for (const MasterChapter& chapter : tables.MasterChapter) {
    if (chapter.ChapterNumber < lab.MinChapter || chapter.ChapterNumber > lab.MaxChapter) {
      continue;
    }
    AddOnce(pools.bosses, chapter.BossID);
    for (const int dungeonID : chapter.Dungeons) {
      for (const std::vector<int>& stage : tables.MasterDungeon[dungeonID].Stage) {
        for (const int monsterID : stage) {
          // A boss in another's clothes is drawn as the monster that it is dressed as.
          if (const int base = tables.MasterMonster[monsterID].GetBaseID();
              base != chapter.BossID) {
            AddOnce(pools.monsters, base);
          }
        }
      }
    }
  }
  return pools;
}

double ToHundredths(double value) {
  return RoundHalfAway(value * 100) / 100;
}

StageInfo DrawLabStage(GameMaster& master, const MasterDoctorsLab& lab, const LabPools& pools,
                       int index) {
  // Rolled before the last stage is considered, so that stage uses up a value as well although it
  // is a boss stage anyway.
  const double bossRoll = master.RandomValue();
  const bool boss = bossRoll < lab.BossStageProb || index == lab.StageCnt - 1;
  // The parentheses make this a number of entries, one for a boss; the loop below overwrites each
  // of them.
  std::vector<int> picks(boss ? 1 : master.RandomRange(3, 5));
  for (int& id : picks) {
    id = master.RandomPick(boss ? pools.bosses : pools.monsters, "monster of the lab's chapters");
  }

  // Runs from 0 on the first stage to 1 on the last. A lab with a single stage would divide by
  // zero, so it goes straight to the final strength.
  const float progress =
      lab.StageCnt == 1 ? 1 : static_cast<float>(index) / static_cast<float>(lab.StageCnt - 1);
  // With FirstStage 1, FinalStage 3 and five stages, index 2 has progress 0.5 and strength 2.
  const double strength = lab.FirstStage + (lab.FinalStage - lab.FirstStage) * progress;
  // Health grows by AttackDelta and attack by HealthDelta. The lab's table is tuned to that.
  StageInfo stage;
  stage.GenerateStage(master.battle(), picks, index, ToHundredths(strength * lab.AttackDelta),
                      ToHundredths(strength * lab.HealthDelta));

  for (const auto& monster : stage.Monsters) {
    // A boss is twice as likely to mutate: a MutantProb of 0.2 becomes 0.4.
    if (master.RandomValue() < lab.MutantProb * (boss ? 2 : 1)) {
      monster->SetMutant(master.battle().random, pools.skills, 1, boss);
    }
  }
  return stage;
}

// A level looks the same for everyone, because it is drawn from a seed of its own.
void DrawLabDungeon(GameMaster& master, const UserInfo& player) {
  const MasterTable& tables = MasterTable::Instance();
  const MasterDoctorsLab& lab = tables.MasterDoctorsLab[player.PlayingLabID];
  const LabPools pools = GatherPools(lab);
  BattleSnapShot& battle = master.battle();
  // Must precede the first draw, or the level would depend on the state that the player's seed had
  // left.
  battle.InitRandomState(lab.RandomSeed);
  battle.DungeonInfo.Stages.clear();
  for (int index = 0; index < lab.StageCnt; ++index) {
    battle.DungeonInfo.Stages.push_back(DrawLabStage(master, lab, pools, index));
  }
  const MasterChapter& chapter = tables.MasterChapter[battle.ChapterID()];
  battle.DungeonInfo.Img = chapter.Img;
  battle.DungeonInfo.Effect = chapter.Effect;
  // Goes back to the player's seed, so the battle's own rolls start as if the level had used none.
  battle.InitRandomState(player.Seed);
}

}  // namespace

void AttachItemDrop(DungeonInfo& dungeon, int chapterID, int dungeonID,
                    const MaterMonsterDropInfo& description, int maxTakeCnt) {
  const auto matches = [](int wanted, int actual) { return wanted == -1 || wanted == actual; };
  if (!matches(description.ChapterID, chapterID) || !matches(description.DungeonID, dungeonID)) {
    return;
  }
  // An EventType that cannot be parsed becomes None instead of raising an error.
  const MonsterDropInfo drop{
      .Chance = description.Chance,
      .conditionDebuff = FilterNumber<DebuffType>(description.Debuff),
      .conditionCardAtb = FilterNumber<CardAttribute>(description.CardAtb),
      .conditionMonsterAtb = FilterNumber<CardAttribute>(description.MonsterAtb),
      .DropCondition =
          TryParseEnum<MonsterEvent>(description.EventType).value_or(MonsterEvent::None),
      .maxTakeCnt = maxTakeCnt,
      .isQuestItem = true,
      .RewardType = description.RewardType,
      .RewardValue = description.RewardValue,
      .Extra = description.Extra,
  };
  for (StageInfo& stage : dungeon.Stages) {
    for (const auto& monster : stage.Monsters) {
      // Compares base IDs, so variants of one monster all match. Each match gets its own copy of
      // the drop, with the same maxTakeCnt.
      if (matches(description.MonsterID, monster->GetMasterMonster().GetBaseID())) {
        monster->DropInfos.push_back(drop);
      }
    }
  }
}

// Rows of either table reach CompleteDungeon through IDungeon, so a new mode with its own table
// needs only another branch here.
void GameMaster::GenerateDungeon(const UserInfo& player) {
  const MasterTable& tables = MasterTable::Instance();
  const std::string mode = battle().GameMod();
  if (mode == BattleMode::kDoctorsLab) {
    DrawLabDungeon(*this, player);
  } else if (mode == BattleMode::kTrueClear) {
    CompleteDungeon(battle(), tables.MasterTrueClearDungeon[battle().PlayStatusID()], player);
  } else {
    CompleteDungeon(battle(), tables.MasterDungeon[battle().DungeonID()], player);
  }
}

}  // namespace orvalen
