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

  std::string png;
};

TEST_F(Textures, SpritesComeFromThePackedAtlasesByName) {
  AddAsset("atlases.json", R"(["Test"])");
  AddAsset("Atlas/Test.json", R"({"pages": ["Page.png"], "sprites": {"Leaf": {"page": 0,
      "rect": [18, 2, 12, 12], "size": [60, 40], "pivot": [0, 0.5], "border": [1, 2, 3, 4]}}})");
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
