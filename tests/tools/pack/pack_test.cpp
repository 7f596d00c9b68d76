/*
 * Packs small content folders and checks the stored pictures, indexes and texts, or the faults
 * reported. Write fills the content folder, Pack runs one fixed sequence of steps over it, and the
 * helpers read the results back from the store. The store and cache last as long as the test, so a
 * second Pack shows what a repeated run keeps, rewrites and drops.
 */
#include "tools/pack/pack_fixture.h"

#include "platform/core/strings.h"

namespace orvalen {
namespace {

using testing::_;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Alpha is the highest byte, then red, green and blue.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

void PackPicturesAndTexts(PackContext& context) {
  CopyPlainFiles(context);
  CollectTexts(context);
  WriteLocalization(context);
  PackArt(context);
  WritePictureIndexes(context);
  // Comes last, when the steps above have stored all that this run still produces; whatever else
  // an earlier run left can then go.
  context.store.RemoveStaleFiles();
}

class PackTest : public PackFixture {
 protected:
  // Hides the base's Pack, so that one has to be named in full.
  std::vector<std::string> Pack() { return PackFixture::Pack(PackPicturesAndTexts); }
  // The fields of the sprite's line in the atlas's index.
  std::vector<std::string> Sprite(std::string_view name) const {
    for (const std::string& line : Split(ReadFile(Stored("Atlas/UI.sprites")), '\n')) {
      std::vector<std::string> fields = Split(line, '\t');
      if (fields.at(0) == name) {
        return fields;
      }
    }
    // An empty list stands for a missing sprite, and makes at(1) in SpritePixel throw.
    return {};
  }

  uint32_t SpritePixel(std::string_view name, int x, int y) const {
    const std::vector<std::string> fields = Sprite(name);
    // Fields 1 and 2 are the offset and length in bytes of the sprite's own PNG within the atlas's
    // file.
    const std::string png = ReadFile(Stored("Atlas/UI.pictures"))
                                .substr(ParseInt(fields.at(1)), ParseInt(fields.at(2)));
    return Bitmap::FromPng(png).Row(y)[x];
  }
};

TEST_F(PackTest, ASheetBecomesSpritesWithVariantsPivotsAndBorders) {
  Write("art/parts.svg",
        R"(<svg><defs><rect id="tile" y="-2" width="8" height="8" fill="{mood.ink}"/></defs>
    <palette name="mood"><variant name="Hot" ink="#FF0000"/><variant name="Cold" ink="#0000FF"/></palette></svg>)");
  Write("art/sheet.svg", R"(<svg atlas="UI"><include file="parts.svg"/>
    <sprite name="Tile{mood}" each="mood" box="0 -2 8 8" border="1 2 3 4">
      <use href="#tile"/><rect when="mood:Cold" y="-2" width="1" height="1" fill="#FF0000"/>
    </sprite></svg>)");
  ASSERT_THAT(Pack(), IsEmpty());

  // The box of 8 by 8 units becomes 16 by 16 pixels. It reaches from y -2 to 6, so the origin lies
  // 2 of 8 units below the top, which gives a pivot of 6 / 8 = 0.75 from the bottom.
  EXPECT_THAT(Sprite("TileHot"),
              ElementsAre("TileHot", _, _, "16", "16", "8", "8", "0", "0.75", "1", "2", "3", "4"));
  EXPECT_EQ(SpritePixel("TileHot", 8, 8), kRed);
  EXPECT_EQ(SpritePixel("TileCold", 8, 8), kBlue);
  // The extra square of one unit covers the first two pixels each way, and only in the Cold
  // variant.
  EXPECT_EQ(SpritePixel("TileCold", 0, 0), kRed);
}

TEST_F(PackTest, PaperHasAnOutlineAndIsShadedAwayFromTheLight) {
  Write("art/Box/Lid.svg", R"(<svg viewBox="0 0 40 40" scale="1">
    <paper rect="10 10 20 20 0" fill="#F00" ink="#00F"><rect width="40" height="4" y="14" fill="#0F0"/></paper></svg>)");
  ASSERT_THAT(Pack(), IsEmpty());
  EXPECT_EQ(StoredJson("textures.json")["Box/Lid"].AsList()[0].ToInt(), 40);
  EXPECT_EQ(StoredPixel("Box/Lid.png", 20, 20), kRed);
  // The paper's left edge is at x 10, and a scale of 1 makes units pixels, so this one belongs to
  // the outline just outside.
  EXPECT_EQ(StoredPixel("Box/Lid.png", 9, 20), kBlue);
  // Alpha stays full and red is the next byte, so a darker red is a smaller number.
  EXPECT_LT(StoredPixel("Box/Lid.png", 20, 29), kRed);
  EXPECT_EQ(StoredPixel("Box/Lid.png", 20, 15), 0xFF00FF00);
  EXPECT_EQ(StoredPixel("Box/Lid.png", 2, 15), 0U) << "children stay inside the shape";
}

TEST_F(PackTest, ASecondRunTouchesOnlyWhatChangedAndDropsWhatIsGone) {
  const auto square = [](std::string fill) {
    return R"(<svg viewBox="0 0 2 2"><rect width="2" height="2" fill=")" + fill + R"("/></svg>)";
  };
  Write("art/Kept.svg", square("#F00"));
  Write("art/Edited.svg", square("#F00"));
  Write("scenes/Gone.xml", "<Scene/>");
  ASSERT_THAT(Pack(), IsEmpty());
  ASSERT_TRUE(exists(Stored("scenes/Gone.xml")));
  // An hour back, so that a rewrite is noticed even where file times are coarse.
  const auto longAgo = last_write_time(Stored("Kept.png")) - std::chrono::hours(1);
  last_write_time(Stored("Kept.png"), longAgo);

  Write("art/Edited.svg", square("#00F"));
  remove(folder_ / "content/scenes/Gone.xml");
  ASSERT_THAT(Pack(), IsEmpty());
  EXPECT_EQ(last_write_time(Stored("Kept.png")), longAgo);
  EXPECT_EQ(StoredPixel("Edited.png", 0, 0), kBlue);
  EXPECT_FALSE(exists(Stored("scenes/Gone.xml")));
}

TEST_F(PackTest, NeverTakesOverAFolderThatHoldsOtherFiles) {
  Write("text/a.csv", "KEY,English\n");
  // A file that packing did not put there. If the store were accepted, dropping stale files could
  // delete it.
  WriteFileAtomically(Stored("diary.txt"), "mine");
  EXPECT_THROW(Pack(), std::exception);
  EXPECT_TRUE(exists(Stored("diary.txt")));
}

TEST_F(PackTest, TextsOfAllAreasAreMerged) {
  Write("text/b.csv", "KEY,English\n# Buttons\nOK,Fine\nYES,\"Yes, please\"\n");
  Write("text/a.csv", "KEY,English\nOK,Fine\nNO,No\n");
  ASSERT_THAT(Pack(), IsEmpty());
  // The keys are sorted across both files. OK appears once, as both give it the same text, and the
  // line starting with # is left out. YES keeps its quotes because its text holds a comma.
  EXPECT_EQ(ReadFile(Stored("Localization.csv")),
            "KEY,English\nNO,No\nOK,Fine\nYES,\"Yes, please\"\n");
}

TEST_F(PackTest, EachFaultIsReportedWithItsFile) {
  const struct {
    const char* file;
    const char* text;
    const char* report;
  } cases[] = {
      {"text/z.csv", "KEY,English\nOK,Other\n", "OK has another text in"},
      {"text/z.csv", "KEY,English\nA,one, two\n", "line 2"},
      {"art/z.svg", "<svg>\n<g>\n</svg>", "line 3"},
      {"art/z.svg", R"(<svg atlas="Other"><sprite name="Dot" size="2 2"/></svg>)",
       "\"Dot\" is also in"},
      {"art/z.svg", R"(<svg atlas="UI"><sprite name="A"><use href="#lost"/></sprite></svg>)",
       "\"lost\""},
      {"art/z.svg", R"(<svg atlas="UI"><sprite name="A{tier}"/></svg>)", "{tier}"},
      {"art/z.svg", R"(<svg atlas="UI"><sprite name="A"><paper curve="1,2 3"/></sprite></svg>)",
       "A: \"3\""},
      {"art/z.svg", R"(<svg folder=".."><sprite name="A" size="2 2"/></svg>)",
       "outside the asset store"},
      {"art/z.svg", R"(<svg atlas="UI"><sprite name="A&#9;B" size="2 2"/></svg>)", "without tabs"},
  };
  // These two stay in place for all cases: OK is what the first case contradicts, and Dot is what
  // the fourth repeats, even though its atlas is another one.
  Write("text/a.csv", "KEY,English\nOK,Fine\n");
  Write("art/a.svg", R"(<svg atlas="Base"><sprite name="Dot" size="2 2"/></svg>)");
  for (const auto& [file, text, report] : cases) {
    Write(file, text);
    // Exactly one fault is allowed, so a case that also sets off a second report fails.
    EXPECT_THAT(Pack(), ElementsAre(AllOf(HasSubstr(file), HasSubstr(report))));
    // Otherwise the next case could meet this one's fault as well, since some use the other file
    // name.
    remove(folder_ / "content" / file);
  }
}

}  // namespace
}  // namespace orvalen
