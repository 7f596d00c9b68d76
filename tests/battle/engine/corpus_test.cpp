#include "battle/corpus.h"

#include <set>

#include "battle/engine/battle_test.h"
#include "battle/random_battle.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// The recorded battles pin the engine, not the content: they replay against the tables they were
// played with. scripts/record-corpus records them afresh when a change is meant to move them.
class CorpusTest : public testing::Test {
 protected:
  CorpusTest() { tables.LoadPacked(CorpusTables(folder)); }

  const Path folder = SourcePath("tests/battle/corpus");
  MasterTable tables;
  ScopedTables inForce{tables};
  const std::vector<CorpusBattle> battles = ReadCorpus(folder);
};

TEST_F(CorpusTest, EveryRecordedBattleOfEveryModeEndsAsItDid) {
  std::set<std::string> modes;
  for (const CorpusBattle& battle : battles) {
    EXPECT_EQ(CheckBattle(battle), "");
    modes.insert(battle.Mode);
  }
  EXPECT_EQ(modes, std::set<std::string>(std::begin(kAllModes), std::end(kAllModes)));
}

TEST_F(CorpusTest, ABattleThatEndsOtherwiseIsNamedWithItsFirstDifference) {
  ASSERT_THAT(battles, testing::Not(IsEmpty()));
  CorpusBattle moved = battles.front();
  moved.Final->User.currentHP += 1;
  EXPECT_THAT(CheckBattle(moved), HasSubstr(".User.currentHP is"));

  CorpusBattle told = battles.front();
  told.Messages = "0";
  EXPECT_THAT(CheckBattle(told), HasSubstr("tells the screen something else"));

  CorpusBattle refused = battles.front();
  refused.Replay.UserActions.front().Action = "Attack";
  EXPECT_THAT(CheckBattle(refused), HasSubstr("UserActions[0]: \"Attack\" is refused"));
}

}  // namespace
}  // namespace orvalen
