/*
 * Plays dungeons of the packed tables with decks that fit certain points of the story, and checks
 * that the chance to win stays within fixed bounds. MakePlayer turns a Progress into a complete
 * player, and WinningChance has Simulator::Smart fight with it and records the outcome. Both
 * depend on the tables that the fixture puts in force.
 */
#include <gtest/gtest.h>

#include "battle/engine/sim/simulator.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

constexpr int kSeeds = 200;
constexpr int kCombinationKinds = 8;

// What a player has by some point of the story. Each deck is within its player level's cost limit.
struct Progress {
  int playerLevel;
  int cardLevel;
  int grade;
  std::array<int, 4> cardsByTier;
};

constexpr Progress kNewPlayer{1, 1, 0, {27, 0, 0, 0}};
// Entry i belongs to chapter i + 1, and its cards add up to 27, as the new player's do. Another
// entry also moves the dungeon that the starter deck has to lose, because that test takes its
// chapter from the size of this array.
constexpr Progress kAtChapterBoss[] = {
    {5, 6, 0, {27, 0, 0, 0}},   {8, 13, 0, {22, 5, 0, 0}},   {12, 19, 0, {12, 14, 1, 0}},
    {17, 27, 1, {0, 21, 6, 0}}, {22, 37, 2, {0, 15, 12, 0}}, {28, 47, 3, {0, 9, 16, 2}},
};

class BalanceTest : public testing::Test {
 protected:
  BalanceTest() { tables_.LoadPacked(); }

  static UserInfo MakePlayer(const Progress& progress) {
    UserInfo user;
    user.Level = progress.playerLevel;
    user.HealthBonusLevel = progress.grade;
    user.MasteryPage = {
        std::vector(kCombinationKinds, user.GetTotalMasteryStat() / kCombinationKinds)};
    user.CardSlotPresets = {std::vector(kDeckSlotCount, 0)};
    // The count of dealt cards runs on across the tiers, so a later tier continues where the one
    // before stopped. No slot is taken twice as long as kDeckSlotCount shares no factor with 10:
    // with 27 slots the cards go to 0, 10, 20, 3 and so on.
    for (int tier = 0, dealt = 0; tier < std::ssize(progress.cardsByTier); ++tier) {
      for (int count = 0; count < progress.cardsByTier[tier]; ++count) {
        // A stride that spreads each tier over all jobs and elements.
        const int slot = dealt++ * 10 % kDeckSlotCount;
        // The slot doubles as the card's own id, which is what the preset stores. Tier t takes its
        // master rows from t * kDeckSlotCount onwards.
        const auto card = CardInfo::CreateMockCardInfo(slot, tier * kDeckSlotCount + slot,
                                                       progress.cardLevel, progress.grade, false);
        card->SkillLevel1 = card->GetMaxSkillLevelOnGrade(0);
        card->SkillLevel2 = card->GetMaxSkillLevelOnGrade(1);
        user.allCards.push_back(card);
        user.CardSlotPresets[0][slot] = slot;
      }
    }
    user.UpdateUserStat();
    // Fails the test when a Progress is edited into a deck that its player level could not field.
    EXPECT_LE(user.currentCost, user.GetTotalCost());
    return user;
  }

  static float WinningChance(const Progress& progress, int dungeonID) {
    const float chance =
        Simulator::CalcWinningChance(MakePlayer(progress), dungeonID, Simulator::Smart, kSeeds, 1);
    // A test keeps one value per property name, so the name carries both the dungeon and the
    // level.
    RecordProperty(fmt::format("dungeon{}_level{}", dungeonID, progress.playerLevel),
                   fmt::format("{:.3f}", chance));
    return chance;
  }

  int BossDungeon(int chapter) const { return tables_.MasterChapter[chapter].Dungeons.back(); }

  MasterTable tables_;
  // Declared after tables_, so it is destroyed first and the tables outlive their time in force.
  ScopedTables inForce_{tables_};
};

TEST_F(BalanceTest, TheStarterDeckWinsTheFirstDungeonAndLosesTheLast) {
  EXPECT_GE(WinningChance(kNewPlayer, 0), 0.95);
  // Exactly zero: a single win among the seeds fails this.
  EXPECT_EQ(WinningChance(kNewPlayer, BossDungeon(std::size(kAtChapterBoss))), 0);
}

TEST_F(BalanceTest, EachBossIsAFairFightForTheDeckOfItsTime) {
  for (int chapter = 1; chapter <= std::ssize(kAtChapterBoss); ++chapter) {
    const float chance = WinningChance(kAtChapterBoss[chapter - 1], BossDungeon(chapter));
    EXPECT_GE(chance, 0.4) << "chapter " << chapter;
    EXPECT_LE(chance, 0.85) << "chapter " << chapter;
  }
}

}  // namespace
}  // namespace orvalen
