/*
 * Tests how design tables are filled from packed files, a cache folder, tables already read and
 * JSON, and how rows are then looked up. In the file tests a table comes with a second file,
 * ending in _Ver, that holds its version, and the two versions decide whether the cached or the
 * packed rows are used. The later tests run on DataFixture and load their rows directly as JSON.
 */
#include <thread>

#include "data/data_fixture.h"
#include "support/expected_errors.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Starts with a packed MasterCard of tier 1 at version 5 and no cache. Tests give each source a
// different tier, so the tier that loads tells which source was used.
class TableCacheTest : public testing::Test {
 protected:
  TableCacheTest() {
    Write("packed/MasterCard", R"([{"Tier":1}])");
    Write("packed/MasterCard_Ver", "5");
  }
  void Write(std::string_view path, std::string_view text) {
    WriteFileAtomically(folder_ / path, text);
  }
  bool Exists(std::string_view path) const { return std::filesystem::exists(folder_ / path); }
  // May be called again on the same tables_, which lets a test compare the result before and after
  // it writes cache files.
  int LoadedTier() {
    tables_.InitFromLocalData(folder_ / "cache", folder_ / "packed");
    return tables_.MasterCard[0].Tier;
  }

  TempFolder folder_;
  MasterTable tables_;
};

TEST_F(TableCacheTest, ACachedTableOfAnotherVersionWinsEvenWhenOlder) {
  EXPECT_EQ(LoadedTier(), 1);
  // The unknown field is passed over instead of failing the table, and the missing GrowthRatio
  // takes its default of 15.
  Write("cache/MasterCard", R"([{"Tier":2,"NotAField":true}])");
  // 4 is below the packed 5: the cached table is taken because its version differs, not because it
  // is higher.
  Write("cache/MasterCard_Ver", "4");
  Write("cache/TimeStamp", "stamp");
  EXPECT_EQ(LoadedTier(), 2);
  EXPECT_EQ(tables_.MasterCard[0].GrowthRatio, 15);
  EXPECT_EQ(tables_.TimeStamp, "stamp");

  const auto times =
      FromJson<std::vector<DataTime>>(tables_.getVersionData()["TimeTableJson"].AsText());
  // The list also names tables that were not loaded. ConstValue has no version and reports
  // NotExistYet, while MasterCard reports the cached 4.
  ASSERT_EQ(times.size(), 41U);
  EXPECT_EQ(times[0].ClassName + times[0].updatedAt, "ConstValueNotExistYet");
  EXPECT_EQ(times[1].ClassName + times[1].updatedAt, "MasterCard4");
  EXPECT_EQ(times[40].ClassName, "WantedPoster");
}

TEST_F(TableCacheTest, FilesOfThePackedVersionOrOfNoTableAreDeleted) {
  Write("cache/MasterCard", R"([{"Tier":2}])");
  // The same version as the packed table makes this copy redundant, so tier 1 stays. The file
  // named version has a version of its own but matches no table.
  Write("cache/MasterCard_Ver", "5");
  Write("cache/version", "[]");
  Write("cache/version_Ver", "1");
  EXPECT_EQ(LoadedTier(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "cache"));
}

TEST_F(TableCacheTest, ABrokenCacheFileIsLoggedAndLeftAndTheOthersStillLoad) {
  // Each cached table differs in one way: MasterCard has text where Tier needs a number,
  // MasterRune has no version file, and Shop is in order.
  Write("cache/MasterCard", R"([{"Tier":"gold"}])");
  Write("cache/MasterCard_Ver", "6");
  Write("cache/MasterRune", "[{}]");
  Write("cache/Shop", "[{}]");
  Write("cache/Shop_Ver", "1");
  // The expected errors are set up before the load, since that is when they are logged.
  const ExpectedErrors badField("Design table MasterCard: [0].Tier");
  const ExpectedErrors noVersion("MasterRune_Ver");
  EXPECT_EQ(LoadedTier(), 1);
  // A table that fails to read keeps both its packed rows and its packed version; taking the 6
  // would give old rows a new version.
  EXPECT_EQ(tables_.version["MasterCard"], "5");
  EXPECT_TRUE(Exists("cache/MasterCard") && Exists("cache/MasterRune"));
  EXPECT_EQ(tables_.Shop.size(), 1);
}

TEST_F(TableCacheTest, TablesOfferedForTheFolderAreCopiedAsReadingItWouldAndOnlyWhileOffered) {
  MasterTable read;
  read.LoadPacked(folder_ / "packed");
  // The extra "." spells the same folder differently, so the offer has to be matched by place and
  // not by the text of the path.
  auto offer = std::make_unique<PackedTablesOffer>(read, folder_ / "packed" / ".");
  // The files have changed since, so what comes from them and what comes from the offer differ.
  Write("packed/MasterCard", R"([{"Tier":3}])");
  // Now the offer holds tier 1, the packed file tier 3 and the cache tier 2. The cache wins over
  // the offer as it would over the files.
  Write("cache/MasterCard", R"([{"Tier":2}])");
  Write("cache/MasterCard_Ver", "4");
  EXPECT_EQ(LoadedTier(), 2);
  // The tables hold version 4 from the cache and the offer has 5, so MasterCard is replaced, by
  // the offered tier 1 and not the file's 3.
  tables_.LoadPacked(folder_ / "packed");
  EXPECT_EQ(tables_.MasterCard[0].Tier, 1);
  EXPECT_EQ(tables_.version["MasterCard"], "5");
  // The copy has a stamp of its own, so the two tables can be told apart.
  EXPECT_NE(tables_.MasterCard.stamp(), read.MasterCard.stamp());
  // Of the same version, a table is kept, as it is when read from the files.
  MasterCard edited;
  edited.Tier = 9;
  // Changes row 0 but not the version. The next load finds version 5 on both sides and leaves the
  // edited row alone.
  tables_.MasterCard.Put(edited);
  tables_.LoadPacked(folder_ / "packed");
  EXPECT_EQ(tables_.MasterCard[0].Tier, 9);
  EXPECT_TRUE(tables_.Shop.empty());

  MasterTable other;
  Write("elsewhere/NoTable", "[]");
  // The offer still stands but is for another folder, so it gives nothing here.
  other.LoadPacked(folder_ / "elsewhere");
  EXPECT_TRUE(other.MasterCard.empty());
  // With the offer gone, the same folder is read from disk again and gives tier 3.
  offer.reset();
  other.LoadPacked(folder_ / "packed");
  EXPECT_EQ(other.MasterCard[0].Tier, 3);
}

using MasterTableTest = DataFixture;

TEST_F(MasterTableTest, AnIDOutOfRangeNamesTheTableAndTheID) {
  EXPECT_THAT(MessageThrownBy([&] { tables_.Shop[7]; }), HasSubstr("Shop has no row 7"));
  EXPECT_THAT(MessageThrownBy([&] { tables_.MasterSkill[-1]; }),
              HasSubstr("MasterSkill has no row -1"));
}

TEST_F(MasterTableTest, AWholeSetReplacesOnlyTablesWithRowsAndOnlyIfAllOfItReads) {
  // The empty MasterSkill list leaves the blank row of the fixture in place.
  tables_.UpdateMasterTableFromJson(R"({"Shop":[{}],"MasterSkill":[],"TimeStamp":"a"})");
  // The 1 in MasterNPC is not a row, so the whole set is refused: Shop keeps one row instead of
  // two, and the time stamp stays "a".
  EXPECT_THROW(
      tables_.UpdateMasterTableFromJson(R"({"Shop":[{},{}],"MasterNPC":[1],"TimeStamp":"b"})"),
      Error);
  EXPECT_EQ(tables_.Shop.size(), 1);
  EXPECT_EQ(tables_.MasterSkill.size(), 1);
  EXPECT_EQ(tables_.TimeStamp, "a");
}

TEST_F(MasterTableTest, AnotherThreadSeesNeitherTheseTablesNorThisPlayer) {
  // Joined at once, so the thread is done with this test's members before the next step.
  std::jthread([this] {
    EXPECT_NE(&MasterTable::Instance(), &tables_);
    EXPECT_THROW(CurrentPlayer(), Error);
  }).join();
  {
    // Scopes nest: the inner tables are in force until the block ends, then the outer ones return.
    MasterTable inner;
    const ScopedTables inForce(inner);
    EXPECT_EQ(&MasterTable::Instance(), &inner);
  }
  EXPECT_EQ(&MasterTable::Instance(), &tables_);
}

TEST_F(MasterTableTest, AScriptIsOrderedByTimeThenByOrder) {
  Load("TutorialScene",
       R"([{"ID":0,"GroupID":1,"Timeline":1.5},{"ID":1,"GroupID":1,"Timeline":1,"OrderInGroup":2},
      {"ID":2,"GroupID":2},{"ID":3,"GroupID":1,"Timeline":1,"OrderInGroup":1}])");
  const auto withID = [](int id) { return testing::Field(&MasterData::ID, id); };
  // Rows 3 and 1 share time 1 and are ordered by OrderInGroup, 1 before 2. Row 0 follows at 1.5,
  // and row 2 belongs to another group.
  EXPECT_THAT(tables_.GetEventSceneData(true, 1), ElementsAre(withID(3), withID(1), withID(0)));
  EXPECT_TRUE(tables_.GetEventSceneData(false, 1).empty());
}

TEST_F(MasterTableTest, LooksUpPricesLinksAndMines) {
  Load(
      "ConstValue",
      R"([{"SkillEnchantPriceRatioByTier":[1,1.001],"FAQURL":[{"Language":"Default","Url":"any"},{"Language":"English","Url":"en"}]}])");
  EXPECT_EQ(tables_.GetSkillEnchantPrice(3, 0), 500);
  EXPECT_EQ(tables_.GetSkillEnchantPrice(1, 1), 201);
  // The ratios cover tiers 0 and 1, so tier 2 throws.
  EXPECT_THROW(tables_.GetSkillEnchantPrice(1, 2), Error);

  TextTable::Merge("KEY,English,Korean\na,b,c\n");
  TextTable::SelectLanguage("Korean");
  // Korean has no entry of its own and falls back to Default.
  EXPECT_EQ(tables_.FAQInfo()->Url, "any");
  TextTable::SelectLanguage("English");
  EXPECT_EQ(tables_.FAQInfo()->Url, "en");
  EXPECT_EQ(tables_.HelpDeskInfo(), nullptr);

  Load("MasterChapter", R"([{"ChapterType":3}])");
  Load("MasterDungeon", "[{}]");
  Load("MasterMine", R"([{"DayOfWeek":2,"RegenCount":1},{"ID":1,"DayOfWeek":3,"RegenCount":1}])");
  // The clock stands on a Wednesday, day 3 counting from Sunday as 0, so row 1 matches and row 0
  // does not.
  EXPECT_EQ(tables_.GetMasterMine(0, 1)->ID, 1);
  EXPECT_EQ(tables_.GetMasterMine(0, 2), nullptr);
}

// The index behind the look-up answers as a walk down the rows would, each time the rows change.
TEST_F(MasterTableTest, ACombinationIsTheFirstRowOfItsKindAndLevel) {
  // Turns a missing row into -1, since 0 is a valid ID.
  const auto idOf = [&](CombinationType type, int level) {
    const MasterCardCombination* row = tables_.GetCombinationSkill(type, level);
    return row != nullptr ? row->ID : -1;
  };
  Load("CombinationSkill",
       R"([{"Type":"Flush","Level":1},{"ID":1,"Type":"Double","Level":1},)"
       R"({"ID":2,"Type":"Flush","Level":1},{"ID":3,"Type":"Flush","Level":3}])");
  // Rows 0 and 2 are both Flush of level 1, and the first one wins.
  EXPECT_EQ(idOf(CombinationType::Flush, 1), 0);
  EXPECT_EQ(idOf(CombinationType::Double, 1), 1);
  EXPECT_EQ(idOf(CombinationType::Flush, 3), 3);
  for (const auto [type, level] : {std::pair(CombinationType::Flush, 2),
                                   {CombinationType::Flush, -1},
                                   {CombinationType::Flush, 4},
                                   {CombinationType::Classic, 1}}) {
    // Covers a gap between levels, a level below and one above the rows, and a kind without rows.
    EXPECT_EQ(idOf(type, level), -1) << EnumName(type) << level;
  }

  Load("CombinationSkill", R"([{"Type":"Classic","Level":1}])");
  EXPECT_EQ(idOf(CombinationType::Classic, 1), 0);
  // This was row 0 before the reload, so an index kept from the old rows would fail here.
  EXPECT_EQ(idOf(CombinationType::Flush, 1), -1);

  // A row of no kind stops the walk that reaches it, and only that one.
  Load("CombinationSkill", R"([{"Type":"Double","Level":1},{"ID":1,"Type":"Nonsense","Level":2}])");
  EXPECT_EQ(idOf(CombinationType::Double, 1), 0);
  EXPECT_THROW(idOf(CombinationType::Double, 2), Error);
}

}  // namespace
}  // namespace orvalen
