#include <array>

#include "platform/render/compositor.h"
#include "platform/render/cover.h"
#include "platform/render/damage.h"
#include "platform/render/gl/device.h"
#include "platform/render/screen.h"
#include "platform/render/screen_effects.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/stage.h"
#include "support/picture_difference.h"

namespace orvalen {
namespace {

const bool kFrontDeclared = SortingLayer::Declare("Front", 50);

TexturePtr Plain(Color color) {
  return Texture::FromBitmap("plain", Bitmap(4, 4, Pixel::From(color)));
}

// The whole picture, drawn afresh by a compositor that keeps nothing.
Bitmap DrawnAfresh() {
  Compositor fresh;
  return fresh.Capture();
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Data(), a.Data() + a.Width() * a.Height(), b.Data(),
                    [](Pixel x, Pixel y) { return x == y; });
}

class Drawing : public StageTest {
 protected:
  // A blue backdrop under a red square at the upper left and a green one, in front, at the lower
  // right.
  static std::array<Ref<MeshRenderer>, 3> ThreeSquares() {
    const auto backdrop = AddSquare(Color::White());
    backdrop->texture = Plain(kBlue);
    backdrop->size = {640, 1136};
    const auto back = AddSquare(Color::White(), {-200, 300, 0});
    back->texture = Plain(kRed);
    const auto front = AddSquare(Color::White(), {200, -300, 0});
    front->texture = Plain(kGreen);
    return {backdrop, back, front};
  }

  // The frame drawn once the camera's shake has ended, from its node standing at `pose`.
  Bitmap DrawnStandingAt(const Camera::Pose& pose) {
    camera->shake.reset();
    camera->node().SetPosition(pose.position);
    camera->node().SetRotation(pose.rotation);
    Compositor::Get().DrawFrame();
    EXPECT_FALSE(Compositor::Get().LastFrame().shaken);
    return Compositor::Get().Shown();
  }
};

// Red at the lower left, green at the lower right, blue at the upper left and white.
TexturePtr Quarters() {
  Bitmap pixels(2, 2, {255, 255, 255, 255});
  pixels.At(0, 0) = {255, 0, 0, 255};
  pixels.At(1, 0) = {0, 255, 0, 255};
  pixels.At(0, 1) = {0, 0, 255, 255};
  const TexturePtr texture = Texture::FromBitmap("quarters", pixels);
  texture->SetFilter(TextureFilter::Point);
  return texture;
}

// A square of 400 units, as a widget in a panel would submit it.
class Patch : public Drawable {
 public:
  DrawOrder order;
  Brush brush;
  Color color;

  DrawOrder Order() const override { return order; }
  void Draw(DrawList& list) override {
    list.AddQuad(brush, node().WorldMatrix(),
                 MakeQuad({-200, -200, 400, 400}, {0, 0, 1, 1}, color));
  }
};

TEST_F(Drawing, EachRuleOfTheOrderOutranksTheOneBefore) {
  const auto red = AddSquare(kRed);
  const auto green = AddSquare(kGreen);
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#00FF00")) << "later in the tree";
  green->node().SetLocalZ(5);
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000")) << "nearer";
  green->sortingOrder = 1;
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#00FF00")) << "sorting order";
  red->sortingLayer = SortingLayer("Front");
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000")) << "sorting layer";

  camera->layers = LayerMask::Only(kDefaultLayer);
  green->node().SetLayer(kUiLayer);
  const auto overlay = AddCamera(1);
  overlay->layers = LayerMask::Only(kUiLayer);
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#00FF00")) << "camera depth";
  overlay->viewport = {0, 0, 0.5f, 0.5f};
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({-160, -284}), HasColor("#00FF00"));
}

TEST_F(Drawing, AGroupIsDrawnWholeBeforeTheNext) {
  const auto add = [](const Ref<Node>& panel, Color color, int depth) {
    const Ref<Patch> patch = Node::Create("Patch", panel)->Add<Patch>();
    patch->order = {.group = panel.Get(), .depth = depth};
    patch->color = color;
    return patch;
  };
  const Ref<Node> first = Node::Create("First");
  const Ref<Patch> red = add(first, kRed, 9);
  add(first, kBlue, 1);
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
  add(Node::Create("Second"), kGreen, 0);
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#00FF00"));
  red->order.groupDepth = 1;
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
}

TEST_F(Drawing, NestedAndTurnedRegionsClipWithoutShiftingThePicture) {
  const ClipRegion lowerPart = {.area = {-500, -500, 1000, 550}};
  const ClipRegion diamond = {
      {-100, -100, 200, 200}, glm::mat4_cast(RotationFromAngles({0, 0, 45})), &lowerPart};
  const TexturePtr texture = Quarters();
  Node::Create("Patch")->Add<Patch>()->brush = {.texture = texture.get(), .clip = &diamond};

  EXPECT_THAT(PixelAt({-120, -5}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({5, -120}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({-5, 45}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({-5, 55}), HasColor("#000000"));
  EXPECT_THAT(PixelAt({90, -90}), HasColor("#000000"));
  EXPECT_TRUE(diamond.Contains({-120, -5, 0}));
  EXPECT_FALSE(diamond.Contains({-5, 55, 0}));
}

TEST_F(Drawing, MaterialsBlendAsTheySay) {
  AddSquare({0, 0, 0.5f, 1})->size = {300, 300};
  const auto square = AddSquare(Color::White());
  square->texture = Plain(kRed);
  const struct {
    Material material;
    Color color;
    Vec2 point;
    const char* wanted;
  } cases[] = {
      {Material::Tint, {1, 1, 1, 0.5f}, {0, 0}, "#800040"},
      {Material::Additive, {1, 1, 1, 0.5f}, {0, 0}, "#800080"},
      {Material::Grey, Color::White(), {0, 0}, "#4C4C4C"},
      {Material::Silhouette, kGreen, {0, 0}, "#00FF00"},
      {Material::Silhouette, kGreen, {51.5f, 0}, "#000080"},
      {Material::Outline, kGreen, {51.5f, 0}, "#00FF00"},
      {Material::Outline, kGreen, {54.5f, 0}, "#000080"},
  };
  for (const auto& test : cases) {
    square->material = test.material;
    square->color = test.color;
    EXPECT_THAT(PixelAt(test.point), HasColor(test.wanted));
  }
}

// Beneath a loading page the device draws into pictures of its own between frames; the screen and
// the state that the next frame draws in stay as they were.
TEST_F(Drawing, PreparingTheDeviceBetweenFramesLeavesThemAsTheyWere) {
  Compositor& compositor = Compositor::Get();
  const auto [backdrop, back, front] = ThreeSquares();
  back->color.a = 0.5f;
  front->material = Material::Outline;
  const auto shadow = AddSquare(kGreen, {0, 0, 0});
  shadow->texture = Plain(Color::White());
  shadow->material = Material::Silhouette;
  ASSERT_TRUE(compositor.DrawFrameIfChanged());
  const Bitmap before = compositor.Shown();

  compositor.PrepareDevice();
  for (int frame = 0; frame < 20; ++frame) {
    EXPECT_FALSE(compositor.DrawFrameIfChanged()) << "frame " << frame << " is drawn again";
  }
  EXPECT_TRUE(gl::Device::Get().Prepare(0)) << "not done within 20 frames";
  EXPECT_TRUE(SamePixels(compositor.Shown(), before));

  // A frame drawn after it mends the picture as one drawn afresh does.
  back->node().SetLocalPosition({-150, 250, 0});
  ASSERT_TRUE(compositor.DrawFrameIfChanged());
  EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh()));
}

// The same rectangle, given as a quad or as two triangles: the one grown into a single outline, the
// other drawn as eight copies.
class TwoWays : public Drawable {
 public:
  Brush brush;
  Color color;
  bool asTriangles = false;

  DrawOrder Order() const override { return {}; }
  void Draw(DrawList& list) override {
    const Quad quad = MakeQuad({-60, -45, 120, 90}, {0, 0, 1, 1}, color);
    if (asTriangles) {
      list.AddTriangles(
          brush, node().WorldMatrix(),
          std::array{Triangle{quad[0], quad[1], quad[2]}, Triangle{quad[0], quad[2], quad[3]}});
    } else {
      list.AddQuad(brush, node().WorldMatrix(), quad);
    }
  }
};

// A square picture of white, as clear at each distance from its middle as `alphaAt` says.
Bitmap RoundPixels(int side, float (*alphaAt)(float reach)) {
  Bitmap pixels(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float reach = glm::length(Vec2(x, y) + 0.5f - static_cast<float>(side) / 2.0f);
      const auto alpha = static_cast<uint8_t>(255 * std::clamp(alphaAt(reach), 0.0f, 1.0f));
      pixels.At(x, y) = {alpha, alpha, alpha, alpha};
    }
  }
  return pixels;
}

// A soft ring with a clear middle, on a clear ground.
TexturePtr Ring() {
  return Texture::FromBitmap("ring",
                             RoundPixels(24, [](float reach) { return 5 - std::abs(reach - 7); }));
}

TEST_F(Drawing, AnOutlineDrawnAsOneShapeLooksAsItsEightCopiesDo) {
  AddSquare({0, 0, 0.5f, 1})->size = {600, 600};
  const TexturePtr ring = Ring();
  const Bitmap ground = Capture();
  const auto shape = Node::Create("Shape")->Add<TwoWays>();
  shape->brush = {.texture = ring.get(), .material = Material::Outline};
  const struct {
    float width;
    Color color;
    Vec3 angles;
    Vec3 scale;
  } cases[] = {
      {3, kGreen, {0, 0, 0}, {1, 1, 1}},
      {7.5f, {0.9f, 0.6f, 0.2f, 0.6f}, {0, 0, 30}, {1, 1, 1}},
      {2, kRed, {0, 0, -50}, {-1.6f, 0.7f, 1}},
      {5, kBlue, {0, 0, 10}, {0.5f, 2, 1}},
  };
  for (const auto& test : cases) {
    shape->brush.outlineWidth = test.width;
    shape->color = test.color;
    shape->node().SetLocalAngles(test.angles);
    shape->node().SetLocalScale(test.scale);
    shape->asTriangles = true;
    const Bitmap copies = Capture();
    shape->asTriangles = false;
    const Bitmap grown = Capture();
    EXPECT_LE(LargestDifference(copies, grown), 3) << "width " << test.width;
    EXPECT_GT(LargestDifference(ground, grown), 100) << "width " << test.width;
  }
}

TEST_F(Drawing, ACardShowsOneFaceAsItTurnsInPerspective) {
  camera->perspective = true;
  camera->node().SetLocalZ(-1000);
  const auto face = AddSquare(kRed);
  const auto back = AddSquare(kBlue);
  back->node().SetParent(face);
  back->node().SetLocalAngles({0, 180, 0});
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
  face->node().SetLocalScale({-1, 1, 1});
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000")) << "mirroring is not turning";
  face->node().SetLocalAngles({0, 120, 0});
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({40, 0}), HasColor("#000000"));
}

TEST_F(Drawing, SolidMeshesHideEachOtherByDistance) {
  const auto red = AddSquare(kRed);
  const auto green = AddSquare(kGreen);
  red->solid = green->solid = true;
  green->node().SetLocalAngles({0, 30, 0});
  const auto glow = AddSquare(kBlue, {0, 60, 100});
  glow->sortingOrder = 1;
  EXPECT_THAT(PixelAt({-20, 20}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({20, 20}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({0, 80}), HasColor("#0000FF"));
}

TEST_F(Drawing, SpritesSitOnTheirPivotAndFlipAboutIt) {
  const auto renderer = Node::Create("Sprite")->Add<SpriteRenderer>();
  renderer->sprite =
      std::make_shared<Sprite>(Sprite{.texture = Quarters(), .size = {100, 100}, .pivot = {0, 0}});
  EXPECT_THAT(PixelAt({75, 25}), HasColor("#00FF00"));
  renderer->flipX = true;
  EXPECT_THAT(PixelAt({-75, 25}), HasColor("#00FF00"));
}

TEST_F(Drawing, OnlyAnOpaqueBackdropThatFillsTheScreenSavesWhatIsBehindIt) {
  const auto behind = AddSquare(kRed, {260, 0, 0});
  const auto backdrop = AddSquare(Color::White());
  behind->solid = backdrop->solid = false;
  backdrop->texture = Plain(kBlue);
  backdrop->size = {640, 1136};
  EXPECT_EQ(Compositor::Get().DrawFrame(), 1);

  backdrop->color.a = 0.5f;
  EXPECT_THAT(PixelAt({260, 0}), HasColor("#800080"));
  backdrop->color.a = 1;
  backdrop->size.x = 600;
  EXPECT_THAT(PixelAt({305, 0}), HasColor("#FF0000"));
}

// What a screen's cover hides may come and go, as the screens beneath the battle's loading page are
// let go, without a frame drawing the cover and what stands in front of it again.
TEST_F(Drawing, WhatComesAndGoesBeneathACoverDrawsNothing) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  // Reaching beyond the screen, which only a cover hides.
  const auto beneath = AddSquare(kRed);
  beneath->size = {800, 1300};
  const auto cover = AddSquare(Color::White());
  cover->texture = Plain(kBlue);
  cover->size = {640, 1136};
  AddSquare(kGreen, {200, -300, 0});
  EXPECT_EQ(compositor.DrawFrame(), 2);
  for (const bool shown : {false, true}) {
    beneath->node().SetActive(shown);
    EXPECT_EQ(compositor.DrawFrame(), 0) << shown;
    EXPECT_THAT(PixelAt({0, 0}), HasColor("#0000FF"));
    EXPECT_THAT(PixelAt({200, -300}), HasColor("#00FF00"));
  }
}

TEST_F(Drawing, ARectangleAcrossTheFootHidesWhatIsBelowItAndNothingElse) {
  const auto backdrop = AddSquare(Color::White());
  backdrop->texture = Plain(kRed);
  backdrop->size = {640, 1136};
  AddSquare(kGreen);  // Half above the table's edge, half below.
  const auto table = AddSquare(Color::White(), {0, -284, 0});
  table->texture = Plain(kBlue);
  table->size = {640, 568};
  EXPECT_THAT(PixelAt({0, 25}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({0, -25}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({200, 300}), HasColor("#FF0000"));
  // Drawn whole, the backdrop and the square fill only the rows above the table, and are counted
  // so.
  gl::Device& device = gl::Device::Get();
  device.countFill = true;
  device.TakeFill();
  DrawnAfresh();
  device.countFill = false;
  const auto fill = device.TakeFill();
  EXPECT_EQ(fill[gl::Device::kOpaque] + fill[gl::Device::kBlended], (640 * 1136) + (100 * 50));

  table->color.a = 0.5f;
  EXPECT_THAT(PixelAt({200, -300}), HasColor("#800080"));
}

TEST_F(Drawing, OnlyAnOpaqueRectangleAcrossTheWholeWidthLeavesRowsOpen) {
  struct Case {
    Rect area;
    float alpha;
    std::optional<Vec2> open;
  };
  const Case cases[] = {
      {{-320, -568, 640, 568}, 1, Vec2(0, 1)},    {{-320, 284, 640, 284}, 1, Vec2(-1, 0.5f)},
      {{-300, -568, 600, 568}, 1, std::nullopt},  {{-320, -100, 640, 200}, 1, std::nullopt},
      {{-320, -568, 640, 1136}, 1, std::nullopt}, {{-320, -568, 640, 568}, 0.5f, std::nullopt},
  };
  const TexturePtr red = Plain(kRed);
  const TexturePtr blue = Plain(kBlue);
  for (const Case& test : cases) {
    DrawList list;
    list.Begin(*camera);
    list.AddQuad({.texture = red.get()}, Mat4(1),
                 MakeQuad({-50, -50, 100, 100}, kWholePicture, kRed));
    list.AddQuad({.texture = blue.get()}, Mat4(1),
                 MakeQuad(test.area, kWholePicture, {1, 1, 1, test.alpha}));
    const std::optional<OpenRows> rows = RowsLeftOpen(list);
    ASSERT_EQ(rows.has_value(), test.open.has_value()) << test.area.y << " " << test.area.height;
    if (rows) {
      EXPECT_EQ(rows->hider, 1);
      EXPECT_NEAR(rows->low, test.open->x, 1e-5);
      EXPECT_NEAR(rows->high, test.open->y, 1e-5);
    }
  }
}

// A shade kept all but clear, as a story's blocker is while it only catches touches, would change
// no pixel by more than two steps: it is left out rather than blended over the whole screen. A
// solid shape, however faint, still hides what lies behind it in space.
TEST_F(Drawing, AShapeTooFaintToShowIsLeftOut) {
  const TexturePtr blue = Plain(kBlue);
  const struct {
    Color color;
    Material material;
    bool solid;
    bool drawn;
  } cases[] = {
      {{0, 0, 0, 0.0072f}, Material::Tint, false, false},
      {{0, 0, 0, 0.02f}, Material::Tint, false, true},
      {{1, 1, 1, 0.008f}, Material::Additive, false, false},
      {{1, 1, 1, 0.02f}, Material::Additive, false, true},
      {{0, 0, 0, 0.0072f}, Material::Tint, true, true},
  };
  for (const auto& test : cases) {
    DrawList list;
    list.Begin(*camera);
    list.AddQuad({.texture = blue.get(), .material = test.material, .solid = test.solid}, Mat4(1),
                 MakeQuad({-320, -568, 640, 1136}, kWholePicture, test.color));
    EXPECT_EQ(list.Batches().size(), test.drawn ? 1U : 0U) << test.color.a;
  }
}

// The area of the triangles, in pixels of the viewport.
float AreaOf(const Camera& camera, std::span<const DrawList::DeviceVertex> vertices) {
  float area = 0;
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
    const auto at = [&](size_t k) { return Vec2(vertices[i + k].position); };
    area += std::abs(glm::determinant(glm::mat2(at(1) - at(0), at(2) - at(0)))) / 2;
  }
  const Vec2 half = camera.ViewportInPixels().Size() / 2.0f;
  return area * half.x * half.y;
}

// The area that the list draws with the texture, in pixels of the viewport.
float AreaOf(const Camera& camera, const DrawList& list, const TexturePtr& texture) {
  float area = 0;
  for (const DrawList::Batch& batch : list.Batches()) {
    area += batch.state.texture == texture.get() ? AreaOf(camera, batch.vertices) : 0;
  }
  return area;
}

// A hollow ring, clear within a third of its width and in its corners.
Bitmap HollowRing() {
  return RoundPixels(32, [](float reach) { return 1 - std::abs(reach - 13) / 3; });
}

// Particles of a round picture, as a system draws them: filled whole, or only within its reach.
class Rounds : public Drawable {
 public:
  Brush brush;
  RoundReach reach;
  float width = 300;
  bool cut = false;

  DrawOrder Order() const override { return {}; }
  void Draw(DrawList& list) override {
    const std::array quads = {MakeQuad({-width / 2, -width / 3, width, width * 2 / 3},
                                       kWholePicture, {0.9f, 0.6f, 0.3f, 0.8f}),
                              MakeQuad({-20, 200, 40, 40}, kWholePicture, Color::White())};
    if (cut) {
      list.AddRounds(brush, node().WorldMatrix(), quads, reach);
    } else {
      list.AddQuads(brush, node().WorldMatrix(), quads);
    }
  }
};

TEST_F(Drawing, ARoundPictureIsFilledOnlyWhereItShows) {
  const Bitmap ring = HollowRing();
  const RoundReach reach = RoundReach::Of(ring);
  EXPECT_NEAR(reach.nearest, 10.0f / 16, 0.04f);
  EXPECT_NEAR(reach.furthest, 1, 0.04f);
  EXPECT_EQ(RoundReach::Of(Bitmap(8, 8)).pixel, Vec2(0)) << "a clear picture";

  const auto ground = AddSquare(Color::White());
  ground->texture = Quarters();
  ground->size = {640, 1136};
  const TexturePtr picture = Texture::FromBitmap("hollow ring", ring);
  const auto shape = Node::Create("Shape")->Add<Rounds>();
  shape->reach = reach;
  const struct {
    Material material;
    float width;
    Vec3 angles;
    bool spared;
  } cases[] = {
      {Material::Additive, 300, {0, 0, 0}, true},
      {Material::Additive, 520, {0, 0, 35}, true},
      {Material::Tint, 400, {0, 0, -70}, true},
      {Material::Additive, 40, {0, 0, 10}, false},
  };
  for (const auto& test : cases) {
    shape->brush = {.texture = picture.get(), .material = test.material};
    shape->width = test.width;
    shape->node().SetLocalAngles(test.angles);
    float areas[2] = {};
    Bitmap drawn[2];
    for (const bool cut : {false, true}) {
      shape->cut = cut;
      drawn[cut] = Capture();
      DrawList list;
      list.Begin(*camera);
      shape->Draw(list);
      areas[cut] = AreaOf(*camera, list, picture);
    }
    EXPECT_LE(LargestDifference(drawn[0], drawn[1]), 1) << test.width;
    if (test.spared) {
      EXPECT_LT(areas[1], areas[0] * 0.7f) << test.width;
    } else {
      EXPECT_FLOAT_EQ(areas[1], areas[0]) << test.width;
    }
  }
  // Cut within what shows, it would show.
  shape->width = 300;
  shape->cut = false;
  const Bitmap whole = Capture();
  shape->cut = true;
  shape->reach.nearest += 0.1f;
  EXPECT_GT(LargestDifference(whole, Capture()), 10);
}

// Soft lights that overlap are drawn at half the resolution and laid over what lies behind them,
// filtered: they show all but as they would drawn whole, and a frame mended where something moves
// beneath them is the same picture as one drawn afresh. A lone one would cost more so.
TEST_F(Drawing, OverlappingSoftLightsShowAsTheyWouldDrawnWholeAndAreMendedExactly) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto ground = AddSquare(Color::White());
  ground->texture = Quarters();
  ground->size = {640, 1136};
  const auto mover = AddSquare(kGreen, {-60, 20, 0});
  mover->size = {30, 30};
  const TexturePtr glow = Texture::FromBitmap(
      "glow", RoundPixels(64, [](float reach) { return 0.3f - (reach / 110); }));
  std::vector<Ref<Patch>> lights;
  for (const Vec3 at : {Vec3(0, 0, 0), Vec3(30, -20, 0), Vec3(-20, 40, 0)}) {
    const auto light = Node::Create("Light")->Add<Patch>();
    light->node().SetLocalPosition(at);
    light->order.sortingLayer = SortingLayer("Front");
    light->color = {0.9f, 0.5f, 0.2f, 1};
    light->brush = {.texture = glow.get(), .material = Material::Additive};
    lights.push_back(light);
  }
  const auto soften = [&](size_t count) {
    for (size_t i = 0; i < lights.size(); ++i) {
      lights[i]->brush.soft = true;
      lights[i]->SetEnabled(i < count);
    }
  };
  const auto whole = [&](size_t count) {
    soften(count);
    for (const Ref<Patch>& light : lights) {
      light->brush.soft = false;
    }
    return Capture();
  };
  soften(1);
  EXPECT_TRUE(SamePixels(Capture(), whole(1))) << "a lone light is drawn whole";

  const Bitmap sharp = whole(3);
  soften(3);
  const Bitmap soft = Capture();
  EXPECT_GT(LargestDifference(sharp, soft), 0) << "drawn at half the resolution";
  EXPECT_LE(LargestDifference(sharp, soft), 6);

  compositor.DrawFrame();
  mover->node().SetLocalPosition({-40, 30, 0});
  compositor.DrawFrame();
  EXPECT_GT(compositor.LastFrame().mended, 0U);
  EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh()));
}

TEST_F(Drawing, WhatAnOpaqueShapeHidesIsLeftOut) {
  struct Case {
    Vec2 place;  // Of a square of 100 over another at the middle.
    float alpha;
    float left;  // Of the one below.
  };
  const Case cases[] = {
      {{30, 0}, 1, 3000},    {{30, 30}, 1, 5100}, {{0, 0}, 1, 0},
      {{30, 0}, 0.5f, 1e4f}, {{120, 0}, 1, 1e4f}, {{-10, 95}, 1, 9550},
  };
  const TexturePtr red = Plain(kRed);
  const TexturePtr green = Plain(kGreen);
  for (const Case& test : cases) {
    DrawList list;
    list.Begin(*camera);
    list.AddQuad({.texture = red.get()}, Mat4(1),
                 MakeQuad({-50, -50, 100, 100}, kWholePicture, Color::White()));
    list.AddQuad({.texture = green.get()}, Mat4(1),
                 MakeQuad({test.place.x - 50, test.place.y - 50, 100, 100}, kWholePicture,
                          {1, 1, 1, test.alpha}));
    list.DropHidden();
    EXPECT_NEAR(AreaOf(*camera, list, red), test.left, 1)
        << test.place.x << " " << test.place.y << " " << test.alpha;
    EXPECT_NEAR(AreaOf(*camera, list, green), 1e4f, 1);
    // A call that would draw nothing is not made.
    EXPECT_EQ(list.Batches().size(), test.left > 0 ? 2U : 1U);
  }

  // What is left still shows, mirrored pictures included.
  const auto below = AddSquare(Color::White(), {0, 0, 0});
  below->texture = Quarters();
  below->node().SetLocalScale({-1, 1, 1});
  const auto above = AddSquare(Color::White(), {30, 30, 0});
  above->texture = Plain(kBlue);
  EXPECT_THAT(PixelAt({-45, -45}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({-45, 45}), HasColor("#FFFFFF"));
  EXPECT_THAT(PixelAt({45, -45}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#0000FF"));
  above->color.a = 0.5f;
  EXPECT_THAT(PixelAt({10, -10}), HasColor("#800080"));
}

TEST_F(Drawing, AShadeAcrossTheScreenIsCutOnlyByLargeOpaqueShapesOverIt) {
  const TexturePtr white = Plain(Color::White());
  const TexturePtr green = Plain(kGreen);
  struct Case {
    float alpha;  // Of what lies across the screen, 800 by 1400.
    Texture* texture;
    float size;  // Of an opaque square over it.
    float left;  // Of what lies across.
  };
  constexpr float kAcross = 800 * 1400;
  // A plain shade in a call of its own stays whole, for a shaking picture to take it on.
  const Case cases[] = {{0.7f, white.get(), 400, kAcross - 400 * 400},
                        {0.7f, white.get(), 200, kAcross},
                        {1, white.get(), 400, kAcross},
                        {0.7f, Texture::White().get(), 400, kAcross},
                        {0.7f, white.get(), 2000, 0}};
  for (const Case& test : cases) {
    DrawList list;
    list.Begin(*camera);
    list.AddQuad({.texture = test.texture}, Mat4(1),
                 MakeQuad({-400, -700, 800, 1400}, kWholePicture, {0, 0, 0, test.alpha}));
    list.AddQuad({.texture = green.get()}, Mat4(1),
                 MakeQuad({-test.size / 2, -test.size / 2, test.size, test.size}, kWholePicture,
                          Color::White()));
    list.DropHidden();
    float left = 0;
    for (const DrawList::Batch& batch : list.Batches()) {
      left += batch.state.texture == test.texture ? AreaOf(*camera, batch.vertices) : 0;
    }
    EXPECT_NEAR(left, test.left, 1) << test.alpha << " " << test.size;
  }
}

// A card moving over a shade would otherwise cut what lies beneath the shade anew on every frame,
// and every frame would draw that again from beneath the shade up.
TEST_F(Drawing, WhatLiesBeneathAShadeIsNotCutBySmallShapesOverIt) {
  const TexturePtr red = Plain(kRed);
  const TexturePtr green = Plain(kGreen);
  struct Case {
    Rect shade;  // Translucent; none when empty.
    float size;  // Of an opaque square over it, and over a square of 100 beneath it.
    float left;  // Of the square beneath.
  };
  const Case cases[] = {
      {{-400, -700, 800, 1400}, 100, 1e4f},  // Small, over the shade.
      {{-400, -700, 800, 1400}, 80, 1e4f},   // Partly over.
      {{-400, -700, 800, 1400}, 700, 0},     // A window's middle, over an eighth of the screen.
      {{-400, 200, 800, 500}, 100, 0},       // The shade lies elsewhere.
      {{}, 80, 1e4f - 80 * 80},              // No shade between.
  };
  for (const Case& test : cases) {
    DrawList list;
    list.Begin(*camera);
    list.AddQuad({.texture = red.get()}, Mat4(1),
                 MakeQuad({-50, -50, 100, 100}, kWholePicture, Color::White()));
    if (test.shade.width > 0) {
      list.AddQuad({}, Mat4(1), MakeQuad(test.shade, kWholePicture, {0, 0, 0, 0.7f}));
    }
    list.AddQuad({.texture = green.get()}, Mat4(1),
                 MakeQuad({-test.size / 2, -test.size / 2, test.size, test.size}, kWholePicture,
                          Color::White()));
    list.DropHidden();
    EXPECT_NEAR(AreaOf(*camera, list, red), test.left, 1) << test.shade.y << " " << test.size;
  }
}

TEST_F(Drawing, WhatACameraInFrontHidesWhollyIsLeftOut) {
  const TexturePtr red = Plain(kRed);
  const TexturePtr blue = Plain(kBlue);
  DrawList front;
  front.Begin(*camera);
  // A window of two rectangles, as a framed panel is one shape: its larger part hides.
  const std::array<Quad, 2> window = {
      MakeQuad({-150, -150, 300, 300}, kWholePicture, Color::White()),
      MakeQuad({-150, 150, 300, 20}, kWholePicture, Color::White())};
  front.AddQuads({.texture = blue.get()}, Mat4(1), window);
  std::vector<Vec4> hidden;
  front.HiddenAreas(hidden);
  ASSERT_EQ(hidden.size(), 1);

  struct Case {
    Vec2 place;  // Of a square of 100 behind the window.
    float left;
  };
  const Case cases[] = {
      {{0, 0}, 0}, {{-90, 90}, 0}, {{150, 0}, 1e4f}, {{250, 0}, 1e4f}, {{0, 120}, 1e4f}};
  for (const Case& test : cases) {
    DrawList behind;
    behind.Begin(*camera);
    behind.AddQuad(
        {.texture = red.get()}, Mat4(1),
        MakeQuad({test.place.x - 50, test.place.y - 50, 100, 100}, kWholePicture, Color::White()));
    behind.DropHidden(hidden);
    EXPECT_NEAR(AreaOf(*camera, behind, red), test.left, 1) << test.place.x << " " << test.place.y;
    EXPECT_EQ(behind.Batches().size(), test.left > 0 ? 1U : 0U);
  }

  // On the screen, what shows beside the window still shows; and a camera between that blurs what
  // is behind it spreads what lies under the window beyond it, so that is drawn too.
  constexpr int kBetweenLayer = 3;
  camera->layers = LayerMask::Only(kDefaultLayer);
  const auto between = AddCamera(1);
  between->layers = LayerMask::Only(kBetweenLayer);
  const auto ahead = AddCamera(2);
  ahead->layers = LayerMask::Only(kUiLayer);
  AddSquare(kRed, {180, 0, 0});
  const auto under = AddSquare(Color::White());
  under->texture = Plain(kGreen);
  under->size = {280, 280};
  const auto panel = AddSquare(Color::White());
  panel->node().SetLayer(kUiLayer);
  panel->texture = blue;
  panel->size = {300, 300};
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({160, 0}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({160, 100}), HasColor("#000000"));

  AddSquare(kBlue, {-300, -540, 0})->node().SetLayer(kBetweenLayer);
  between->node().Add<ScreenBlur>();
  const Pixel beside = PixelAt({152, 100});
  EXPECT_GT(beside.g, 10) << int(beside.r) << " " << int(beside.g) << " " << int(beside.b);
  panel->SetEnabled(false);
  const Pixel after = PixelAt({152, 100});
  EXPECT_EQ(after, beside) << int(after.r) << " " << int(after.g) << " " << int(after.b);
}

TEST_F(Drawing, ShapesShareACallUnlessThatWouldChangeThePicture) {
  const TexturePtr layers[] = {Plain(kRed), Plain(kGreen), Plain(kBlue)};
  // Each square shows above the one below it, which it would otherwise hide whole.
  for (const float x : {-220.0f, -110.0f, 0.0f, 110.0f, 220.0f}) {
    float y = 0;
    for (const TexturePtr& texture : layers) {
      AddSquare(Color::White(), {x, y, 0})->texture = texture;
      y += 10;
    }
  }
  AddSquare(Color::White(), {5000, 0, 0})->texture = Quarters();
  EXPECT_EQ(Compositor::Get().DrawFrame(), 3);

  // A fourth call. The frame mends the whole picture kept by the last one where the new square
  // lies: the three calls of the squares under it, and its own.
  AddSquare(Color::White())->texture = layers[0];
  EXPECT_EQ(Compositor::Get().DrawFrame(), 4);
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({220, 0}), HasColor("#0000FF"));
}

TEST_F(Drawing, APhotographCanBeCopiedIntoAnAtlasAndShownFromThere) {
  const auto model = AddSquare(Color::White());
  model->texture = Quarters();
  camera->halfHeight = 100;
  camera->clear = true;
  camera->target = Texture::Blank("target", 40, 40);
  camera->SetEnabled(false);
  camera->Render();
  const TexturePtr atlas = Texture::Blank("atlas", 80, 80);
  atlas->CopyFrom(*camera->target, 40, 0);
  atlas->Write(Bitmap(2, 2, Pixel::From(kBlue)), 0, 78);
  EXPECT_THROW(atlas->CopyFrom(*camera->target, 41, 0), Error);

  const Bitmap pixels = atlas->Read();
  EXPECT_THAT(pixels.At(55, 15), HasColor("#FF0000"));
  EXPECT_THAT(pixels.At(42, 2), HasColor("#00000000"));
  EXPECT_THAT(pixels.At(1, 79), HasColor("#0000FF"));

  AddCamera();
  model->texture = atlas;
  model->uvs = {{0.5f, 0}, {1, 0.5f}, {1, 0}, {0.5f, 0.5f}};
  EXPECT_THAT(PixelAt({12, -12}), HasColor("#00FF00"));
}

// Three pixels wide, so that its rows of single bytes are not padded to four.
TEST_F(Drawing, TypeKeptAsCoverageReadsAndDrawsAsItWasWritten) {
  Bitmap ink(3, 2, {0, 0, 0, 0});
  ink.At(0, 0) = {255, 255, 255, 255};
  ink.At(1, 0) = {128, 128, 128, 128};
  ink.At(2, 1) = {255, 255, 255, 255};
  const TexturePtr page = Texture::Blank("type", 3, 2, PixelFormat::Coverage);
  page->Write(ink, 0, 0);
  page->SetFilter(TextureFilter::Point);
  AddSquare(Color::White())->texture = page;
  EXPECT_THAT(PixelAt({-37, -25}), HasColor("#FFFFFF"));
  EXPECT_THAT(PixelAt({0, -25}), HasColor("#808080"));
  EXPECT_THAT(PixelAt({37, 25}), HasColor("#FFFFFF"));
  EXPECT_THAT(PixelAt({0, 25}), HasColor("#000000"));

  const Bitmap pixels = page->Read();
  const Pixel half = pixels.At(1, 0);
  EXPECT_EQ(std::tuple(half.r, half.g, half.b, half.a), std::tuple(128, 128, 128, 128));
  EXPECT_THAT(pixels.At(2, 1), HasColor("#FFFFFF"));
  EXPECT_THAT(pixels.At(1, 1), HasColor("#00000000"));
}

TEST_F(Drawing, EffectsChangeWhatLiesBehindAndSpareLaterCameras) {
  camera->layers = LayerMask::Only(kDefaultLayer);
  AddCamera(1)->layers = LayerMask::Only(kUiLayer);
  AddSquare(Color::White());
  AddSquare(kGreen, {0, 300, 0})->node().SetLayer(kUiLayer);

  const auto blur = camera->node().Add<ScreenBlur>();
  EXPECT_NEAR(PixelAt({50, 0}).r, 128, 30);
  EXPECT_THAT(PixelAt({48, 300}), HasColor("#00FF00"));
  blur->SetEnabled(false);

  const auto tone = camera->node().Add<ScreenTone>();
  tone->addColor = {0, -0.25f, -0.5f, 0};
  tone->ratio = 0.5f;
  EXPECT_THAT(PixelAt({48, 0}), HasColor("#FFDFBF"));
  EXPECT_THAT(PixelAt({48, 300}), HasColor("#00FF00"));
}

TEST_F(Drawing, TheWholeCanvasShowsInAnyWindow) {
  Compositor::Get().bars = kBlue;
  AddSquare(kRed)->size = {9000, 9000};
  AddSquare(kGreen)->size = Screen::kCanvas - 20.0f;
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(540, 1170)}) {
    Resize(size.x, size.y);
    EXPECT_THAT(PixelAt({305, 553}), HasColor("#00FF00"));
    EXPECT_THAT(PixelAt({315, 0}), HasColor("#FF0000"));
    EXPECT_THAT(PixelAt({0, 563}), HasColor("#FF0000"));
    const Pixel corner = Capture().At(0, 0);
    if (size.x > size.y) {
      // The side bars carry on the screen's edge, dimmed, over the bars' own colour.
      EXPECT_EQ(corner.b, 0) << "the flat bar colour shows";
      EXPECT_GT(corner.g, 0);
      EXPECT_LT(corner.g, 128);
    } else {
      EXPECT_THAT(corner, HasColor("#FF0000"));
    }
  }
}

TEST_F(Drawing, ALowerRenderScaleSparesSmallWindows) {
  AddSquare(kRed, {200, 400, 0});
  Screen::SetRenderScale(0.8f);
  EXPECT_EQ(Screen::Size(), Vec2(640, 1136));
  Resize(1080, 2340);
  EXPECT_EQ(Screen::Size(), Vec2(864, 1872));
  EXPECT_THAT(PixelAt({245, 445}), HasColor("#FF0000"));
}

// A frame that is drawn again only where it changed must look as one drawn whole.
TEST_F(Drawing, AFrameIsDrawnAgainOnlyWhereItChanged) {
  Compositor& compositor = Compositor::Get();
  const auto same = [&] {
    const Bitmap inParts = compositor.Shown();
    const Bitmap whole = compositor.Capture();
    return std::equal(inParts.Data(), inParts.Data() + inParts.Width() * inParts.Height(),
                      whole.Data(), [](Pixel a, Pixel b) { return a == b; });
  };
  const auto still = AddSquare(kRed, {-200, 300, 0});
  const auto moving = AddSquare(kGreen, {200, -300, 0});
  const auto fading = AddSquare(kBlue, {0, 0, 0});
  fading->texture = Plain(Color::White());
  EXPECT_TRUE(compositor.DrawFrameIfChanged());
  EXPECT_FALSE(compositor.DrawFrameIfChanged()) << "nothing changed";

  const std::vector<std::function<void()>> changes = {
      [&] { moving->node().SetLocalPosition({150, -250, 0}); },
      [&] { fading->color.a = 0.5f; },
      [&] { moving->node().SetActive(false); },
      [&] { AddSquare(kGreen, {-40, 20, 0}); },
      [&] { still->node().SetLocalZ(-5); },
      [&] { fading->texture->Write(Bitmap(2, 2, Pixel::From(kRed)), 1, 1); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    ASSERT_FALSE(compositor.DrawFrameIfChanged());
    changes[i]();
    EXPECT_TRUE(compositor.DrawFrameIfChanged()) << "change " << i;
    EXPECT_TRUE(same()) << "change " << i;
    compositor.DrawFrameIfChanged();
  }
}

// Shapes that join a call, as particles do, change the picture only where each of them lies.
TEST_F(Drawing, TheDamageOfShapesThatComeAndGoIsWhereEachOfThemIs) {
  const auto square = [](DrawList& list, Vec2 at) {
    list.AddQuad({}, Mat4(1), MakeQuad({at.x - 10, at.y - 10, 20, 20}, kWholePicture, kRed));
  };
  DrawList before;
  before.Begin(*camera);
  square(before, {-200, -400});
  DrawList now;
  now.Begin(*camera);
  square(now, {-200, -400});
  square(now, {200, 400});
  square(now, {-200, 400});
  ASSERT_EQ(now.Batches().size(), 1U);
  Damage damage;
  damage.Compare(before, now, camera->ViewportInPixels());
  const std::vector<Rect> areas = damage.Areas(6);
  ASSERT_EQ(areas.size(), 2U);
  for (const Rect& area : areas) {
    EXPECT_LE(area.width * area.height, 24 * 24) << area.x << " " << area.y;
    EXPECT_GT(area.y, 568 + 300) << "the square that stayed is not drawn again";
  }

  // Up to a place in the first list, only what is drawn before it counts, and the place returned
  // is as early in the second as it can be, so that a square that moved away from just before it
  // is drawn again where it lay, and then where it lies, after the place.
  DrawList later;
  later.Begin(*camera);
  square(later, {-200, -400});
  square(later, {100, 100});
  square(later, {-200, 400});
  square(later, {200, -200});
  Damage early;
  const DrawList::Place place = early.Compare(now, later, camera->ViewportInPixels(), {0, 2});
  EXPECT_EQ(place.batch, 0U);
  EXPECT_EQ(place.shape, 1U);
  const std::vector<Rect> moved = early.Areas(6);
  ASSERT_EQ(moved.size(), 1U);
  EXPECT_EQ(moved[0].Center(), Vec2(320 + 200, 568 + 400));
}

// A burst's sparks that all move, some of them coming or going, are far more changes than are told
// apart one by one; they still leave the still shape drawn among them out of what changed, and the
// frame mended so is the same picture.
TEST_F(Drawing, ManySparksThatMoveLeaveAStillShapeAmongThemUnchanged) {
  const auto sparks = [](DrawList& list, float shift, int from, int count) {
    for (int i = from; i < from + count; ++i) {
      const Vec2 at = {-300 + (i % 20 * 30) + shift, 300 + (i / 20 * 20)};
      list.AddQuad({}, Mat4(1), MakeQuad({at.x, at.y, 6, 6}, kWholePicture, kRed));
    }
  };
  const auto frame = [&](DrawList& list, float shift, int first) {
    list.Begin(*camera);
    sparks(list, shift, 0, first);
    list.AddQuad({}, Mat4(1), MakeQuad({-200, -500, 400, 400}, kWholePicture, kGreen));
    sparks(list, shift, 100, 100);
  };
  DrawList before;
  frame(before, 0, 100);
  DrawList now;
  frame(now, 2, 90);
  ASSERT_EQ(now.Batches().size(), 1U);
  const Rect viewport = camera->ViewportInPixels();
  Damage damage(viewport.Size(), viewport.width * viewport.height / 2);
  damage.Compare(before, now, viewport);
  ASSERT_FALSE(damage.TooMuch());
  for (const Rect& area : damage.Areas(6)) {
    EXPECT_GT(area.y, 568 + 250) << "the still square is not drawn again";
  }

  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  std::vector<Ref<MeshRenderer>> moving;
  for (int i = 0; i < 200; ++i) {
    if (i == 100) {
      AddSquare(kGreen, {0, -300, 0});
    }
    moving.push_back(AddSquare(kRed, {-300 + (i % 20 * 30), 300 + (i / 20 * 20), 0}));
    moving.back()->size = {6, 6};
  }
  compositor.DrawFrame();
  compositor.DrawFrame();
  for (const Ref<MeshRenderer>& spark : moving) {
    spark->node().SetLocalPosition(spark->node().LocalPosition() + Vec3(2, 1, 0));
  }
  for (size_t i = 0; i < 10; ++i) {
    moving[i]->node().SetActive(false);
  }
  compositor.DrawFrame();
  EXPECT_GT(compositor.LastFrame().mended, 0U);
  EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh()));
}

// Damage told to give up beyond a limit does so only once the areas that it would find surely
// cover more, and otherwise finds what damage without a limit finds.
TEST_F(Drawing, DamageGivesUpOnlyOnChangesThatSurelyCoverMoreThanItsLimit) {
  const Rect viewport = camera->ViewportInPixels();
  const auto bar = [](Vec2 size, float y) {
    return std::vector<Rect>{{-size.x / 2, y - (size.y / 2), size.x, size.y}};
  };
  // Small squares all over the screen, more than are told apart one by one.
  std::vector<Rect> scattered;
  for (float x = -300; x < 300; x += 60) {
    for (float y = -540; y < 540; y += 60) {
      scattered.push_back({x, y, 8, 8});
    }
  }
  struct Case {
    const char* name;
    std::vector<Rect> first;   // Squares that come in one camera's list...
    std::vector<Rect> second;  // ...and in another's.
    bool coversMore;           // Than half of the screen, once the areas are joined.
    bool givesUp;              // Before they are.
  };
  const Case cases[] = {
      {"all of the screen", bar({640, 1136}, 0), {}, true, true},
      {"more than half", bar({640, 660}, 0), {}, true, true},
      {"a little less than half", bar({640, 560}, 0), {}, false, false},
      {"a small square", bar({20, 20}, 0), {}, false, false},
      {"two that cover more together", bar({640, 400}, -300), bar({640, 400}, 300), true, true},
      {"two that cover less together", bar({640, 200}, -300), bar({640, 200}, 300), false, false},
      // Only the joined areas cover more.
      {"scattered", scattered, {}, true, false},
      {"a few scattered", std::vector(scattered.begin(), scattered.begin() + 20), {}, false, false},
  };
  for (const Case& each : cases) {
    const auto listOf = [&](const std::vector<Rect>& squares) {
      auto list = std::make_unique<DrawList>();
      list->Begin(*camera);
      for (const Rect& square : squares) {
        list->AddQuad({}, Mat4(1), MakeQuad(square, kWholePicture, kRed));
      }
      return list;
    };
    const auto empty = listOf({});
    const auto first = listOf(each.first);
    const auto second = listOf(each.second);
    Damage limited(viewport.Size(), viewport.width * viewport.height / 2);
    Damage unlimited;
    for (Damage* damage : {&limited, &unlimited}) {
      damage->Compare(*empty, *first, viewport);
      damage->Compare(*empty, *second, viewport);
    }
    EXPECT_EQ(limited.TooMuch(), each.givesUp) << each.name;
    EXPECT_FALSE(unlimited.TooMuch());
    const std::vector<Rect> areas = unlimited.Areas(6);
    float covered = 0;
    for (const Rect& area : areas) {
      covered += area.width * area.height;
    }
    EXPECT_EQ(covered > viewport.width * viewport.height / 2, each.coversMore) << each.name;
    if (!each.givesUp) {
      EXPECT_EQ(limited.Areas(6), areas) << each.name;
    }
  }
}

TEST_F(Drawing, AWholeFrameStartsFromWhatItDrawsAsBeforeAndShowsEveryChange) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  // The first frame has nothing to go by, and keeps the whole picture, which the next ones are.
  EXPECT_EQ(compositor.DrawFrame(), 3);
  EXPECT_EQ(compositor.DrawFrame(), 0);
  EXPECT_EQ(compositor.DrawFrame(), 0);

  front->node().SetLocalPosition({200, -300.0001f, 0});
  EXPECT_EQ(compositor.DrawFrame(), 0) << "a tremble far below a pixel";

  struct Change {
    std::function<void()> make;
    // The calls of the frame that shows it first: where it is small, those of the shapes that lie
    // where it changed, in each part of the kept picture that it mends.
    int drawn;
    int drawnAfter;  // Of the frame after it, which starts from the new whole picture.
    Vec2 point;
    const char* shows;
  };
  const Change changes[] = {
      // The backdrop where the square stood, and then the square where it stands.
      {[&] { front->node().SetLocalPosition({150, -250, 0}); }, 2, 0, {150, -250}, "#00FF00"},
      {[&] { back->texture->Write(Bitmap(4, 4, Pixel::From(kGreen)), 0, 0); },
       2,
       0,
       {-200, 300},
       "#00FF00"},
      // Too much changed to mend, so the frame is drawn whole.
      {[&] { backdrop->color = {0.5f, 0.5f, 0.5f, 1}; }, 3, 0, {0, 0}, "#000080"},
      {[&] { back->node().SetActive(false); }, 1, 0, {-200, 300}, "#000080"},
  };
  for (const Change& change : changes) {
    change.make();
    EXPECT_EQ(compositor.DrawFrame(), change.drawn) << change.shows;
    EXPECT_EQ(compositor.DrawFrame(), change.drawnAfter) << change.shows;
    EXPECT_THAT(PixelAt(change.point), HasColor(change.shows));
    EXPECT_EQ(compositor.DrawFrame(), 0) << change.shows;
  }

  // An effect changes everything drawn before it, so nothing of it is kept: each frame draws the
  // two shapes and the tone.
  camera->node().Add<ScreenTone>()->ratio = 1;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(compositor.DrawFrame(), 3);
  }
}

TEST_F(Drawing, AStillPictureThatMovesAgainIsMendedWhereItMoved) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  const auto move = [&](float x) { front->node().SetLocalPosition({x, -300, 0}); };
  EXPECT_EQ(compositor.DrawFrame(), 3);
  EXPECT_EQ(compositor.DrawFrame(), 0);
  // Where it stood and where it stands make one part, in which the backdrop and the square are
  // drawn again.
  move(150);
  EXPECT_EQ(compositor.DrawFrame(), 2);
  move(100);
  EXPECT_EQ(compositor.DrawFrame(), 2);
  EXPECT_EQ(compositor.DrawFrame(), 0) << "still again, so the whole picture was kept";
  move(50);
  EXPECT_EQ(compositor.DrawFrame(), 2);
  EXPECT_THAT(PixelAt({50, -300}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({140, -300}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({-200, 300}), HasColor("#FF0000"));
}

// A large shape in front that changes on every frame, too much to mend, is drawn over the picture
// kept just behind it. Something small behind it that changes meanwhile is mended in that picture,
// which stays there, rather than giving way to the whole one: the frames after it would otherwise
// find nothing to start from and draw everything again.
TEST_F(Drawing, WhatIsMendedBehindAShapeThatChangesOnEveryFrameStaysBehindIt) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  front->size = {640, 600};
  front->node().SetLocalPosition({0, -250, 0});
  const auto tint = [&](float green) { front->color = {1, green, 1, 1}; };
  EXPECT_EQ(compositor.DrawFrame(), 3);
  tint(0.5f);
  EXPECT_EQ(compositor.DrawFrame(), 3);
  tint(1);
  EXPECT_EQ(compositor.DrawFrame(), 1);
  back->node().SetLocalPosition({-190, 300, 0});
  tint(0.5f);
  EXPECT_EQ(compositor.DrawFrame(), 3) << "the backdrop and the square behind, mended; the front";
  tint(1);
  EXPECT_EQ(compositor.DrawFrame(), 1);
  EXPECT_THAT(PixelAt({0, -250}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({-145, 300}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({-245, 300}), HasColor("#0000FF"));
}

// A shade over the whole screen that fades on every frame leaves no frame's whole picture of use
// to the next, so each starts from the picture kept beneath the shade. A small change beneath it is
// mended in that picture where it is kept, and the next frames of the fade start from it still,
// instead of drawing everything again.
TEST_F(Drawing, APictureKeptBeneathAFadingShadeIsMendedWhereItIsKept) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  const auto shade = AddSquare({1, 1, 1, 0.6f});
  shade->texture = Plain(kRed);
  shade->size = {640, 1136};
  float alpha = 0.6f;
  const auto fade = [&] {
    alpha -= 0.1f;
    shade->color = {1, 1, 1, alpha};
  };
  EXPECT_EQ(compositor.DrawFrame(), 4);
  fade();
  EXPECT_EQ(compositor.DrawFrame(), 4) << "nothing was kept beneath the shade yet";
  fade();
  EXPECT_EQ(compositor.DrawFrame(), 1);
  back->texture->Write(Bitmap(4, 4, Pixel::From(kGreen)), 0, 0);
  fade();
  EXPECT_EQ(compositor.DrawFrame(), 3) << "the backdrop and the square where it changed, the shade";
  EXPECT_EQ(compositor.LastFrame().mended, 1U);
  fade();
  EXPECT_EQ(compositor.DrawFrame(), 1) << "the shade over the mended picture";
  EXPECT_THAT(PixelAt({-200, 300}), HasColor("#33CC00"));
  EXPECT_THAT(PixelAt({0, 0}), HasColor("#3300CC"));
  EXPECT_THAT(PixelAt({200, -300}), HasColor("#33CC00"));
}

// A shape put into the middle of the list, or taken out of it, moves every later shape to another
// place in it, in another call. The kept whole picture is still mended, only where that shape lies,
// and shows just what drawing everything again would.
TEST_F(Drawing, AShapePutInOrTakenOutOfTheMiddleIsMendedWhereItLies) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto backdrop = AddSquare(Color::White());
  backdrop->texture = Plain(kBlue);
  backdrop->size = {640, 1136};
  // A chain of see-through squares, each over the one before it, in calls of two pictures taken in
  // turn, so that the order of every pair that overlaps shows.
  const std::array<TexturePtr, 2> pictures = {Plain(kRed), Plain({1, 1, 0, 1})};
  std::vector<Ref<MeshRenderer>> chain;
  for (int i = 0; i < 8; ++i) {
    const auto square = AddSquare({1, 1, 1, 0.6f}, {-280.0f + 80 * i, 60.0f * (i % 3), 0});
    square->texture = pictures[static_cast<size_t>(i) % 2];
    square->sortingOrder = 2 * i;
    chain.push_back(square);
  }
  compositor.DrawFrame();
  EXPECT_EQ(compositor.DrawFrame(), 0);

  Ref<MeshRenderer> inserted;
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"put in between the fourth and the fifth, over both",
       [&] {
         inserted = AddSquare({0, 1, 0, 0.6f}, {-20, 40, 0});
         inserted->texture = Plain(Color::White());
         inserted->sortingOrder = 7;
       }},
      {"the third taken out", [&] { chain[2]->node().SetActive(false); }},
      {"the one put in taken out again", [&] { inserted->node().SetActive(false); }},
      {"the third put back", [&] { chain[2]->node().SetActive(true); }},
  };
  for (const Change& change : changes) {
    change.make();
    compositor.DrawFrame();
    EXPECT_EQ(compositor.LastFrame().mended, 1U) << change.what;
    EXPECT_LT(compositor.LastFrame().sameCuts, 8U) << change.what << ": in the middle";
    EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh())) << change.what;
    EXPECT_EQ(compositor.DrawFrame(), 0) << change.what;
    EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh())) << change.what;
  }
}

// A frame that starts from the whole picture on the screen, mends it and keeps its own in its place
// copies only the parts it mends, and a frame that draws nothing over it copies nothing. The
// picture so kept is copied off the screen before any frame draws over it otherwise. The window,
// which draws only a frame that changed, draws it so too.
TEST_F(Drawing, AMendedWholePictureIsKeptOnTheScreenUntilAnotherFrameNeedsIt) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  const auto mover = AddSquare(Color::White(), {100, 0, 0});
  mover->texture = Plain({1, 1, 0, 1});
  const double screen = 640.0 * 1136;
  compositor.DrawFrame();
  for (int step = 1; step <= 4; ++step) {
    const bool window = step % 2 == 0;
    if (window) {
      compositor.DrawFrameIfChanged();  // After the pictures that a fresh compositor made.
    }
    mover->node().SetLocalPosition({100.0f + 10 * step, 0, 0});
    if (window) {
      EXPECT_TRUE(compositor.DrawFrameIfChanged()) << "step " << step;
    } else {
      compositor.DrawFrame();
    }
    EXPECT_EQ(compositor.LastFrame().mended, 1U) << "step " << step;
    EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh())) << "step " << step;
    if (step > 1) {
      EXPECT_LT(compositor.LastFrame().copiedPixels, screen / 4) << "step " << step;
    }
    EXPECT_EQ(compositor.DrawFrame(), 0) << "step " << step;
    EXPECT_EQ(compositor.LastFrame().copiedPixels, 0) << "step " << step;
  }
  // A change behind everything, and back: the frames start from other pictures, and then mend
  // again.
  backdrop->color = {1, 1, 1, 0.5f};
  compositor.DrawFrame();
  EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh()));
  backdrop->color = Color::White();
  compositor.DrawFrame();
  EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh()));
  for (const float x : {160.0f, 170.0f}) {
    mover->node().SetLocalPosition({x, 0, 0});
    compositor.DrawFrame();
    EXPECT_TRUE(SamePixels(compositor.Shown(), DrawnAfresh())) << x;
  }
  EXPECT_EQ(compositor.LastFrame().mended, 1U);
  EXPECT_LT(compositor.LastFrame().copiedPixels, screen / 4);
}

// A part is mended from the picture kept before what changed there, when one was kept.
TEST_F(Drawing, AMendedPartStartsFromThePictureKeptBeforeIt) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  const auto mover = AddSquare(Color::White(), {100, 0, 0});
  mover->texture = Plain({1, 1, 0, 1});
  EXPECT_EQ(compositor.DrawFrame(), 4);
  EXPECT_EQ(compositor.DrawFrame(), 0);
  // Too large to mend, so drawn whole: the frame keeps the picture before the green square, and its
  // whole one.
  front->node().SetLocalPosition({0, -150, 0});
  front->size = {560, 800};
  EXPECT_EQ(compositor.DrawFrame(), 4);
  // The mover's part is drawn again from the picture before the green square: the green square
  // and the mover, not the backdrop.
  mover->node().SetLocalPosition({110, 0, 0});
  EXPECT_EQ(compositor.DrawFrame(), 2);
  EXPECT_THAT(PixelAt({150, 0}), HasColor("#FFFF00"));
  EXPECT_THAT(PixelAt({55, 0}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({-200, 300}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({-300, 500}), HasColor("#0000FF"));
  EXPECT_EQ(compositor.DrawFrame(), 0);
}

// The ambient loops move ten times a second and stand still between: the frame that shows them
// keeps the whole picture for the frames after it, and still starts from the picture kept before
// them.
TEST_F(Drawing, AnAmbientFrameKeepsItsWholePictureForTheStillFramesAfterIt) {
  Compositor& compositor = Compositor::Get();
  bool& ambient = World::Current().clocks.ambientFrame;
  const auto [backdrop, back, front] = ThreeSquares();
  ambient = false;
  EXPECT_EQ(compositor.DrawFrame(), 3);
  EXPECT_EQ(compositor.DrawFrame(), 0);

  struct Pulse {
    float alpha;  // Of the square behind, which pulses like a glow.
    int drawn;    // The calls of the ambient frame.
    int after;    // Of the still frame after it.
    const char* shows;
  };
  // Each pulse mends the whole picture where the glow is, drawing the backdrop and the glow there,
  // and the frames after it start from its own.
  const Pulse pulses[] = {
      {0.5f, 2, 0, "#800080"},
      {1, 2, 0, "#FF0000"},
      {0.5f, 2, 0, "#800080"},
      {1, 2, 0, "#FF0000"},
  };
  for (const Pulse& pulse : pulses) {
    ambient = true;
    back->color.a = pulse.alpha;
    EXPECT_EQ(compositor.DrawFrame(), pulse.drawn) << pulse.shows;
    ambient = false;
    EXPECT_EQ(compositor.DrawFrame(), pulse.after) << pulse.shows;
    EXPECT_EQ(compositor.DrawFrame(), 0) << pulse.shows;
    EXPECT_THAT(PixelAt({-200, 300}), HasColor(pulse.shows));
    EXPECT_THAT(PixelAt({200, -300}), HasColor("#00FF00"));
  }

  // What moves in the frame after an ambient one mends that frame's picture where it stood, and is
  // then drawn where it stands.
  ambient = true;
  back->color.a = 0.5f;
  compositor.DrawFrame();
  ambient = false;
  front->node().SetLocalPosition({150, -250, 0});
  EXPECT_EQ(compositor.DrawFrame(), 2);
  EXPECT_THAT(PixelAt({150, -250}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({240, -340}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({-200, 300}), HasColor("#800080"));
}

// A new glyph goes beside the others on their page: the type drawn so far shows as it did, so the
// frame need not draw it again, while a write over what is shown is drawn.
TEST_F(Drawing, AWriteWhereNothingWasDrawnFromChangesNothingThatShows) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  for (const bool unseen : {true, false}) {
    SCOPED_TRACE(unseen ? "unseen" : "seen");
    // Red on the left half, which alone is shown, and nothing yet on the right.
    const TexturePtr page = Texture::Blank("page", 8, 4);
    page->SetFilter(TextureFilter::Point);
    page->Write(Bitmap(4, 4, Pixel::From(kRed)), 0, 0);
    const auto shown = AddSquare(Color::White());
    shown->texture = page;
    shown->uvs = {{0, 0}, {0.5f, 1}, {0.5f, 0}, {0, 1}};
    compositor.DrawFrame();
    EXPECT_EQ(compositor.DrawFrame(), 0);
    const Bitmap green(4, 4, Pixel::From(kGreen));
    unseen ? page->WriteUnseen(green, 4, 0) : page->Write(green, 4, 0);
    EXPECT_EQ(compositor.DrawFrame(), unseen ? 0 : 1);
    EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
    // What comes to show the new pixels is drawn with them.
    const auto added = AddSquare(Color::White(), {200, 0, 0});
    added->texture = page;
    added->uvs = {{0.5f, 0}, {1, 1}, {1, 0}, {0.5f, 1}};
    EXPECT_GE(compositor.DrawFrame(), 1);
    EXPECT_THAT(PixelAt({200, 0}), HasColor("#00FF00"));
    EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000"));
    shown->node().Destroy();
    added->node().Destroy();
    Step();
  }
}

// A change of scene destroys the cameras that the kept pictures were drawn by. A first frame of the
// new scene that draws the same calls as the last one, but for a small part, could be mended from
// those pictures were it not for its new camera: it is drawn whole, and shows only the new scene.
TEST_F(Drawing, AFrameAfterAChangeOfSceneIsDrawnWholeByItsOwnCameras) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  {
    const auto [backdrop, back, front] = ThreeSquares();
    EXPECT_EQ(compositor.DrawFrame(), 3);
    EXPECT_EQ(compositor.DrawFrame(), 0);
    front->node().SetLocalPosition({150, -250, 0});
    EXPECT_EQ(compositor.DrawFrame(), 2) << "mended where the square stood, then drawn";
  }

  AddAsset("scenes/Next.xml",
           R"(<Scene><Camera halfHeight="568" nearClip="-1000" farClip="2000"/></Scene>)");
  LoadScene("Next");
  Step();
  ASSERT_FALSE(camera) << "the first scene's camera went with it";
  const auto [backdrop, back, front] = ThreeSquares();
  back->texture = Plain({1, 1, 0, 1});
  front->node().SetLocalPosition({160, -260, 0});
  EXPECT_EQ(compositor.DrawFrame(), 3);
  EXPECT_THAT(PixelAt({-200, 300}), HasColor("#FFFF00"));
  EXPECT_THAT(PixelAt({160, -260}), HasColor("#00FF00"));
  EXPECT_THAT(PixelAt({240, -340}), HasColor("#0000FF"));
  EXPECT_EQ(compositor.DrawFrame(), 0);
}

TEST_F(Drawing, AStillShapeThatSharesACallWithAMoverIsKeptWithoutIt) {
  Compositor& compositor = Compositor::Get();
  const auto [backdrop, still, between] = ThreeSquares();
  // In front of the blue square, but clear of it, so it joins the red one's call.
  const auto mover = AddSquare(Color::White(), {200, 300, 0});
  mover->texture = still->texture;
  compositor.DrawFrame();
  compositor.DrawFrame();

  struct Change {
    std::function<void()> make;
    std::vector<std::pair<Vec2, const char*>> shows;
  };
  const Change changes[] = {
      {[&] { mover->node().SetLocalPosition({150, 250, 0}); },
       {{{150, 250}, "#FF0000"}, {{240, 340}, "#0000FF"}, {{-200, 300}, "#FF0000"}}},
      {[&] { mover->node().SetLocalPosition({100, 200, 0}); },
       {{{100, 200}, "#FF0000"}, {{190, 290}, "#0000FF"}, {{200, -300}, "#00FF00"}}},
      {[&] { still->color = {0.5f, 0.5f, 0.5f, 1}; }, {{{-200, 300}, "#800000"}}},
      {[&] { mover->node().SetActive(false); },
       {{{100, 200}, "#0000FF"}, {{-200, 300}, "#800000"}}},
      {[&] { mover->node().SetActive(true); }, {{{100, 200}, "#FF0000"}, {{-200, 300}, "#800000"}}},
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    changes[i].make();
    // The first frame keeps what it drew as before, and the next two start from there.
    for (int frame = 0; frame < 3; ++frame) {
      compositor.DrawFrame();
      for (const auto& [point, color] : changes[i].shows) {
        EXPECT_THAT(PixelAt(point), HasColor(color)) << "change " << i << ", frame " << frame;
      }
    }
  }
}

// How many pixels of two pictures of the same size differ by more than rounding.
int PixelsApart(const Bitmap& a, const Bitmap& b) {
  int apart = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Pixel p = a.At(x, y);
      const Pixel q = b.At(x, y);
      apart += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 2;
    }
  }
  return apart;
}

// A shaking camera draws its picture at rest, from the kept copies, and moves that: the same
// picture as drawing from the shaken pose but for the edges of its shapes, which are blended with
// what lies beside them, with or without perspective (which holds still the plane z = 0 that the
// squares lie in). The frame after the shake shows the rest picture again without drawing it.
TEST_F(Drawing, AShakenCameraMovesItsPictureAtRestAsAWhole) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  backdrop->size = {800, 1300};
  for (const bool perspective : {false, true}) {
    SCOPED_TRACE(perspective ? "with perspective" : "without perspective");
    camera->perspective = perspective;
    camera->fieldOfView = 60;
    camera->nearClip = perspective ? 1 : -1000;
    const Vec3 rest = {0, 0, perspective ? -568 / std::tan(glm::radians(30.0f)) : 0};
    camera->node().SetPosition(rest);
    camera->node().SetRotation({1, 0, 0, 0});
    compositor.DrawFrame();
    compositor.DrawFrame();
    const Bitmap still = compositor.Shown();
    const Camera::Pose shaken = {rest + Vec3(7, -4, 0), glm::angleAxis(0.01f, Vec3(0, 0, 1))};

    camera->shake = shaken;
    EXPECT_EQ(compositor.DrawFrame(), 1) << "moving the picture, and nothing else";
    EXPECT_TRUE(compositor.LastFrame().shaken);
    const Bitmap moved = compositor.Shown();
    const Bitmap drawn = DrawnStandingAt(shaken);

    ASSERT_EQ(moved.Width(), drawn.Width());
    // The squares' edges are 800 pixels long. Beyond the screen's edges the moved picture carries
    // on as its edge pixels, which here show the same plain backdrop as drawing does.
    const int edges = PixelsApart(moved, drawn);
    EXPECT_LT(edges, 1600);
    EXPECT_GT(edges, 0) << "the shake showed";

    camera->node().SetPosition(rest);
    camera->node().SetRotation({1, 0, 0, 0});
    camera->shake = shaken;
    compositor.DrawFrame();
    camera->shake.reset();
    EXPECT_EQ(compositor.DrawFrame(), 0);
    const Bitmap after = compositor.Shown();
    EXPECT_EQ(PixelsApart(after, still), 0);
  }
}

// A shake that turns the picture by less than half a pixel across the screen moves it by whole
// pixels, the nearest to its shift, without filtering: each pixel shows the rest picture's pixel
// that far off, and beyond the screen's edges (here a square over the lower right corner) its edge
// pixels carry on. One that turns it more is still filtered.
TEST_F(Drawing, AShakeThatHardlyTurnsMovesThePictureByWholePixels) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  ThreeSquares();
  AddSquare(Color::White(), {300, -550, 0})->texture = Plain(kRed);
  compositor.DrawFrame();
  const Bitmap still = compositor.Shown();
  const auto shifted = [&](glm::ivec2 by) {
    Bitmap expected(still.Width(), still.Height());
    for (int y = 0; y < still.Height(); ++y) {
      for (int x = 0; x < still.Width(); ++x) {
        expected.At(x, y) = still.At(std::clamp(x + by.x, 0, still.Width() - 1),
                                     std::clamp(y + by.y, 0, still.Height() - 1));
      }
    }
    return expected;
  };
  struct Case {
    Vec3 shift;
    float turn;
    glm::ivec2 by;
  };
  for (const Case& c : {Case{{7, -4, 0}, 0, {7, -4}}, Case{{-6.7f, 3.2f, 0}, 0, {-7, 3}},
                        Case{{7, -4, 0}, 0.0002f, {7, -4}}}) {
    SCOPED_TRACE(testing::Message() << "shaken by " << c.shift.x << ", " << c.shift.y);
    camera->shake = Camera::Pose{c.shift, glm::angleAxis(c.turn, Vec3(0, 0, 1))};
    EXPECT_EQ(compositor.DrawFrame(), 1) << "a copy, and a call for the strips beyond its edges";
    EXPECT_TRUE(compositor.LastFrame().shaken);
    EXPECT_TRUE(SamePixels(compositor.Shown(), shifted(c.by)));
  }
  camera->shake = Camera::Pose{{7, -4, 0}, glm::angleAxis(0.01f, Vec3(0, 0, 1))};
  EXPECT_EQ(compositor.DrawFrame(), 1) << "turned by some 6 pixels, and filtered";
  EXPECT_GT(PixelsApart(compositor.Shown(), shifted({7, -4})), 0);
}

// What shows in front of a shaken camera stands still over its moved picture: it is drawn over it
// whole, on every frame of the shake. One with an effect on its picture keeps the shake from
// moving the picture so.
TEST_F(Drawing, WhatStandsInFrontOfAShakenPictureStaysStill) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  backdrop->size = {800, 1300};
  const Camera::Pose shaken = {{30, -20, 0}, glm::angleAxis(0.01f, Vec3(0, 0, 1))};
  camera->shake = shaken;
  compositor.DrawFrame();
  const Bitmap alone = compositor.Shown();

  const auto label = AddSquare(Color::White(), {-200, 300, 0});
  const Ref<Camera> overlay = AddCamera(1);
  overlay->layers = LayerMask::Only(31);
  label->node().SetLayer(31);
  for (int frame = 0; frame < 2; ++frame) {
    compositor.DrawFrame();
    EXPECT_TRUE(compositor.LastFrame().shaken) << "frame " << frame;
    // The label stands where it is at rest, over the red square that has moved beneath it.
    EXPECT_THAT(PixelAt({-200 - 45, 300}), HasColor("#FFFFFF")) << "frame " << frame;
    EXPECT_THAT(PixelAt({-200 + 45, 300}), HasColor("#FFFFFF")) << "frame " << frame;
    // Elsewhere the picture is moved as without it: the shaken camera sees the label too, and
    // moves its picture with the rest.
    const Bitmap over = compositor.Shown();
    EXPECT_LT(PixelsApart(over, alone), 2 * 100 * 100 + 800) << "frame " << frame;
    EXPECT_GT(PixelsApart(over, alone), 100 * 100 / 2) << "frame " << frame;
  }
  label->node().SetLocalPosition({-150, 300, 0});
  compositor.DrawFrame();
  EXPECT_THAT(PixelAt({-150 + 45, 300}), HasColor("#FFFFFF")) << "moved over the shaken picture";
  EXPECT_THAT(PixelAt({-265, 300}), HasColor("#FF0000")) << "the red square, moved by the shake";

  // Once the shake ends, all is drawn at rest again, the label with it.
  camera->shake.reset();
  compositor.DrawFrame();
  EXPECT_FALSE(compositor.LastFrame().shaken);
  EXPECT_THAT(PixelAt({-265, 300}), HasColor("#0000FF"));
  EXPECT_THAT(PixelAt({-240, 300}), HasColor("#FF0000"));
  EXPECT_THAT(PixelAt({-150 + 45, 300}), HasColor("#FFFFFF"));
  camera->shake = shaken;

  overlay->node().Add<ScreenBlur>();
  compositor.DrawFrame();
  EXPECT_FALSE(compositor.LastFrame().shaken);
}

// A shade over the whole screen in front of a shaken camera darkens every pixel alike, so it is
// laid on as the picture moves: the frame shows what drawing the shade over the moved picture
// would, and what stands in front of the shade is not darkened.
TEST_F(Drawing, AShadeInFrontOfAShakenPictureDarkensItAsItMoves) {
  Compositor& compositor = Compositor::Get();
  World::Current().clocks.ambientFrame = false;
  const auto [backdrop, back, front] = ThreeSquares();
  backdrop->size = {800, 1300};
  const Ref<Camera> overlay = AddCamera(1);
  overlay->layers = LayerMask::Only(31);
  camera->layers.bits &= ~LayerMask::Only(31).bits;
  const auto shade = AddSquare(Color{0.2f, 0.4f, 0.6f, 0.5f});
  shade->size = {800, 1300};
  const auto label = AddSquare(Color::White(), {0, -100, 0});
  label->texture = Plain(kGreen);
  for (const Ref<MeshRenderer>& over : {shade, label}) {
    over->node().SetLayer(31);
  }
  compositor.DrawFrame();
  const Camera::Pose shaken = {{30, -20, 0}, glm::angleAxis(0.01f, Vec3(0, 0, 1))};
  for (const float alpha : {0.5f, 0.25f}) {
    SCOPED_TRACE(alpha);
    shade->color.a = alpha;
    camera->shake = shaken;
    gl::Device& device = gl::Device::Get();
    device.countFill = true;
    device.TakeFill();
    compositor.DrawFrame();
    device.countFill = false;
    EXPECT_TRUE(compositor.LastFrame().shaken);
    EXPECT_LT(device.TakeFill()[gl::Device::kBlended], 100 * 100) << "not blended over it whole";
    const Bitmap moved = compositor.Shown();
    // The red square, moved by the shake, under the shade; the label stands in front of it.
    const Color red = {1 - alpha * 0.8f, alpha * 0.4f, alpha * 0.6f, 1};
    EXPECT_THAT(PixelAt({-265, 300}), HasColor("#" + red.ToHex()));
    EXPECT_THAT(PixelAt({0, -100}), HasColor("#00FF00"));

    const Bitmap drawn = DrawnStandingAt(shaken);
    EXPECT_LT(PixelsApart(moved, drawn), 1600) << "as the shaken pose draws it, but at the edges";
    camera->node().SetPosition({0, 0, 0});
    camera->node().SetRotation({1, 0, 0, 0});
  }
}

}  // namespace
}  // namespace orvalen
