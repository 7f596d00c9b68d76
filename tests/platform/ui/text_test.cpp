/*
 * Tests text from parsing markup to the pixels drawn: colour codes, fonts, line breaking and
 * overflow, the glyph atlas, language switches and the typewriter. Labels are built from markup
 * and then changed from code. Layout is read directly where lines and sizes matter, and pixels
 * where colour or visibility does.
 */
#include "platform/core/utf8.h"
#include "platform/ui/label.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_mesh.h"
#include "platform/ui/theme.h"
#include "platform/ui/typewriter.h"
#include "platform/ui/ui_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using LabelTest = UiTest;

// Rebuilds the visible text line by line from the layout, so colour codes are gone and an added
// ellipsis is included.
std::vector<std::string> LinesOf(const Label& label) {
  std::vector<std::string> lines;
  for (const TextLayout::Line& line : label.Layout().lines) {
    lines.emplace_back();
    for (const TextLayout::Placed& placed : line.characters) {
      AppendUtf8(lines.back(), placed.character.code);
    }
  }
  return lines;
}

TEST(Markup, ColoursNestOrStayOpenAndOtherBracketsAreText) {
  // In the expected text each character is followed by its colour, if it has one, and a space. In
  // the first case green opens inside red, so the first [-] returns to red for "d" and the second
  // leaves "e" without a colour. Three digits make no code, and a bracket around a code is
  // ordinary text.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a[FF0000]b[00ff0080]c[-]d[-]e", "a b:FF0000FF c:00FF0080 d:FF0000FF e "},
      {"[0000FF]가", "가:0000FFFF "},
      {"[-]a", "a "},
      {"[Skills]", "[ S k i l l s ] "},
      {"[FFF][", "[ F F F ] [ "},
      {"[[FF0000]]", "[ ]:FF0000FF "},
  };
  for (const auto& [text, expected] : cases) {
    std::string parsed;
    for (const MarkedChar& character : ParseMarkup(text)) {
      AppendUtf8(parsed, character.code);
      parsed += character.color ? ":" + character.color->ToHexWithAlpha() + " " : " ";
    }
    EXPECT_EQ(parsed, expected) << text;
  }
}

// Every typeface has it, so that a name such as a resident's shows on any label: a missing glyph
// would be the same box for each letter.
TEST_F(LabelTest, HangulComesFromTheFallbackFont) {
  for (const char* name : {"title", "display", "body", "bold", "number"}) {
    Font& font = Theme::GetFont(name);
    const auto ink = [&font](char32_t code) {
      const Bitmap pixels = font.Rasterise(code, 32, 0).pixels;
      return std::vector(pixels.Data(), pixels.Data() + pixels.Width() * pixels.Height());
    };
    const std::u32string letters = U"달빛고양이";
    for (size_t i = 1; i < letters.size(); ++i) {
      // Neighbouring letters must differ in their pixels.
      EXPECT_NE(ink(letters[i - 1]), ink(letters[i])) << name;
    }
  }
  EXPECT_THROW(Font({"nowhere/Missing.ttf"}, ""), Error);
}

TEST_F(LabelTest, IsMeasuredAtOnceInEveryOverflowMode) {
  Show(R"(<Label name="Text" text="one two"/>)");
  const Ref<Label> label = Find<Label>("Text");
  // The size of one short line serves as the unit for the widths and heights below, so the test
  // depends on no font's exact measures.
  const Vec2 twoWords = label->Size();

  label->SetText("[FF0000]one[-] two one-two\nthree");
  EXPECT_THAT(LinesOf(*label), ElementsAre("one two one-two", "three"));
  EXPECT_GT(label->Width(), 2 * twoWords.x);

  // Just wide enough for two words. The line breaks at the space, and "one-two" moves down whole.
  label->SetWidth(twoWords.x + 4);
  EXPECT_THAT(LinesOf(*label), ElementsAre("one two", "one-two", "three"));
  EXPECT_NEAR(label->Height(), 3 * twoWords.y, 1);

  // Room for two of the three lines, so the second has to end in an ellipsis.
  label->SetHeight(2 * twoWords.y);
  label->overflow = Overflow::Clamp;
  ASSERT_EQ(label->LineCount(), 2);
  EXPECT_THAT(LinesOf(*label)[1], testing::EndsWith("…"));
  EXPECT_LE(label->TextSize().x, label->Width());

  // Shrunk, the three lines fit at a smaller size; where they would need less than 18 units, the
  // text stops there and is cut.
  label->overflow = Overflow::Shrink;
  label->SetHeight(2.7f * twoWords.y);
  EXPECT_FALSE(label->Layout().cut);
  EXPECT_LE(label->TextSize().y, label->Height());
  EXPECT_LT(label->Layout().format.fontSize, label->fontSize);
  EXPECT_GE(label->Layout().format.fontSize, 18);
  label->SetHeight(2 * twoWords.y);
  EXPECT_TRUE(label->Layout().cut);
  EXPECT_EQ(label->Layout().format.fontSize, 18);
  EXPECT_LE(label->TextSize().y, label->Height());

  label->overflow = Overflow::ResizeHeight;
  // Narrower than any letter, yet each line still takes one, so the layout can't get stuck on text
  // that doesn't fit.
  label->SetWidth(1);
  label->SetText("abc");
  EXPECT_THAT(LinesOf(*label), ElementsAre("a", "b", "c"));
}

TEST_F(LabelTest, DrawsMarkupColoursAndOutlinesAndCopiesKeepTheirChanges) {
  Show(
      R"(<Label name="Text" style="number" fontSize="200" color="#00FF00" effectColor="#0000FF" effectSize="12" text="I[FF0000]I" letterSpacing="60"/>)");
  const Ref<Label> original = Find<Label>("Text");
  const Ref<Label> copy = Instantiate(original, Find("Screen"));
  // Hidden so that the pixels read below can only come from the copy.
  original->SetActive(false);

  // Half the distance between the two letters, which is also how far each centre is from the
  // middle. With letters 40 wide and a spacing of 60, the label is 140 wide, and (140 + 60) / 4 =
  // 50 puts the centres at -50 and 50.
  const float stem = (copy->Width() + copy->letterSpacing) / 4;
  EXPECT_THAT(PixelAt({-stem, 0}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({stem, 0}), HasColor("#FF0000"));
  // Just beyond the letter's fill, where the outline shows.
  EXPECT_THAT(PixelAt({stem + 25, 0}), HasColor("#0000FF"));
}

// Glyphs of many sizes fill the atlas's page over a long session, and it begins a new one. A hidden
// label kept the full page alive for good.
TEST_F(LabelTest, AHiddenLabelLetsAFullPageOfGlyphsGo) {
  constexpr float kFontSize = 8;
  Show(R"(<Label name="Kept" fontSize="8" text="Kept"/>)");
  const Ref<Label> kept = Find<Label>("Kept");
  PixelAt({0, 0});
  // Builds a mesh for the label at the given density and returns the atlas page its glyphs landed
  // on. Each new density asks for glyphs of another pixel size, which take up more of the atlas.
  const auto pageAt = [&](float density) {
    return TextMesh::Build(kept->Layout(), {.density = density, .characterLimit = 4})
        .runs.front()
        .page;
  };
  // A weak pointer, since a shared one would itself keep the page alive.
  const std::weak_ptr<Texture> first = pageAt(1);
  kept->SetActive(false);
  // Dividing by the font size turns the wanted pixel height into a density: 100 pixels are 100 / 8
  // = 12.5. The loop ends once the normal density gets its glyphs from another page.
  for (int pixels = 100; pixels <= 256 && pageAt(1) == first.lock(); ++pixels) {
    pageAt(static_cast<float>(pixels) / kFontSize);
  }
  // Makes sure that a new page was begun, as the next check tells nothing otherwise.
  ASSERT_NE(pageAt(1), first.lock());
  EXPECT_TRUE(first.expired());
}

// Once the page has no rows left for a new shelf, a glyph goes into the room left on a taller one:
// a battle's few large headings and numbers began a second page with half of the first one empty.
TEST_F(LabelTest, GlyphsFillTheRoomLeftOnTallerShelvesBeforeANewPage) {
  constexpr float kFontSize = 8;
  // Pixel sizes whose shelves would take up the page's rows several times over.
  constexpr int kTallest = 400;
  constexpr int kShortest = 100;
  Show(R"(<Label name="Kept" fontSize="8" text="Il"/>)");
  const Ref<Label> kept = Find<Label>("Kept");
  PixelAt({0, 0});
  const auto pageAt = [&](int pixels) {
    return TextMesh::Build(kept->Layout(),
                           {.density = static_cast<float>(pixels) / kFontSize, .characterLimit = 2})
        .runs.front()
        .page;
  };
  // Holding the page keeps its address from being reused, so the pointers compared below can be
  // relied on.
  const TexturePtr first = pageAt(kTallest);
  // Going from large to small makes the tall shelves first, so later glyphs have room to find on
  // them.
  for (int pixels = kTallest; pixels >= kShortest; pixels -= 2) {
    ASSERT_EQ(pageAt(pixels).get(), first.get()) << pixels;
  }
}

TEST_F(LabelTest, ALanguageSwitchRelabelsAnOpenScreen) {
  TextTable::Merge("KEY,English,Korean\nHELLO,Hello,안녕\n");
  Show(R"(<Node name="Shown" use="PrimaryButton" key="HELLO"/>
          <Label name="Hidden" key="HELLO" active="false"/>
          <Label name="Rewritten" key="HELLO"/>)");
  // Text set from code replaces the key, so the language switch must leave this label alone.
  Find<Label>("Rewritten")->SetText("12");
  ASSERT_TRUE(TextTable::SelectLanguage("Korean"));
  // This label was inactive during the switch and has to show the new language once it appears.
  Find("Screen")->Find("Hidden")->SetActive(true);

  EXPECT_EQ(TextOf("Shown"), "안녕");
  EXPECT_EQ(TextOf("Hidden"), "안녕");
  EXPECT_EQ(TextOf("Rewritten"), "12");
}

TEST_F(LabelTest, TheTypewriterCountsVisibleCharactersAndStartsOverWithANewText) {
  Show(
      R"(<Label name="Text" fontSize="200" color="white" text="[FFFFFF]I[-]"><Typewriter charsPerSecond="2"/></Label>)");
  const Ref<Typewriter> typewriter = Find<Typewriter>("Text");
  int finished = 0;
  typewriter->onFinished.Add(typewriter, [&finished] { ++finished; });
  EXPECT_THAT(PixelAt({0, 0}), testing::Not(HasColor("#FFFFFF")));
  // One visible character at two a second is due after 0.5 seconds. Were the codes counted too,
  // the twelve characters would take 6.
  RunFor(0.6f);
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FFFFFF"));
  EXPECT_EQ(finished, 1);

  Find<Label>("Text")->SetText("A longer line");
  EXPECT_TRUE(typewriter->IsTyping());
  typewriter->Finish();
  // Finishing again raises no second event: the total of 2 is one for each text.
  typewriter->Finish();
  EXPECT_EQ(finished, 2);
}

TEST_F(LabelTest, UnknownNamesOfTheThemeOrTheAtlasFailTheLoad) {
  for (const std::string_view attribute : {"style", "font", "color"}) {
    // The message must contain the unknown name, so that the faulty attribute can be found.
    EXPECT_THAT([&] { Show(fmt::format(R"(<Label name="L" {}="nonesuch"/>)", attribute)); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("nonesuch")))
        << attribute;
  }
  EXPECT_THROW(Show(R"(<Image name="I" sprite="nonesuch"/>)"), Error);
  EXPECT_THROW(Show(R"(<Image name="I"><Button pressedSprite="nonesuch"/></Image>)"), Error);
}

}  // namespace
}  // namespace orvalen
