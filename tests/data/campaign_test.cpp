/*
 * Checks rules that the packed campaign tables must keep, walking from chapters to their dungeons
 * and on to the monsters by ID. The fixture loads the packed tables for each test and keeps them
 * in force while it runs.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/tables/master_table.h"

namespace orvalen {
namespace {

// The story as it is packed: what a player sees of it, and that its battles play as they did.
class CampaignTest : public testing::Test {
 protected:
  CampaignTest() { tables_.LoadPacked(); }

  // Gives the enabled story chapters in table order. The pointers lead into tables_, so its rows
  // must not be replaced while they are in use.
  std::vector<const MasterChapter*> StoryChapters() const {
    std::vector<const MasterChapter*> chapters;
    for (const MasterChapter& chapter : tables_.MasterChapter) {
      if (chapter.Enabled && chapter.ChapterType == MasterChapter::kStoryType) {
        chapters.push_back(&chapter);
      }
    }
    return chapters;
  }

  MasterTable tables_;
  // Declared after tables_, so it is destroyed first and never refers to tables that are gone.
  ScopedTables inForce_{tables_};
};

TEST_F(CampaignTest, EachChapterHasThreeBackdropsAndEachDungeonABossOfItsOwn) {
  // Kept outside the chapter loop, so a boss may not return in a later chapter either.
  std::set<int> bosses;
  ASSERT_EQ(StoryChapters().size(), 6);
  for (const MasterChapter* chapter : StoryChapters()) {
    std::set<std::string> backdrops;
    for (const int id : chapter->Dungeons) {
      const MasterDungeon& dungeon = tables_.MasterDungeon[id];
      // Dungeons without an image all count as the one backdrop of their chapter.
      backdrops.insert(dungeon.Img.empty() ? chapter->Img : dungeon.Img);
      const int boss = dungeon.GetBossID();
      // -1 means no boss and is not a row, so the test must stop before the look-up below.
      ASSERT_NE(boss, -1) << dungeon.GetName();
      EXPECT_GE(tables_.MasterMonster[boss].Tier, 2) << dungeon.GetName();
      EXPECT_TRUE(bosses.insert(boss).second) << dungeon.GetName() << " shares its boss";
    }
    EXPECT_GE(backdrops.size(), 3) << chapter->GetName();
  }
}

// A dressed boss stands where its base stood, so every draw and number of the battle is the same.
TEST_F(CampaignTest, ADressedBossFightsExactlyAsTheMonsterItIsDressedAs) {
  int dressed = 0;
  for (const MasterMonster& boss : tables_.MasterMonster) {
    // A monster that is its own base is not dressed.
    if (boss.GetBaseID() == boss.ID) {
      continue;
    }
    ++dressed;
    const MasterMonster& base = tables_.MasterMonster[boss.GetBaseID()];
    SCOPED_TRACE(boss.GetName());
    // Dressing goes one level deep: a base may not itself be dressed as another.
    EXPECT_EQ(base.GetBaseID(), base.ID);
    EXPECT_NE(boss.CharacterID, base.CharacterID);
    EXPECT_EQ(boss.Element, base.Element);
    EXPECT_EQ(boss.HPPerLevel, base.HPPerLevel);
    EXPECT_EQ(boss.APPerLevel, base.APPerLevel);
    EXPECT_EQ(boss.DFPerLevel, base.DFPerLevel);
    EXPECT_EQ(boss.Defence, base.Defence);
    EXPECT_EQ(boss.Turn, base.Turn);
    EXPECT_EQ(boss.Skill, base.Skill);
    EXPECT_EQ(boss.RandomInitialTTA, base.RandomInitialTTA);
    EXPECT_EQ(boss.SoundType, base.SoundType);
  }
  // Without this the loop would pass even if no monster were dressed.
  EXPECT_GE(dressed, 60);
}

// Figures of its own among a chapter's ordinary monsters, besides its bosses.
TEST_F(CampaignTest, EachChapterBringsCreaturesThatNoEarlierOneShows) {
  std::set<int> seen;
  for (const MasterChapter* chapter : StoryChapters()) {
    std::set<int> fresh;
    for (const int id : chapter->Dungeons) {
      for (const std::vector<int>& stage : tables_.MasterDungeon[id].Stage) {
        for (const int monster : stage) {
          const MasterMonster& row = tables_.MasterMonster[monster];
          // Bosses are tier 2 or higher, as checked above, so this leaves them out. Monsters that
          // share a CharacterID count as one figure.
          if (row.Tier < 2 && !seen.contains(row.CharacterID)) {
            fresh.insert(row.CharacterID);
          }
        }
      }
    }
    EXPECT_GE(fresh.size(), 4) << chapter->GetName();
    seen.insert(fresh.begin(), fresh.end());
  }
}

}  // namespace
}  // namespace orvalen
