/*
 * Checks the path of translated text from CSV and byte encodings to the strings a player sees. The
 * Texts fixture fills a global table, which the lookups in ClientUtil then read under the selected
 * language and colour mode.
 */
#include <gmock/gmock.h>

#include "foundations/core/localization.h"
#include "platform/core/csv.h"
#include "platform/core/encoding.h"
#include "platform/core/text_table.h"
#include "platform/core/utf8.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

TEST(Csv, ReadsQuotedCellsAndCountsLines) {
  const std::vector<std::string> cells{"a,b", "say \"hi\"\nagain", ""};
  const std::vector<CsvRow> rows = ParseCsv("\xEF\xBB\xBF" + WriteCsvRow(cells) + "\r\nlast");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].cells, cells);
  EXPECT_EQ(rows[1].line, 4);
  EXPECT_EQ(MessageThrownBy([] { ParseCsv("a\nb,\"c"); }), "line 2: a quote is never closed");
}

TEST(Encodings, FollowTheirStandards) {
  EXPECT_EQ(EncodeBase64("cards"), "Y2FyZHM=");
  EXPECT_EQ(DecodeBase64("Y2FyZHM="), "cards");
  EXPECT_EQ(DecodeBase64("Y2F*"), std::nullopt);
  EXPECT_EQ(EscapeUriValue("a b&c=불"), "a%20b%26c%3D%EB%B6%88");
  EXPECT_EQ(EncodeUtf8(U"aé불🔥"), "aé불🔥");
  // Each undecodable byte gives its own U+FFFD: the two of an overlong form, then a lead byte cut
  // off by the end.
  EXPECT_EQ(DecodeUtf8("é불🔥\xC0\xAF\xEB"), U"é불🔥\uFFFD\uFFFD\uFFFD");
}

// The table, language and colour mode outlive a test, so the constructor refills the table and the
// destructor restores the other two.
class Texts : public testing::Test {
 protected:
  Texts() {
    TextTable::Clear();
    // BURN holds a backslash and an n, not a line break; the lookup for skill texts turns them
    // into one.
    TextTable::Merge(
        "KEY,English,Korean\nHELLO,Hello,안녕\nBURN,[%Fire%]a[%Earth%]b\\nc,\n"
        "REMAINING_TIME_HOUR,{0}:{1:D2}:{2:D2}\nREMAINIG_TIME_DAY_HOUR2,{0}d {1}h");
  }
  ~Texts() override {
    TextTable::SelectLanguage("English");
    ClientUtil::SetColorBlindMode(false);
  }
};

TEST_F(Texts, PatchesReplaceOnlyWhatTheyList) {
  // Has no English column, so the English HELLO must survive the merge.
  TextTable::Merge("KEY,Korean\nHELLO,안녕하세요\nNEW,새");
  EXPECT_EQ(ClientUtil::GetLocalStr("HELLO"), "Hello");
  EXPECT_FALSE(TextTable::SelectLanguage("Elvish"));
  EXPECT_TRUE(TextTable::SelectLanguage("Korean"));
  EXPECT_EQ(ClientUtil::GetLocalStr("HELLO"), "안녕하세요");
  EXPECT_EQ(ClientUtil::GetLocalStr("MISSING"), "MISSING");
  // The second argument makes a missing key give an empty text instead of the key itself.
  EXPECT_EQ(ClientUtil::GetLocalStr("MISSING", true), "");
  EXPECT_THAT(TextTable::Languages(), ElementsAre("English", "Korean"));
}

TEST_F(Texts, SkillTextsTakeTheElementColours) {
  EXPECT_EQ(ClientUtil::GetLocalSkillStr("BURN"), "[FF0000]a[00FF00]b\nc");
  // Changes the Earth colour; the Fire colour stays the same.
  ClientUtil::SetColorBlindMode(true);
  EXPECT_EQ(ClientUtil::GetLocalSkillStr("BURN"), "[FF0000]a[00FFB2]b\nc");
}

TEST_F(Texts, RemainingTimeSwitchesToDaysAtOneDay) {
  // Time already past shows as zero. 86,399 seconds is one short of a day, the last value in the
  // hour form.
  EXPECT_EQ(ClientUtil::GetRemainTimeStr(TimeSpan::FromSeconds(-5)), "0:00:00");
  EXPECT_EQ(ClientUtil::GetRemainTimeStr(TimeSpan::FromSeconds(86'399)), "23:59:59");
  EXPECT_EQ(ClientUtil::GetRemainTimeStr(TimeSpan::FromHours(24)), "1d 0h");
}

}  // namespace
}  // namespace orvalen
