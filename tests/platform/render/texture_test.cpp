#include <chrono>
#include <thread>

#include "platform/render/art_cache.h"
#include "platform/render/compositor.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl/surface.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/stage.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

using testing::HasSubstr;

class Textures : public StageTest {
 protected:
  // 32 pixels square: red, with a green upper right quarter.
  Textures() {
    Bitmap page(32, 32, Pixel::From(kRed));
    for (int i = 0; i < 16 * 16; ++i) {
      page.At(16 + i % 16, 16 + i / 16) = Pixel::From(kGreen);
    }
    page.SavePng(assetFolder / "Page.png");
    png = ReadFile(assetFolder / "Page.png");
  }

  TexturePtr Pack(const std::string& name, int side, Color color) {
    Bitmap(side, side, Pixel::From(color)).SavePng(assetFolder / (name + ".png"));
    return Texture::Load(name);
  }

  // A picture of one colour in a bundle of its own, as a scene's large pictures come.
  TexturePtr Bundled(const std::string& name, int side, Color color = kRed) {
    Pack(name, side, color);
    const std::string file = assetFolder / (name + ".png");
    return Texture::InBundle(name, {side, side}, file, 0, static_cast<int>(file_size(Path(file))));
  }

  // Pictures drawn on one frame (and one more with them), which fill the cache past its crowded
  // mark.
  static void Hold(ArtCache& cache, const std::vector<TexturePtr>& arts,
                   const TexturePtr& also = nullptr) {
    for (const TexturePtr& art : arts) {
      cache.Place(*art, 0, false);
    }
    if (also) {
      cache.Place(*also, 0, false);
    }
    cache.Load();
    cache.Trim();
  }

  // "Grain": uneven, with a clear rim two pixels wide, so that each halving and the rim show.
  void ExpectGrowingArtHalvedFromWhatIsKept(const TexturePtr& art);

  TexturePtr PackGrain(int width, int height) {
    Bitmap grain(width, height, Pixel{0, 0, 0, 0});
    for (int y = 2; y < height - 2; ++y) {
      for (int x = 2; x < width - 2; ++x) {
        grain.At(x, y) = Pixel{static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(x * y),
                               static_cast<uint8_t>(y * 3), 255};
      }
    }
    grain.SavePng(assetFolder / "Grain.png");
    return Texture::Load("Grain");
  }

  // What a placement shows on its page, with a pixel of its rim all round.
  static Bitmap Shown(const ArtCache::Placement& placement) {
    Texture& page = *placement.texture;
    const Vec2 size(page.Width(), page.Height());
    const glm::ivec2 corner(glm::round(placement.uv.Min() * size));
    const glm::ivec2 extent(glm::ceil(placement.uv.Size() * size));
    return page.Read(corner.x - 1, corner.y - 1, extent.x + 2, extent.y + 2);
  }

  // What a decode gives at that size, as a cache that has held nothing shows it.
  static Bitmap DecodedAt(Texture& art, int halvings) {
    ArtCache direct;
    const ArtCache::Placement placed = direct.Place(art, halvings, false);
    direct.Load();
    return Shown(placed);
  }

  static bool Same(const Bitmap& a, const Bitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + (a.Width() * a.Height()), b.Data(),
                      [](const Pixel& x, const Pixel& y) {
                        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
                      });
  }

  // With its file gone, a blue picture drawn at half size still shows, from the pixels held, with
  // no decode.
  void ExpectDrawnFromWhatIsHeld(ArtCache& cache, Texture& art, const std::string& name) {
    const int decodes = cache.Decodes();
    // A later frame, which decodes what was foreseen before it.
    cache.Trim();
    cache.DecodeForeseen();
    std::filesystem::remove(assetFolder / (name + ".png"));
    const ArtCache::Placement placed = cache.Place(art, 1, false);
    cache.Load();
    EXPECT_EQ(cache.Decodes(), decodes);
    const Vec2 size(placed.texture->Width(), placed.texture->Height());
    const glm::ivec2 corner(placed.uv.Min() * size);
    EXPECT_THAT(placed.texture->Read().At(corner.x, corner.y), HasColor("#0000FF"));
  }

  std::string png;
};

TEST_F(Textures, SpritesComeFromThePackedAtlasesByName) {
  AddAsset("atlases.json", R"(["Test"])");
  AddAsset("Atlas/Test.pictures", "other" + png);
  AddAsset("Atlas/Test.sprites",
           fmt::format("Leaf\t5\t{}\t32\t32\t60\t40\t0\t0.5\t1\t2\t3\t4\n", png.size()));
  Load(R"(<Scene><Node name="Leaf"><SpriteRenderer sprite="Leaf"/></Node></Scene>)");

  EXPECT_THAT(PixelAt({55, 15}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({-5, 0}), HasColor("#000000"));
  EXPECT_EQ(Sprite::Find("Leaf")->border.top, 2);
  EXPECT_EQ(Sprite::Find("Leaf")->border.bottom, 4);
  EXPECT_EQ(Sprite::Find("Twig"), nullptr);
  EXPECT_THAT(MessageThrownBy(
                  [&] { Load(R"(<Scene><Node><SpriteRenderer sprite="Twig"/></Node></Scene>)"); }),
              HasSubstr("no sprite \"Twig\""));
}

TEST_F(Textures, AMalformedLineOfAnAtlasIndexIsNamed) {
  AddAsset("atlases.json", R"(["Test"])");
  AddAsset("Atlas/Test.pictures", png);
  AddAsset(
      "Atlas/Test.sprites",
      fmt::format("Leaf\t0\t{}\t32\t32\t60\t40\t0\t0.5\t1\t2\t3\t4\nTwig\t0\t1\n", png.size()));
  EXPECT_THAT(MessageThrownBy([] { Sprite::Find("Leaf"); }),
              HasSubstr("Atlas/Test: line 2: a sprite needs a name and 12 fields"));
}

TEST_F(Textures, PackedOnesAreSharedAndMeasuredInUnits) {
  AddAsset("textures.json", R"({"Page": [16, 16]})");
  const TexturePtr texture = Texture::Load("Page");
  EXPECT_EQ(texture->Width(), 32);
  EXPECT_EQ(texture->Size(), Vec2(16, 16));
  EXPECT_EQ(Texture::Load("Page"), texture);
  EXPECT_EQ(Texture::Find("../" + assetFolder.path().filename().string() + "/Page"), nullptr);
}

TEST_F(Textures, FineArtIsAveragedWhenShownSmall) {
  Bitmap stripes(64, 64, Pixel::From(Color::Black()));
  for (int i = 0; i < 64 * 64; i += 4) {
    stripes.At(i % 64, i / 64) = Pixel::From(kRed);
  }
  stripes.SavePng(assetFolder / "Stripes.png");
  const auto square = AddSquare(Color::White());
  square->texture = Texture::Load("Stripes");
  square->size = {16, 16};
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#400000"));
}

TEST_F(Textures, SmallArtSharesACallAndNeverShowsItsNeighbours) {
  AddSquare(Color::White())->texture = Pack("Red", 4, kRed);
  AddSquare(Color::White(), {20, 20, 0})->texture = Pack("Blue", 4, kBlue);
  EXPECT_EQ(Compositor::Get().DrawFrame(), 1);
  EXPECT_THAT(PixelAt({-49, -49}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({49, -49}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({-29, 69}), HasColor("#0000FF"));

  const auto stretched = AddSquare(Color::White(), {0, 300, 0});
  stretched->texture = Texture::Load("Red");
  for (Vec2& uv : stretched->uvs) {
    uv *= 3;
  }
  EXPECT_THAT(PixelAt({0, 260}), HasColor("#FF0000"));
}

TEST_F(Textures, AnOpaquePictureHidesWhatIsBehindItThoughItsSheetIsNot) {
  const auto behind = AddSquare(kRed, {260, 0, 0});
  const auto shade = AddSquare(Color::White());
  shade->texture = Pack("Shade", 4, kBlue);
  shade->size = {640, 1136};
  EXPECT_EQ(Compositor::Get().DrawFrame(), 1);
  EXPECT_THAT(PixelAt({260, 0}), HasColor("#0000FF"));

  shade->color.a = 0.5f;
  EXPECT_EQ(Compositor::Get().DrawFrame(), 2);
  EXPECT_THAT(PixelAt({260, 0}), HasColor("#800080"));
}

TEST_F(Textures, ScenesNameThePlainWhiteThatDrawsInACallOfItsOwn) {
  EXPECT_EQ(Texture::Load("white"), Texture::White());
  AddSquare(Color::White())->texture = Pack("Red", 4, kRed);
  const auto plain = AddSquare(kBlue, {200, 0, 0});
  plain->texture = Texture::Load("white");
  EXPECT_EQ(Compositor::Get().DrawFrame(), 2);
  EXPECT_THAT(PixelAt({200, 0}), HasColor("#0000FF"));
}

TEST_F(Textures, PackedArtHidesWhatIsBehindItsOpaquePixelsBeyondTheReachOfFiltering) {
  const TexturePtr blue = Pack("Blue", 8, kBlue);
  const TexturePtr red = Texture::FromBitmap("red", Bitmap(4, 4, Pixel::From(kRed)));
  ArtCache cache;
  DrawList list;
  list.Begin(*camera, &cache);
  const Quad square = MakeQuad({-50, -50, 100, 100}, kWholePicture, Color::White());
  list.AddQuad({.texture = red.get()}, Mat4(1), square);
  list.AddQuad({.texture = blue.get()}, Mat4(1), square);
  cache.Load();
  list.DropHidden();
  // A pixel of the picture, 12.5 of the screen, is left round the edge.
  float area = 0;
  const auto& vertices = list.Batches()[0].vertices;
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
    const auto at = [&](size_t k) { return Vec2(vertices[i + k].position) * Vec2(320, 568); };
    area += std::abs(glm::determinant(glm::mat2(at(1) - at(0), at(2) - at(0)))) / 2;
  }
  EXPECT_NEAR(area, 100 * 100 - 75 * 75, 1);
}

TEST_F(Textures, ArtThatIsNoLongerDrawnMakesRoomAndCanComeBack) {
  const TexturePtr steady = Pack("Steady", 8, kBlue);
  Pack("Large", 2048, kRed);
  const std::string file = assetFolder / "Large.png";
  std::vector<TexturePtr> backdrops;
  ArtCache cache;
  const Texture* sheet = cache.Place(*steady, 0, false).texture;
  for (int i = 0; i < 9; ++i) {
    backdrops.push_back(
        Texture::InBundle("Large", {2048, 2048}, file, 0, static_cast<int>(file_size(Path(file)))));
    cache.Place(*backdrops.back(), 0, false);
    ASSERT_EQ(cache.Place(*steady, 0, false).texture, sheet);
    cache.Load();
    cache.Trim();
  }
  EXPECT_LT(cache.Bytes(), size_t{96} << 20);

  Texture* first = cache.Place(*backdrops.front(), 0, false).texture;
  cache.Load();
  EXPECT_THAT(first->Read().At(9, 9), HasColor("#FF0000"));
}

TEST_F(Textures, ArtStillShownOutlivesAFreshStartUntilAFrameGoesWithoutIt) {
  const std::vector<TexturePtr> gone = {Bundled("Gone", 2048), Bundled("Gone", 2048)};
  const TexturePtr shown = Bundled("Shown", 1024);
  const TexturePtr small = Pack("Small", 8, kBlue);
  const size_t shownBytes = size_t{1024 * 1024} * sizeof(Pixel);
  const size_t sheetBytes = size_t{2048 * 2048} * sizeof(Pixel);
  ArtCache cache;
  Hold(cache, gone, small);
  Texture* page = cache.Place(*shown, 0, false).texture;
  cache.Load();

  cache.StartAfreshIfCrowded();
  cache.Trim();
  EXPECT_EQ(cache.Bytes(), shownBytes);
  EXPECT_EQ(cache.Place(*shown, 0, false).texture, page);
  EXPECT_THAT(page->Read().At(9, 9), HasColor("#FF0000"));
  // What comes new is laid out afresh, beside what stayed.
  EXPECT_NE(cache.Place(*small, 0, false).texture, page);
  cache.Load();
  cache.Trim();
  EXPECT_EQ(cache.Bytes(), shownBytes + sheetBytes);

  cache.Place(*small, 0, false);
  cache.Trim();
  EXPECT_EQ(cache.Bytes(), sheetBytes);
}

// As the menu comes after a battle: the battle's backdrop, which its last frame showed, is freed
// before the menu's first frame decodes its own, not after that frame; what that frame draws
// before it decodes stays.
TEST_F(Textures, TheLastScenesPicturesGoBeforeTheNextScenesAreDecoded) {
  const std::vector<TexturePtr> crowd = {Bundled("Crowd", 2048), Bundled("Crowd", 2048),
                                         Bundled("Crowd", 2048)};
  const TexturePtr gone = Bundled("Gone", 1024);
  const TexturePtr stays = Bundled("Stays", 1024);
  const TexturePtr coming = Bundled("Coming", 1024);
  const size_t pageBytes = size_t{1024 * 1024} * sizeof(Pixel);
  ArtCache cache;
  Hold(cache, crowd);
  cache.Place(*gone, 0, false);
  cache.Place(*stays, 0, false);
  cache.Load();

  cache.StartAfreshIfCrowded();
  cache.Trim();
  ASSERT_EQ(cache.Bytes(), 2 * pageBytes);
  const Texture* kept = cache.Place(*stays, 0, false).texture;
  cache.Place(*coming, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Bytes(), 2 * pageBytes) << "the one that the frame did not draw went first";
  EXPECT_EQ(cache.Place(*stays, 0, false).texture, kept);

  // Later frames decode beside what they show, as before.
  cache.Trim();
  cache.Place(*stays, 0, false);
  cache.Place(*coming, 0, false);
  cache.Place(*gone, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Bytes(), 3 * pageBytes);

  // One that the next scene shows smaller is halved from the page that goes, before it goes.
  cache.Load();
  cache.StartAfreshIfCrowded();
  cache.Trim();
  const int decodes = cache.Decodes();
  const ArtCache::Placement smaller = cache.Place(*gone, 1, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes);
  EXPECT_THAT(smaller.texture->Read().At(9, 9), HasColor("#FF0000"));
}

// As a battle follows the menu that showed the map: its world goes though the cache holds little.
TEST_F(Textures, ALargePictureThatTheNextSceneDoesNotDrawGoesHoweverLittleIsHeld) {
  const TexturePtr world = Bundled("World", 1024);
  const TexturePtr back = Bundled("Back", 512);
  const TexturePtr small = Pack("Small", 8, kBlue);
  const size_t sheetBytes = size_t{2048 * 2048} * sizeof(Pixel);
  const size_t backBytes = size_t{512 * 512} * sizeof(Pixel);
  ArtCache cache;
  cache.Place(*world, 0, false);
  cache.Place(*back, 0, false);
  cache.Place(*small, 0, false);
  cache.Load();
  cache.Trim();
  cache.Place(*small, 0, false);
  cache.Load();

  cache.StartAfreshIfCrowded();
  cache.Trim();
  EXPECT_EQ(cache.Bytes(), sheetBytes + backBytes)
      << "the sheet and a page as small as a card's back stay, since little is held";
  const int decodes = cache.Decodes();
  cache.Place(*small, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes);
}

// As a battle's loading page covers the screen: the battle's backdrop, which the popup before it
// showed, or which is decoded meanwhile, is kept for the battle's first frame, and only for that.
TEST_F(Textures, ArtForeseenForTheNextSceneOutlivesItsChangeOfSceneThoughNoFrameDrawsIt) {
  const auto crowd = [&] {
    std::vector<TexturePtr> crowd;
    for (int i = 0; i < 3; ++i) {
      crowd.push_back(Bundled(fmt::format("Crowd{}", i), 2048));
    }
    return crowd;
  };
  const size_t pageBytes = size_t{1024 * 1024} * sizeof(Pixel);
  const TexturePtr shown = Bundled("Shown", 1024);
  const TexturePtr coming = Bundled("Coming", 1024);
  const TexturePtr unused = Bundled("Unused", 1024);
  ArtCache cache;
  std::vector<TexturePtr> before = crowd();
  Hold(cache, before, shown);
  for (const TexturePtr& art : {shown, coming, unused}) {
    cache.Foresee(art, true);
  }
  cache.Trim();
  cache.Trim();

  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.Trim();
  const int decodes = cache.Decodes();
  const ArtCache::Placement placed = cache.Place(*shown, 0, false);
  cache.Place(*coming, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes);
  EXPECT_THAT(placed.texture->Read().At(9, 9), HasColor("#FF0000"));
  cache.Trim();
  EXPECT_EQ(cache.Bytes(), 2 * pageBytes) << "the unused one was decoded, but never placed";

  // The scene after takes over without them.
  std::vector<TexturePtr> after = crowd();
  for (const TexturePtr& art : after) {
    cache.Place(*art, 0, false);
  }
  cache.Load();
  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.Place(*unused, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 4);
}

// As the menu after a battle opens on the map, which foresees the story's sceneries as it comes:
// they are decoded once the menu's first frame has let the battle's pictures go, not beside them.
TEST_F(Textures, LargeArtForeseenBeforeItsScenesFirstFrameIsDecodedAfterThatFrame) {
  const TexturePtr scenery = Pack("Scenery", 1024, kRed);
  const TexturePtr button = Pack("Button", 8, kGreen);
  ArtCache cache;
  cache.Foresee(scenery, false, true);
  // The scene's first frame.
  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.Place(*button, 0, false);
  cache.Load();
  // What it shows tells whether it was read before this.
  Pack("Scenery", 1024, kBlue);
  cache.Trim();
  const int decodes = cache.Decodes();
  const ArtCache::Placement placed = cache.Place(*scenery, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes) << "it was decoded ahead of the frame that draws it";
  EXPECT_THAT(placed.texture->Read().At(9, 9), HasColor("#0000FF"));
}

// As a battle loads beneath its page: a piece of a figure that no scene has drawn, which would wait
// in memory at full size, is read only once the battle's backdrop has gone to its page, and still
// ahead of the frame that draws it; with a backdrop that is not drawn, a few frames later.
TEST_F(Textures, SmallArtForeseenWithASceneLargeArtIsReadOnceThatIsOnItsPage) {
  for (const bool backdropDrawn : {true, false}) {
    SCOPED_TRACE(backdropDrawn ? "the backdrop drawn" : "the backdrop not drawn");
    const TexturePtr backdrop = Pack("Backdrop", 1024, kRed);
    const TexturePtr piece = Pack("Piece", 8, kRed);
    ArtCache cache;
    cache.StartAfreshIfCrowded();
    cache.Foresee(backdrop);
    cache.Foresee(piece);
    const auto frame = [&] {
      cache.Trim();
      cache.DecodeForeseen();
    };
    for (int i = 0; i < 3; ++i) {
      frame();
    }
    // What it shows tells when it was read.
    Pack("Piece", 8, kBlue);
    frame();
    if (backdropDrawn) {
      cache.Place(*backdrop, 0, false);
      cache.Load();
    } else {
      for (int i = 0; i < 10; ++i) {
        frame();
      }
    }
    frame();
    Pack("Piece", 8, kGreen);
    const int decodes = cache.Decodes();
    const ArtCache::Placement placed = cache.Place(*piece, 0, false);
    cache.Load();
    EXPECT_EQ(cache.Decodes(), decodes) << "it was decoded ahead of the frame that draws it";
    EXPECT_THAT(Shown(placed).At(2, 2), HasColor("#0000FF"));
  }
}

// As a battle's loading page comes over the menu: the sceneries that the menu foresaw for its own
// screens go, and are read again if they are drawn after all; what was foreseen for the battle
// stays.
TEST_F(Textures, LargeArtForeseenForTheSceneThatStandsGoesOnceItIsLeft) {
  const TexturePtr scenery = Pack("Scenery", 1024, kRed);
  const TexturePtr backdrop = Pack("Backdrop", 1024, kRed);
  ArtCache cache;
  cache.Foresee(scenery);
  cache.Foresee(backdrop, true);
  // Each on a thread of its own, which takes a few milliseconds.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  cache.ForgetForeseenLarge();
  // What they show tells whether they were read again after this.
  Pack("Scenery", 1024, kBlue);
  Pack("Backdrop", 1024, kBlue);
  const int decodes = cache.Decodes();
  const ArtCache::Placement shownScenery = cache.Place(*scenery, 0, false);
  const ArtCache::Placement shownBackdrop = cache.Place(*backdrop, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 1);
  EXPECT_THAT(shownScenery.texture->Read().At(9, 9), HasColor("#0000FF"));
  EXPECT_THAT(shownBackdrop.texture->Read().At(9, 9), HasColor("#FF0000"));
}

// As the title stays over the menu while the menu loads: its pictures are copied from the sheet
// that the fresh start frees, not decoded again, and that sheet goes after the frame.
TEST_F(Textures, ArtStillShownOnAFreedSheetIsCopiedNotDecodedAgain) {
  const std::vector<TexturePtr> gone = {Bundled("Gone", 2048), Bundled("Gone", 2048)};
  // Beside the title on its sheet, so that the title is not read from the sheet's corner.
  const TexturePtr beside = Pack("Beside", 8, kRed);
  const TexturePtr title = Bundled("Title", 8, kBlue);
  const TexturePtr menu = Pack("Menu", 8, kGreen);
  const size_t sheetBytes = size_t{2048 * 2048} * sizeof(Pixel);
  ArtCache cache;
  Hold(cache, gone);
  cache.Place(*beside, 0, false);
  cache.Place(*title, 0, false);
  cache.Load();

  cache.StartAfreshIfCrowded();
  cache.Trim();
  // Decoding it again would fail, and show nothing.
  std::filesystem::remove(assetFolder / "Title.png");
  const auto [sheet, uv, core] = cache.Place(*title, 0, false);
  EXPECT_EQ(cache.Place(*menu, 0, false).texture, sheet);
  cache.Load();
  const glm::ivec2 pixel(uv.Min() * Vec2(sheet->Width(), sheet->Height()));
  const Bitmap pixels = sheet->Read();
  EXPECT_THAT(pixels.At(pixel.x - 1, pixel.y - 1), HasColor("#0000FF"));
  EXPECT_THAT(pixels.At(pixel.x + 7, pixel.y + 7), HasColor("#0000FF"));
  EXPECT_EQ(core->width, 6.0f / static_cast<float>(sheet->Width()));
  cache.Trim();
  EXPECT_EQ(cache.Bytes(), sheetBytes);
}

// As the menu loads after a battle: of the sheets that the fresh start frees, the one that the
// title is copied from stays for the frame, and the other gives its place to the new sheet, so what
// was on it is decoded again.
TEST_F(Textures, ANewSheetTakesTheRoomOfAFreedSheetThatNothingIsCopiedFrom) {
  const std::vector<TexturePtr> gone = {Bundled("Gone", 2048), Bundled("Gone", 2048)};
  const TexturePtr title = Bundled("Title", 8, kBlue);
  const TexturePtr battle = Bundled("Battle", 8, kGreen);
  ArtCache cache;
  Hold(cache, gone);
  Texture* first = cache.Place(*title, 0, false).texture;
  std::vector<TexturePtr> fillers;
  while (fillers.empty() || cache.Place(*fillers.back(), 0, false).texture == first) {
    fillers.push_back(Pack(fmt::format("Filler{}", fillers.size()), 448, kRed));
  }
  ASSERT_NE(cache.Place(*battle, 0, false).texture, first);
  cache.Load();

  cache.StartAfreshIfCrowded();
  cache.Trim();
  const int decodes = cache.Decodes();
  const auto [sheet, uv, core] = cache.Place(*title, 0, false);
  cache.Place(*battle, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 1) << "the title is copied, the other decoded";
  const glm::ivec2 pixel(uv.Min() * Vec2(sheet->Width(), sheet->Height()));
  EXPECT_THAT(sheet->Read().At(pixel.x, pixel.y), HasColor("#0000FF"));
}

// A scene that foresees more of what was drawn before than the newest sheet has room for, as a
// battle does after the menu, lays it on sheets of its own, and the menu's sheet goes.
TEST_F(Textures, ASceneThatForeseesMoreThanTheNewestSheetHoldsStartsOnSheetsOfItsOwn) {
  // Twenty of these, rim and all, fill all but 3% of a sheet.
  std::vector<TexturePtr> pieces;
  for (int i = 0; i < 48; ++i) {
    pieces.push_back(Bundled(fmt::format("Piece{}", i), 448, kBlue));
  }
  const TexturePtr menu = Bundled("Menu", 8, kGreen);
  for (const size_t foreseen : {size_t{20}, size_t{21}}) {
    ArtCache cache;
    Hold(cache, pieces);
    cache.StartAfreshIfCrowded();
    cache.Trim();
    Hold(cache, {menu});
    ASSERT_EQ(cache.Bytes(), size_t{16} << 20);
    for (size_t i = 0; i < foreseen; ++i) {
      cache.Foresee(pieces[i]);
    }
    cache.StartAfreshIfCrowded();
    cache.Trim();
    EXPECT_EQ(cache.Bytes(), foreseen > 20 ? 0 : size_t{16} << 20) << foreseen << " foreseen";
  }

  // The menu's sheet, still shown as the battle takes over, is freed once the battle's first frame
  // is painted, and the sheet that its pieces are laid on then takes over its memory.
  ArtCache cache;
  Hold(cache, pieces);
  cache.StartAfreshIfCrowded();
  cache.Trim();
  const gl::Surface* menuSheet = &cache.Place(*menu, 0, false).texture->OnDevice();
  cache.Load();
  for (size_t i = 0; i < 21; ++i) {
    cache.Foresee(pieces[i]);
  }
  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.DecodeForeseen();
  cache.Place(*menu, 0, false);
  cache.Load();
  cache.Collected();
  cache.Painted();
  EXPECT_EQ(&cache.Place(*pieces[20], 0, false).texture->OnDevice(), menuSheet);
}

// The kept picture of an earlier frame may show art that the cache has since freed, which the frame
// that compares itself with it must not read.
TEST_F(Textures, AFrameIsDrawnRightAfterTheCacheFreesWhatAKeptPictureShowed) {
  const Ref<MeshRenderer> backdrop = AddSquare(Color::White());
  backdrop->size = {640, 1136};
  const Color colors[] = {kRed, kGreen, kBlue, kRed, kGreen, kBlue};
  std::vector<TexturePtr> arts;
  for (const Color color : colors) {
    arts.push_back(Pack(fmt::format("Backdrop{}", arts.size()), 2048, color));
  }
  Compositor& compositor = Compositor::Get();
  backdrop->texture = arts.front();
  compositor.DrawFrame();
  compositor.DrawFrame();
  for (const TexturePtr& art : arts) {
    backdrop->texture = art;
    compositor.DrawFrame();
  }
  backdrop->texture = arts.front();
  compositor.DrawFrame();
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
}

// A card that shrinks back into a list: its smaller size is halved from the larger one that is
// held, with the same pixels and opaque middle as a decode would give, and its file is not read.
TEST_F(Textures, ArtShownSmallerAfterLargerIsHalvedFromWhatIsHeld) {
  const TexturePtr art = PackGrain(101, 77);
  const auto shown = [](const ArtCache::Placement& placement) {
    return std::pair(Shown(placement), *placement.core);
  };
  for (const int halvings : {1, 2}) {
    for (const bool alone : {false, true}) {
      SCOPED_TRACE(fmt::format("{} halvings, alone {}", halvings, alone));
      ArtCache decoded;
      const ArtCache::Placement direct = decoded.Place(*art, halvings, false);
      decoded.Load();
      const auto [expected, expectedCore] = shown(direct);

      ArtCache halved;
      halved.Place(*art, 0, alone);
      halved.Load();
      halved.Trim();
      std::filesystem::rename(assetFolder / "Grain.png", assetFolder / "Away.png");
      const ArtCache::Placement derived = halved.Place(*art, halvings, false);
      halved.Load();
      std::filesystem::rename(assetFolder / "Away.png", assetFolder / "Grain.png");
      const auto [pixels, core] = shown(derived);
      EXPECT_TRUE(Same(pixels, expected));
      EXPECT_EQ(core.Size() * Vec2(derived.texture->Width(), derived.texture->Height()),
                expectedCore.Size() * Vec2(direct.texture->Width(), direct.texture->Height()));
      EXPECT_GT(core.width, 0.0f);
    }
  }
}

// An icon that grows as it comes, or the title's card as it zooms away: its larger sizes are halved
// from its full-size pixels, which the scene keeps, with the same pixels as a decode, and its file
// is read again only in the next scene.
TEST_F(Textures, SmallArtShownLargerAfterSmallerIsNotDecodedAgainInTheScene) {
  ExpectGrowingArtHalvedFromWhatIsKept(PackGrain(61, 47));
}

TEST_F(Textures, ACardOfTheSheetsShownLargerAfterSmallerIsNotDecodedAgainInTheScene) {
  ExpectGrowingArtHalvedFromWhatIsKept(PackGrain(280, 384));
}

void Textures::ExpectGrowingArtHalvedFromWhatIsKept(const TexturePtr& art) {
  ArtCache direct;
  const ArtCache::Placement wholePlacement = direct.Place(*art, 0, false);
  const ArtCache::Placement halfPlacement = direct.Place(*art, 1, false);
  direct.Load();
  const Bitmap whole = Shown(wholePlacement);
  const Bitmap half = Shown(halfPlacement);

  ArtCache cache;
  cache.Place(*art, 2, false);
  cache.Load();
  const int decodes = cache.Decodes();
  std::filesystem::rename(assetFolder / "Grain.png", assetFolder / "Away.png");
  const ArtCache::Placement larger = cache.Place(*art, 1, false);
  const ArtCache::Placement largest = cache.Place(*art, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes);
  EXPECT_TRUE(Same(Shown(larger), half));
  EXPECT_TRUE(Same(Shown(largest), whole));

  std::filesystem::rename(assetFolder / "Away.png", assetFolder / "Grain.png");
  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.Place(*art, 0, true);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 1);
}

// A card's picture shown in a deck's preview at a quarter of its size, then larger as the card
// flies in: its half size comes from the pixels that the preview kept, as a decode would give them;
// its full size, which nothing kept, is decoded.
TEST_F(Textures, LargerArtShownAtHalfAfterAQuarterIsNotDecodedAgain) {
  const TexturePtr art = PackGrain(483, 469);
  const Bitmap half = DecodedAt(*art, 1);

  ArtCache cache;
  cache.Place(*art, 2, false);
  cache.Load();
  const int decodes = cache.Decodes();
  std::filesystem::rename(assetFolder / "Grain.png", assetFolder / "Away.png");
  const ArtCache::Placement larger = cache.Place(*art, 1, false);
  cache.Load();
  std::filesystem::rename(assetFolder / "Away.png", assetFolder / "Grain.png");
  EXPECT_EQ(cache.Decodes(), decodes);
  EXPECT_TRUE(Same(Shown(larger), half));
  cache.Place(*art, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 1);
}

// As the title's cards swell while it fades: drawn larger, a card on its way out shows from the
// half size that it is held at, and once the scene changes it is decoded at the size asked for.
TEST_F(Textures, ArtOnItsWayOutIsDrawnLargerFromWhatIsHeld) {
  const TexturePtr card = PackGrain(560, 768);
  const TexturePtr other = Pack("Other", 560, kBlue);
  ArtCache cache;
  const ArtCache::Placement half = cache.Place(*card, 1, false);
  cache.Place(*other, 1, false);
  cache.Load();
  cache.Trim();
  cache.DrawFromWhatIsHeld(card);
  const int decodes = cache.Decodes();
  const ArtCache::Placement larger = cache.Place(*card, 0, false);
  cache.Place(*other, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 1) << "only the one named is drawn from what is held";
  EXPECT_EQ(larger.texture, half.texture);
  EXPECT_EQ(larger.uv.Min(), half.uv.Min());
  EXPECT_EQ(larger.uv.Size(), half.uv.Size());

  cache.Trim();
  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.Place(*card, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 2) << "the scene after draws it at its own size again";
}

// A backdrop that one screen shows plainly and the next with a shape that reads beyond its edges.
TEST_F(Textures, ALargePictureIsHeldOnceHoweverItIsAskedFor) {
  const TexturePtr backdrop = Pack("Backdrop", 600, kBlue);
  ArtCache cache;
  const Texture* page = cache.Place(*backdrop, 0, false).texture;
  cache.Load();
  const size_t bytes = cache.Bytes();
  EXPECT_EQ(cache.Place(*backdrop, 0, true).texture, page);
  EXPECT_EQ(cache.Bytes(), bytes);
  EXPECT_NE(cache.Place(*backdrop, 1, true).texture, page);
}

TEST_F(Textures, ArtOfManySizesFillsASheetClosely) {
  // As a battle's pieces come: tall and flat ones in no order, which rows of one height each would
  // spread over two sheets. They cover seven tenths of one.
  const std::vector<glm::ivec2> sizes = {{390, 371}, {422, 412}, {97, 153},
                                         {365, 345}, {71, 187},  {313, 106}};
  const std::vector<int> order = {0, 3, 3, 0, 0, 1, 2, 3, 4, 3, 3, 1, 1, 2, 5,
                                  5, 2, 2, 3, 0, 5, 4, 3, 3, 0, 1, 4, 1, 0};
  ArtCache cache;
  std::vector<TexturePtr> arts;
  std::vector<Rect> spots;
  Texture* sheet = nullptr;
  for (size_t i = 0; i < order.size(); ++i) {
    const glm::ivec2 size = sizes[order[i]];
    const std::string name = fmt::format("Piece{}", i);
    Bitmap(size.x, size.y, Pixel::From(i % 2 == 0 ? kRed : kBlue))
        .SavePng(assetFolder / (name + ".png"));
    arts.push_back(Texture::Load(name));
    const auto [page, uv, core] = cache.Place(*arts.back(), 0, false);
    ASSERT_EQ(page, sheet != nullptr ? sheet : page) << i;
    sheet = page;
    // With the rim that keeps filtering from its neighbours.
    spots.push_back({uv.x * 2048 - 1, uv.y * 2048 - 1, uv.width * 2048 + 2, uv.height * 2048 + 2});
  }
  EXPECT_EQ(cache.Bytes(), size_t{2048 * 2048} * sizeof(Pixel));
  for (size_t i = 0; i < spots.size(); ++i) {
    EXPECT_GE(spots[i].Min().x, 0.0f);
    EXPECT_GE(spots[i].Min().y, 0.0f);
    EXPECT_LE(spots[i].Max().x, 2048.0f);
    EXPECT_LE(spots[i].Max().y, 2048.0f);
    for (size_t j = 0; j < i; ++j) {
      const bool apart =
          spots[i].Max().x <= spots[j].Min().x || spots[j].Max().x <= spots[i].Min().x ||
          spots[i].Max().y <= spots[j].Min().y || spots[j].Max().y <= spots[i].Min().y;
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
  // Each shows its own colour up to its edges.
  cache.Load();
  const Bitmap pixels = sheet->Read();
  for (size_t i = 0; i < spots.size(); ++i) {
    const Color expected = i % 2 == 0 ? kRed : kBlue;
    const glm::ivec2 low(spots[i].Min() + 1.0f);
    const glm::ivec2 high(spots[i].Max() - 2.0f);
    for (const glm::ivec2 corner :
         {low, high, glm::ivec2(low.x, high.y), glm::ivec2(high.x, low.y)}) {
      EXPECT_EQ(pixels.At(corner.x, corner.y), Pixel::From(expected)) << i;
    }
  }
}

TEST_F(Textures, ForeseenArtIsDrawnAtTheSizeItIsPlacedAt) {
  Bitmap quarters(1024, 1024, Pixel::From(kRed));
  for (int y = 512; y < 1024; ++y) {
    std::fill_n(&quarters.At(512, y), 512, Pixel::From(kGreen));
  }
  quarters.SavePng(assetFolder / "Quarters.png");
  const TexturePtr art = Texture::Load("Quarters");
  ArtCache cache;
  cache.Foresee(art);
  Texture* page = cache.Place(*art, 1, false).texture;
  cache.Load();
  ASSERT_EQ(page->Width(), 512);
  const Bitmap shown = page->Read();
  EXPECT_THAT(shown.At(100, 100), HasColor("#FF0000"));
  EXPECT_THAT(shown.At(400, 400), HasColor("#00FF00"));
}

// As a battle loads, it foresees the pieces of every figure that it may show: they are decoded
// with the scene's first frames, and drawn later at whatever size without reading their files
// again. What the scene before foresaw and never drew goes with it.
TEST_F(Textures, SmallArtForeseenAsASceneLoadsIsDecodedWithItsFirstFrame) {
  const TexturePtr stale = Pack("Stale", 8, kGreen);
  const TexturePtr piece = Pack("Piece", 8, kBlue);
  const TexturePtr damaged = Pack("Damaged", 8, kRed);
  ArtCache cache;
  cache.Foresee(stale);
  cache.Trim();
  cache.Foresee(piece);
  cache.Foresee(damaged);
  WriteFileAtomically(assetFolder / "Damaged.png", png.substr(0, 50));
  // The new scene's first frame, which draws none of them, and the next.
  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.DecodeForeseen();
  cache.Collected();
  cache.Trim();
  cache.DecodeForeseen();
  std::filesystem::remove(assetFolder / "Piece.png");
  std::filesystem::remove(assetFolder / "Stale.png");

  const ExpectedErrors errors("texture \"");
  const ArtCache::Placement placed = cache.Place(*piece, 1, false);
  cache.Place(*damaged, 1, false);
  cache.Place(*stale, 1, false);
  cache.Load();
  const Vec2 size(placed.texture->Width(), placed.texture->Height());
  const Bitmap shown = placed.texture->Read();
  const glm::ivec2 corner(placed.uv.Min() * size);
  EXPECT_THAT(shown.At(corner.x, corner.y), HasColor("#0000FF"));
  EXPECT_THAT(shown.At(corner.x + 3, corner.y + 3), HasColor("#0000FF"));
  EXPECT_EQ(placed.uv.width * size.x, 4) << "halved as it is drawn";
  // The damaged one is told of when it is drawn, as if it had not been foreseen, and so is the
  // stale one, whose file is gone.
  EXPECT_EQ(errors.Count(), 2);
}

// As a battle comes after the menu: the pieces that it foresaw as it loaded are decoded after its
// first frame, once the menu's picture that the frame did not draw has gone, though the frame
// decoded nothing of its own.
TEST_F(Textures, AScenesForeseenPiecesAreDecodedAfterItsFirstFrameLetTheLastScenesPicturesGo) {
  const TexturePtr gone = Bundled("Gone", 1024);
  const TexturePtr piece = Pack("Piece", 8, kBlue);
  ArtCache cache;
  cache.Place(*gone, 0, false);
  cache.Load();
  cache.Foresee(piece);

  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.DecodeForeseen();
  EXPECT_EQ(cache.Bytes(), size_t{1024 * 1024} * sizeof(Pixel)) << "the frame may yet draw it";
  cache.Collected();
  EXPECT_EQ(cache.Bytes(), 0);

  ExpectDrawnFromWhatIsHeld(cache, *piece, "Piece");
}

// A battle foresees every piece that its figures wear, most of which it draws far smaller: each is
// held at the largest size that it has been drawn at, with the pixels that a decode gives at that
// size, and one drawn larger after all is read from its file again. Those that a scene foresaw as
// it loaded are laid on the sheets once its first frame is painted.
TEST_F(Textures, ForeseenArtIsHeldAtTheLargestSizeThatItHasBeenDrawnAt) {
  const std::vector<TexturePtr> crowd = {Bundled("Crowd0", 2048), Bundled("Crowd1", 2048),
                                         Bundled("Crowd2", 2048)};
  const TexturePtr grain = PackGrain(61, 47);
  const TexturePtr plain = Pack("Plain", 16, kBlue);
  const Bitmap expected = DecodedAt(*grain, 1);

  ArtCache cache;
  Hold(cache, crowd);
  // The last battle drew both at half their size, and the next foresees them as it loads.
  cache.Place(*grain, 1, false);
  cache.Place(*plain, 1, false);
  cache.Load();
  cache.Trim();
  cache.StartAfreshIfCrowded();
  cache.Foresee(grain);
  cache.Foresee(plain);
  cache.Trim();
  cache.DecodeForeseen();
  cache.Collected();
  EXPECT_EQ(cache.Bytes(), 0) << "the last scene's pictures have gone, and these wait";
  cache.Painted();
  EXPECT_EQ(cache.Bytes(), size_t{2048 * 2048} * sizeof(Pixel))
      << "they wait on a sheet, which they would fill when drawn, not beside it";
  cache.Trim();

  std::filesystem::rename(assetFolder / "Grain.png", assetFolder / "Away.png");
  const int decodes = cache.Decodes();
  const ArtCache::Placement placed = cache.Place(*grain, 1, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes);
  EXPECT_TRUE(Same(Shown(placed), expected));

  const ArtCache::Placement larger = cache.Place(*plain, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 1);
  const Vec2 size(larger.texture->Width(), larger.texture->Height());
  const glm::ivec2 corner(larger.uv.Min() * size);
  EXPECT_THAT(larger.texture->Read().At(corner.x, corner.y), HasColor("#0000FF"));
}

// A battle that loads after the menu foresees a mark that the menu's sheets still hold: the fresh
// start of the battle frees them, and the mark is then decoded with the battle's first frame, not
// with the later frame that first draws it.
TEST_F(Textures, SmallArtForeseenWhileItsSheetIsHeldIsDecodedOnceAFreshStartFreesIt) {
  const std::vector<TexturePtr> crowd = {Bundled("Crowd0", 2048), Bundled("Crowd1", 2048),
                                         Bundled("Crowd2", 2048)};
  const TexturePtr mark = Pack("Mark", 8, kBlue);
  const TexturePtr kept = Pack("Kept", 8, kGreen);
  ArtCache cache;
  Hold(cache, crowd, mark);
  // The menu's last frame, which the fresh start keeps the sheet of.
  cache.Place(*kept, 0, false);
  cache.Load();
  cache.Foresee(mark);
  cache.Foresee(kept);

  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.DecodeForeseen();
  cache.Collected();
  ExpectDrawnFromWhatIsHeld(cache, *mark, "Mark");
}

// The loading page foresees its rays, which the menu draws at half their size, at the full size at
// which the page shows them: they are decoded ahead although a smaller size is held, and the page
// draws them without reading their file. Foreseen without a size, a picture held at any size waits.
TEST_F(Textures, ArtHeldSmallerIsForeseenAtTheSizeThatItWillBeDrawnAt) {
  const TexturePtr rays = PackGrain(61, 47);
  const Bitmap expected = DecodedAt(*rays, 0);

  ArtCache cache;
  // The menu drew them, and the arena's window, a scene later, foresees the page.
  cache.Place(*rays, 1, false);
  cache.Load();
  cache.StartAfreshIfCrowded();
  cache.Trim();
  cache.Foresee(rays);
  cache.Foresee(rays, false, false, 1);
  cache.Trim();
  cache.DecodeForeseen();
  EXPECT_EQ(cache.Decodes(), 1) << "held at that size already";
  cache.Foresee(rays, false, false, 0);
  cache.Trim();
  cache.DecodeForeseen();

  std::filesystem::rename(assetFolder / "Grain.png", assetFolder / "Away.png");
  const ArtCache::Placement placed = cache.Place(*rays, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), 1);
  EXPECT_TRUE(Same(Shown(placed), expected));
}

// The loading page's figure shows until a battle takes over beneath it, and the page draws it
// again on the battle's first frame, after a picture new to the battle that needs a new sheet: held
// for the next scene, the figure's freed sheet is not the one that the new sheet takes the room of,
// and the figure is copied from there, not decoded again.
TEST_F(Textures, ArtHeldForTheNextSceneIsCopiedFromItsFreedSheetAfterANewSheetIsMade) {
  const std::vector<TexturePtr> crowd = {Bundled("Crowd0", 2048), Bundled("Crowd1", 2048),
                                         Bundled("Crowd2", 2048)};
  const TexturePtr figure = Pack("Figure", 8, kBlue);
  const TexturePtr back = Pack("Back", 8, kGreen);
  ArtCache cache;
  Hold(cache, crowd, figure);
  cache.Foresee(figure, true, false, 0);
  // The page shows it on the frames before the battle takes over.
  cache.Place(*figure, 0, false);
  cache.Load();
  cache.Trim();
  cache.Place(*figure, 0, false);
  cache.Load();

  cache.StartAfreshIfCrowded();
  cache.Trim();
  std::filesystem::remove(assetFolder / "Figure.png");
  const int decodes = cache.Decodes();
  const ArtCache::Placement fresh = cache.Place(*back, 0, false);
  const ArtCache::Placement placed = cache.Place(*figure, 0, false);
  cache.Load();
  EXPECT_EQ(cache.Decodes(), decodes + 1) << "the new picture alone";
  EXPECT_EQ(placed.texture, fresh.texture);
  const glm::ivec2 pixel(placed.uv.Min() * Vec2(placed.texture->Width(), placed.texture->Height()));
  EXPECT_THAT(placed.texture->Read().At(pixel.x + 3, pixel.y + 3), HasColor("#0000FF"));
}

// The card atlas is photographed into, and a sheet is written picture by picture: each takes over
// the device's memory of one that went, and the atlas starts out clear all the same.
// Whether the driver clears it or the game does, in colour or in coverage alone, and though one of
// the same size that was drawn into has just gone.
TEST_F(Textures, ABlankPictureStartsOutTransparent) {
  for (const PixelFormat format : {PixelFormat::Colour, PixelFormat::Coverage}) {
    for (int round = 0; round < 2; ++round) {
      const TexturePtr blank = Texture::Blank("Blank", 300, 200, format);
      const Bitmap pixels = blank->Read();
      EXPECT_TRUE(std::all_of(pixels.Data(), pixels.Data() + 300 * 200,
                              [](Pixel pixel) { return pixel == Pixel{}; }));
      blank->Write(Bitmap(300, 200, Pixel::From(kRed)), 0, 0);
      EXPECT_EQ(blank->Read(150, 100, 1, 1).At(0, 0).a, 255);
    }
  }
}

TEST_F(Textures, ABlankPictureOfASheetsSizeTakesOverASpareSheetCleared) {
  gl::Surface* memory = nullptr;
  {
    const TexturePtr sheet = Texture::Sheet("Sheet", 2048, 2048);
    sheet->WriteUnseen(Bitmap(4, 4, Pixel::From(kRed)), 100, 200);
    memory = &sheet->OnDevice();
  }
  gl::Surface* atlasMemory = nullptr;
  {
    const TexturePtr atlas = Texture::Blank("Atlas", 2048, 2048);
    atlasMemory = &atlas->OnDevice();
    EXPECT_EQ(atlasMemory, memory);
    EXPECT_EQ(atlas->Read(100, 200, 1, 1).At(0, 0), Pixel{});
    EXPECT_FALSE(atlas->OnDevice().IsOpaque());
  }
  const TexturePtr next = Texture::Sheet("Next", 2048, 2048);
  EXPECT_EQ(&next->OnDevice(), atlasMemory);
}

// A picture goes where nothing on its sheet has been drawn from, so what the sheet showed before
// shows as it did, and a kept picture of the screen stays good: the pieces that a battle foresees
// as its loading page fades in do not make the screen beneath draw itself whole again.
TEST_F(Textures, ANewPictureOnASheetChangesNothingThatItShowedBefore) {
  const TexturePtr first = Pack("First", 8, kGreen);
  const TexturePtr second = Pack("Second", 8, kBlue);
  ArtCache cache;
  const ArtCache::Placement placed = cache.Place(*first, 0, false);
  cache.Load();
  const std::uint64_t before = placed.texture->OnDevice().LastChange();
  const ArtCache::Placement next = cache.Place(*second, 0, false);
  cache.Load();
  ASSERT_EQ(next.texture, placed.texture);
  EXPECT_EQ(placed.texture->OnDevice().LastChange(), before);
  const Vec2 size(next.texture->Width(), next.texture->Height());
  const glm::ivec2 corner(next.uv.Min() * size);
  EXPECT_THAT(next.texture->Read().At(corner.x + 3, corner.y + 3), HasColor("#0000FF"));
}

TEST_F(Textures, BadPicturesAreRefusedOrReportedOnce) {
  std::string huge = png;
  huge[17] = 1;
  for (const std::string& bytes : {std::string("<html>"), png.substr(0, 20), png.substr(0, 50),
                                   huge, std::string("\xff\xd8\xff\xe0")}) {
    EXPECT_THROW(Texture::Decode("download", bytes), Error);
  }

  AddAsset("Torn.png", png.substr(0, 50));
  AddSquare(Color::White())->texture = Texture::Load("Torn");
  const ExpectedErrors errors("Torn");
  Capture();
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#000000"));
  EXPECT_EQ(errors.Count(), 1);
}

}  // namespace
}  // namespace orvalen
