/*
 * Checks JSON reading and writing, copying between records by field name, and the sharing behind
 * copied lists and texts. The reflected records Hoard and Ledger mix fields that a copy clones
 * with fields that it shares. JSON reaches a typed value in two ways: FromJson, or ParseJson
 * followed by FromValue or CopySameNameValues. The two convert numbers, nulls and mismatched kinds
 * differently, and several tests set them side by side. Errors are compared by message, so their
 * wording is part of what is fixed here.
 */
#include <bit>
#include <random>

#include <gmock/gmock.h>

#include "foundations/core/card_attribute.h"
#include "foundations/core/util.h"
#include "platform/core/shared_text.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Gem {
  // Defaults to 1 rather than 0, so a test can tell a freshly made Gem from one whose old value
  // was kept.
  int Tier = 1;
  std::string Name;
};

struct Owner {
  int Level = 0;
};

// Mixes ownership on purpose: copying a Hoard clones Best and the items of Gems, while Lent goes
// on pointing to the same Gem. Found, Marks and Element are plain values.
struct Hoard : Owner {
  // Written to JSON but never read back: input with "Worth":5 and "Level":3 comes out with
  // "Worth":30.
  int Worth() const { return Level * 10; }

  CardAttribute Element = CardAttribute::Fire;
  ServerDateTime Found;
  std::optional<std::vector<int>> Marks;
  Cloned<Gem> Best;
  ClonedList<Gem> Gems;
  std::shared_ptr<Gem> Lent;
};

// Target for copies from Hoard, matched by the names Level and Lent. Level is wider here, so the
// copy also converts int to int64_t.
struct Ledger {
  int64_t Level = 0;
  std::shared_ptr<Gem> Lent;
  SharedList<Gem> Shelf;
  SharedText Motto;
};

// The order here is the order of the written JSON: the base's Level comes first, then the fields,
// and the computed Worth last.
REFLECT(Hoard, BASE(Owner), FIELD(Element), FIELD(Found), FIELD(Marks), FIELD(Best), FIELD(Gems),
        FIELD(Lent), COMPUTED(Worth));
REFLECT(Owner, FIELD(Level));
REFLECT(Gem, FIELD(Tier), FIELD(Name));
REFLECT(Ledger, FIELD(Level), FIELD(Lent), FIELD(Shelf), FIELD(Motto));

// Follows the lenient path: keys absent from the JSON leave their fields in the target untouched,
// so successive calls build on each other.
void Copy(std::string_view json, Hoard& to) {
  Util::CopySameNameValues(ParseJson(json).AsDict(), to);
}

TEST(Json, WritesFieldsInOrderAndReadsThemBack) {
  // Keys come in another order than the fields, with one unknown key that is ignored. The enum is
  // given by name but written as its number, and the +09:00 time is written in UTC, nine hours
  // earlier. The Gem without a Tier keeps its default 1, and a null item stays null.
  const auto hoard = FromJson<Hoard>(R"({"Worth":5,"Unknown":[1],"Level":3,"Element":"Earth",
      "Found":"2017-03-05T21:34:56.789+09:00","Gems":[{"Name":"a\"\n\u0001불"},null]})");
  const std::string json = ToJson(hoard);
  EXPECT_EQ(
      json,
      R"({"Level":3,"Element":2,"Found":"2017-03-05T12:34:56.7890000Z","Marks":null,)"
      R"("Best":null,"Gems":[{"Tier":1,"Name":"a\"\n\u0001불"},null],"Lent":null,"Worth":30})");
  // Writing what was read must give the same text again, which also shows that Element is accepted
  // as a number.
  EXPECT_EQ(ToJson(FromJson<Hoard>(json)), json);
  // An empty list must stay distinct from unset Marks, which are written as null.
  EXPECT_EQ(FromJson<Hoard>(R"({"Marks":[]})").Marks, std::vector<int>());
}

// Long texts are looked at a word at a time: a character to escape or to check is found wherever it
// stands in one, and whatever stands beside it.
TEST(Json, EscapesEachCharacterWhereverItStandsInALongText) {
  const std::pair<std::string, std::string> kCases[] = {
      {"\"", "\\\""},      {"\\", "\\\\"},   {"\n", "\\n"}, {std::string(1, '\0'), "\\u0000"},
      {"\x1f", "\\u001f"}, {"\x7f", "\x7f"}, {"불", "불"},  {" ~", " ~"},
  };
  // Each beside plain characters, beside others to escape, and beside others to check.
  const std::pair<std::string, std::string> kNeighbours[] = {
      {"a", "a"}, {"\"", "\\\""}, {"\x7f", "\x7f"}};
  for (const auto& [character, written] : kCases) {
    for (const auto& [neighbour, neighbourWritten] : kNeighbours) {
      std::string before;
      std::string beforeWritten;
      // Each neighbour is one byte, so counts 0 to 17 move the character through every offset of
      // an eight-byte word twice and on into a third word.
      for (int count = 0; count < 18;
           ++count, before += neighbour, beforeWritten += neighbourWritten) {
        const std::string text = before + character + "and after it";
        EXPECT_EQ(ToJson(Value(text)), '"' + beforeWritten + written + "and after it\"")
            << count << " before";
        // Reading back guards the reverse path, which has to find the same escapes at the same
        // offsets.
        EXPECT_EQ(ParseJson(ToJson(Value(text))).AsText(), text);
      }
    }
  }
}

TEST(Json, NumbersRoundTripExactly) {
  // A fixed seed makes a failing number come up again on the next run.
  std::mt19937_64 bits(1);
  for (int i = 0; i < 20'000; ++i) {
    // Reinterpreting random bits, rather than drawing values from a range, reaches very small,
    // very large and subnormal numbers as well. The float takes the low 32 bits of the same
    // pattern.
    const auto integer = std::bit_cast<int64_t>(bits());
    const auto real = std::bit_cast<double>(integer);
    const auto single = std::bit_cast<float>(static_cast<int32_t>(integer));
    ASSERT_EQ(FromJson<int64_t>(ToJson(integer)), integer);
    // NaN and the infinities are left out because JSON has no form for them.
    ASSERT_TRUE(!std::isfinite(real) || FromJson<double>(ToJson(real)) == real) << real;
    ASSERT_TRUE(!std::isfinite(single) || FromJson<float>(ToJson(single)) == single) << single;
  }
  // A real keeps its ".0", so that it reads back as a real and not as an integer; the sign of -0.0
  // survives too.
  EXPECT_EQ(ToJson(ParseJson("[1,1.0,-0.0]")), "[1,1.0,-0.0]");
  // The digits are the shortest that identify the float; widened to double first, it would show
  // 0.10000000149011612.
  EXPECT_EQ(ToJson(0.1f), "0.1");
}

TEST(Json, KeepsKeyOrderInLargeObjects) {
  Dict dict;
  // Counts down, so that insertion order differs from numeric order and sorted output would fail.
  for (int key = 99; key >= 0; --key) {
    dict.Set(std::to_string(key), key);
  }
  // Copying a Dict shares its contents: the changes made through the copy appear in the original.
  // Setting the existing key "99" keeps its place at the front.
  Dict sharing = dict;
  sharing.Remove("98");
  sharing.Set("99", -1);
  EXPECT_TRUE(ToJson(dict).starts_with(R"({"99":-1,"97":97,)"));
  // Removing "98" moved the later entries, so finding "5" near the end shows that lookups still
  // lead to the right entry.
  EXPECT_EQ(ParseJson(ToJson(dict)).AsDict()["5"], Value(5));
  // A key repeated far into a large object, where it is found by the index.
  std::string repeated = ToJson(dict);
  // Turns the closing brace into a comma, so that one more pair can be appended.
  repeated.back() = ',';
  EXPECT_THAT(MessageThrownBy([&] { ParseJson(repeated + R"("97":0})"); }),
              HasSubstr(R"(repeats the key "97")"));
}

TEST(Json, ErrorsSayWhere) {
  // Paths count list items from zero, so Gems[1].Tier belongs to the second Gem. Enum names are
  // case-sensitive: "earth" is refused where "Earth" is read.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"Gems":[{},{"Tier":"x"}]})", "Gems[1].Tier: expected a number, found text"},
      {R"({"Element":"earth"})", "Element: \"earth\" is not a CardAttribute"},
      {R"({"Found":"soon"})", "Found: \"soon\" is not a date"},
      {R"({"Level":1,})", "malformed JSON at byte 12"},
      {std::string(100'000, '['), "nested more than 64 deep"},
      // What one reader would take for another object than a second reader does.
      {std::string(R"({"Level":1})") + '\0' + "anything", "malformed JSON at byte 11: a NUL byte"},
      {R"({"Level":1,"Level":99})", "repeats the key \"Level\""},
  };
  for (const auto& [json, message] : cases) {
    EXPECT_THAT(MessageThrownBy([&] { FromJson<Hoard>(json); }), HasSubstr(message));
  }
  // NaN is refused on writing, since no JSON number could stand for it.
  EXPECT_THROW(ToJson(std::nan("")), Error);
}

TEST(Json, ReadsWhatTheStandardAllowsAndNothingElse) {
  // Whole numbers that fit 64 bits stay integers up to both limits; 2^64 becomes a real. 1e-400
  // underflows to zero, whereas 1e999 in the list below is refused because it would overflow.
  const struct {
    std::string json;
    Value read;
  } accepted[] = {
      {" \t\r\n[ 1 , -0 , 2.5e1 ]\n", List{1, 0, 25.0}},
      {"9223372036854775807", Value(INT64_MAX)},
      {"-9223372036854775808", Value(INT64_MIN)},
      {"18446744073709551616", Value(18446744073709551616.0)},
      {"1e-400", Value(0.0)},
      {R"("\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\")", Value("\u00e9\U0001F600/\b\f\n\r\t\"\\")},
      {"\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \x7f\"",
       Value("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \x7f")},
      {R"({"a":{"b":[true,false,null]},"c":{}})",
       Dict{{"a", Dict{{"b", List{true, false, Value()}}}}, {"c", Dict()}}},
  };
  for (const auto& [json, read] : accepted) {
    EXPECT_EQ(ParseJson(json), read) << json;
  }
  for (const char* json : {"",
                           "[1,]",
                           "[1 2]",
                           "01",
                           "1.",
                           ".5",
                           "+1",
                           "1e",
                           "-",
                           "1e999",
                           "tru",
                           "nul",
                           "[",
                           "{\"a\"}",
                           "{\"a\":1 \"b\":2}",
                           "{a:1}",
                           "'a'",
                           "\"open",
                           "\"\\x\"",
                           "\"\\u12\"",
                           "\"\\udc00\"",
                           "\"\\ud800\"",
                           "\"\\ud800\\u0041\"",
                           "\"tab\there\"",
                           "\"\xc0\xaf\"",
                           "\"\xed\xa0\x80\"",
                           "\"\xe2\x82\"",
                           "\"\xf5\x80\x80\x80\"",
                           "\"\x80\"",
                           "[1]/**/",
                           "[1] 2"}) {
    EXPECT_THAT(MessageThrownBy([&] { ParseJson(json); }), HasSubstr("malformed JSON")) << json;
  }
}

TEST(SameNameCopy, RoundsWhereTheJsonReaderTruncates) {
  // FromValue rounds halves to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. FromJson drops
  // the fraction, so 3.5 gives 3 and -1.9 gives -1.
  const struct {
    std::string number;
    int read;
    int copied;
  } cases[] = {{"2.5", 2, 2}, {"3.5", 3, 4}, {"2.9", 2, 3}, {"-1.9", -1, -2}};
  for (const auto& [number, read, copied] : cases) {
    EXPECT_EQ(FromJson<int>(number), read);
    EXPECT_EQ(FromValue<int>(ParseJson(number)), copied);
  }
  // Out of range, FromJson clamps a real but wraps an integer: 4294967301 is 2^32 + 5 and leaves
  // 5. FromValue throws for that integer.
  EXPECT_EQ(FromJson<int>("1e99"), INT32_MAX);
  EXPECT_EQ(FromJson<int>("4294967301"), 5);
  EXPECT_THROW(FromValue<int>(ParseJson("4294967301")), Error);
  // What a client sends is refused instead.
  for (const char* number : {"4294967298", "-9223372036854775808", "1.9"}) {
    EXPECT_THROW(FromValue<int>(ParseJson(number), ReadRules::Request), Error) << number;
  }
  EXPECT_EQ(FromValue<int>(ParseJson("-7"), ReadRules::Request), -7);
}

TEST(SameNameCopy, ConvertsSkipsNullsAndReplacesRecords) {
  Hoard hoard;
  // Text with spaces around it converts to a number, true becomes the text "True", and the null
  // inside Marks is dropped, which leaves 1 and 2.
  Copy(
      R"({"Level":" 7 ","Element":1,"Best":{"Tier":4,"Name":true},"Marks":[1,null,"2"],"Found":"2020-01-01"})",
      hoard);
  EXPECT_EQ(hoard.Best->Name, "True");
  // A null leaves Level at 7, but Best is built anew instead of merged: its Tier returns to the
  // default 1, not the earlier 4. A value that is no date resets Found.
  Copy(R"({"Level":null,"Best":{"Name":1.5},"Found":true})", hoard);
  EXPECT_EQ(hoard.Level, 7);
  EXPECT_EQ(hoard.Element, CardAttribute::Water);
  EXPECT_THAT(*hoard.Marks, ElementsAre(1, 2));
  EXPECT_EQ(ToJson(hoard.Best), R"({"Tier":1,"Name":"1.5"})");
  EXPECT_EQ(hoard.Found, DateTime());

  // An object in place of a list leaves a new, empty list.
  Copy(R"({"Gems":[{"Tier":2}],"Marks":[3]})", hoard);
  Copy(R"({"Gems":{"Tier":2},"Marks":{}})", hoard);
  EXPECT_THAT(hoard.Gems, testing::IsEmpty());
  EXPECT_THAT(*hoard.Marks, testing::IsEmpty());
  // FromJson refuses the same mismatch that the copy turns into an empty list.
  EXPECT_THROW(FromJson<Hoard>(R"({"Gems":{}})"), Error);
}

TEST(SameNameCopy, AFailureLeavesEarlierKeysApplied) {
  Hoard hoard;
  // Nothing is rolled back: Level was applied before the exception and stays 2.
  EXPECT_THROW(Copy(R"({"Level":2,"Gems":5,"Element":"Wild"})", hoard), Error);
  EXPECT_EQ(hoard.Level, 2);
  EXPECT_EQ(hoard.Element, CardAttribute::Fire);

  // The key that fails leaves its field as it was.
  Copy(R"({"Gems":[{"Tier":3}]})", hoard);
  // The first new Gem is readable and the second is not, yet the old list survives whole: half of
  // a new list never reaches the field.
  EXPECT_THROW(Copy(R"({"Gems":[{"Tier":4},{"Tier":"x"}]})", hoard), Error);
  ASSERT_EQ(hoard.Gems.size(), 1);
  EXPECT_EQ(hoard.Gems[0]->Tier, 3);
}

TEST(Copies, ShareOnlyWhatTheyShould) {
  const auto hoard = FromJson<Hoard>(R"({"Level":4,"Best":{},"Gems":[{}],"Lent":{"Tier":3}})");
  // The ordinary copy constructor gives the clone its own Best and Gems, but both records point to
  // one Lent.
  const Hoard clone = hoard;
  EXPECT_NE(clone.Best.get(), hoard.Best.get());
  EXPECT_NE(clone.Gems[0], hoard.Gems[0]);
  EXPECT_EQ(clone.Lent, hoard.Lent);

  // DeepCopy duplicates Lent as well, so the result shares no Gem with its source although the
  // JSON is equal.
  const Hoard deep = Util::DeepCopy(hoard);
  EXPECT_NE(deep.Lent, hoard.Lent);
  EXPECT_EQ(ToJson(deep), ToJson(hoard));

  Ledger ledger;
  Util::CopySameNameValues(hoard, ledger);
  EXPECT_EQ(ledger.Level, 4);
  EXPECT_EQ(ledger.Lent, hoard.Lent);
  // ToJson writes computed values, but ObjectToDic leaves them out.
  EXPECT_FALSE(Util::ObjectToDic(hoard).Contains("Worth"));
}

TEST(Copies, ShareAListUntilOneOfThemChangesIt) {
  const auto ledger = FromJson<Ledger>(R"({"Shelf":[{"Tier":1},{"Tier":2}]})");
  Ledger copy = ledger;
  // Equal data pointers show that copying the ledger copied no Gems.
  EXPECT_EQ(copy.Shelf.data(), ledger.Shelf.data());

  // Edit has to split the list off before it hands out access; otherwise Tier 5 would show up in
  // ledger too.
  copy.Shelf.Edit()[0].Tier = 5;
  copy.Shelf.push_back(Gem{.Tier = 3});
  EXPECT_NE(copy.Shelf.data(), ledger.Shelf.data());
  EXPECT_EQ(ledger.Shelf.size(), 2);
  EXPECT_EQ(ToJson(ledger.Shelf), R"([{"Tier":1,"Name":""},{"Tier":2,"Name":""}])");
  EXPECT_EQ(ToJson(copy.Shelf),
            R"([{"Tier":5,"Name":""},{"Tier":2,"Name":""},{"Tier":3,"Name":""}])");

  copy.Shelf.clear();
  EXPECT_TRUE(copy.Shelf.empty());
  EXPECT_EQ(ledger.Shelf[1].Tier, 2);
}

TEST(Copies, ShareATextAndWriteItAsOne) {
  const auto ledger = FromJson<Ledger>(R"({"Motto":"Every lamp, lit."})");
  Ledger copy = ledger;
  // Compares addresses, not words: both ledgers read the same stored characters.
  EXPECT_EQ(copy.Motto.c_str(), ledger.Motto.c_str());
  copy.Motto = "Dark";
  EXPECT_EQ(ledger.Motto, "Every lamp, lit.");
  EXPECT_EQ(fmt::format("{}!", copy.Motto), "Dark!");

  EXPECT_EQ(ToJson(ledger), R"({"Level":0,"Lent":null,"Shelf":[],"Motto":"Every lamp, lit."})");
  const auto unset = FromJson<Ledger>(R"({"Motto":""})");
  EXPECT_TRUE(unset.Motto.empty());
  // An empty text equals one that was never set, and it is written as "" and not as null.
  EXPECT_EQ(unset.Motto, SharedText());
  EXPECT_EQ(ToJson(unset.Motto), R"("")");
}

TEST(Copies, ShareOneLastingStringForEqualTexts) {
  std::string name = "Ember Lance";
  const SharedText lasting = SharedText::Lasting(name);
  // Changing the source string afterwards shows that the lasting text keeps characters of its own.
  name = "Frost";
  EXPECT_EQ(lasting, "Ember Lance");
  // Equal words lead to the same stored string, so the addresses match; one letter more gives
  // another.
  EXPECT_EQ(SharedText::Lasting("Ember Lance").c_str(), lasting.c_str());
  EXPECT_NE(SharedText::Lasting("Ember Lances").c_str(), lasting.c_str());
  EXPECT_TRUE(SharedText::Lasting("").empty());

  // A lasting text and a counted one of the same words are the same text.
  Ledger ledger{.Motto = SharedText::Lasting("Every lamp, lit.")};
  const Ledger copy = ledger;
  EXPECT_EQ(copy.Motto.c_str(), ledger.Motto.c_str());
  EXPECT_EQ(copy.Motto, FromJson<Ledger>(R"({"Motto":"Every lamp, lit."})").Motto);
  // Assignment points ledger at a new text and leaves the shared characters alone, so copy still
  // reads the old words.
  ledger.Motto = "Dark";
  EXPECT_EQ(copy.Motto, "Every lamp, lit.");
  EXPECT_EQ(ToJson(copy), R"({"Level":0,"Lent":null,"Shelf":[],"Motto":"Every lamp, lit."})");
}

}  // namespace
}  // namespace orvalen
