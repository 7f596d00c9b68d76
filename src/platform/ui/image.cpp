/*
 * Draws sprites and textures as quads or triangles, and lets a shade still the ambient loops
 * behind it. Measure completes a widget's size from the sides that were set and the picture's own.
 * Paint then fits the picture into the canvas area, and hands the shapes to the canvas's draw
 * list; an Image also limits them to its filled share and mirrors them first. Positions and
 * texture shares both count from the bottom left.
 */
#include "platform/ui/image.h"

#include <glm/gtc/constants.hpp>

#include "platform/render/camera.h"
#include "platform/render/compositor.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"

namespace orvalen {

REFLECT_ENUM(Fit, MEMBER(Stretch), MEMBER(Inside), MEMBER(Cover));
REFLECT_ENUM(FillMode, MEMBER(LeftToRight), MEMBER(RightToLeft), MEMBER(BottomToTop),
             MEMBER(TopToBottom), MEMBER(Clockwise));
COMPONENT(Image, BASE(Widget), PROPERTY(sprite, SpriteName, RequireSprite), FIELD(fit),
          FIELD(flipX), FIELD(flipY), FIELD(fillAmount), FIELD(fillMode), FIELD(round));
COMPONENT(Picture, BASE(Widget), FIELD(texture), FIELD(uv), FIELD(fit));
COMPONENT(ShadeHold, OPTIONAL(cover));

namespace {

// Renewed every frame, so a shade that is hidden stops holding soon after.
constexpr float kShadeHoldSeconds = 0.1f;
// A shade kept all but clear, to catch touches, darkens nothing and so holds nothing.
constexpr float kFaintShade = 3.0f / 255;

// A rectangle of the widget and the piece of the texture that goes there.
struct Patch {
  Rect area;
  Rect uv;
};

// `share` runs from 0 to 1 across `whole`.
Rect PartOf(const Rect& whole, const Rect& share) {
  return RectBetween(whole.Min() + whole.Size() * share.Min(),
                     whole.Min() + whole.Size() * share.Max());
}

Rect CentredShare(Vec2 size) {
  return RectBetween(0.5f - size / 2.0f, 0.5f + size / 2.0f);
}

// A side that was not given follows the other in proportion, or is the picture's own.
Vec2 CompleteSize(Vec2 given, Vec2 natural) {
  if (given.x < 0 && given.y < 0) {
    return natural;
  }
  if (natural.x <= 0 || natural.y <= 0) {
    return glm::max(given, Vec2(0));
  }
  // A width of 100 alone, for a 50 by 25 picture, gives a height of 100 * 25 / 50 = 50.
  return {given.x < 0 ? given.y * natural.x / natural.y : given.x,
          given.y < 0 ? given.x * natural.y / natural.x : given.y};
}

// Inside narrows the area and keeps the texture piece; Cover does the reverse. For a 100 by 100
// picture in a 200 by 100 area the scale is (2, 1): Inside takes the middle (0.5, 1) of the area,
// Cover the middle (1, 0.5) of the texture.
Patch Fitted(Patch patch, Vec2 natural, Fit fit) {
  const Vec2 scale = patch.area.Size() / natural;
  const float smaller = std::min(scale.x, scale.y);
  if (fit == Fit::Inside && smaller > 0) {
    patch.area = PartOf(patch.area, CentredShare(smaller / scale));
  } else if (fit == Fit::Cover && smaller > 0) {
    patch.uv = PartOf(patch.uv, CentredShare(scale / std::max(scale.x, scale.y)));
  }
  return patch;
}

// At 0.25, RightToLeft gives the share from 0.75 to 1 across the width. Clockwise does not get
// here, since Paint draws its fan first and returns.
Rect FilledShare(FillMode mode, float amount) {
  switch (mode) {
    case FillMode::RightToLeft:
      return {1 - amount, 0, amount, 1};
    case FillMode::BottomToTop:
      return {0, 0, 1, amount};
    case FillMode::TopToBottom:
      return {0, 1 - amount, 1, amount};
    default:
      return {0, 0, amount, 1};
  }
}

bool IsSliced(const Sprite& sprite) {
  const SpriteBorder& border = sprite.border;
  return border.left + border.right + border.bottom + border.top > 0;
}

// Borders that do not fit shrink together, and so do the ends of a sprite that is sliced one way
// only when it is resized the other way: round corners stay round.
std::vector<Quad> Slices(const Sprite& sprite, Vec2 fullSize, const Rect& area, Color color) {
  const Vec2 low = {sprite.border.left, sprite.border.bottom};
  const Vec2 high = {sprite.border.right, sprite.border.top};
  const Vec2 borders = low + high;
  float scale = std::min({1.0f, fullSize.x / borders.x, fullSize.y / borders.y});
  for (int axis = 0; axis < 2; ++axis) {
    // An axis without borders sets the scale from its own resizing: a sprite 40 high with borders
    // only left and right, shown 20 high, gets ends at half their width.
    if (borders[axis] == 0) {
      scale = fullSize[axis] / sprite.size[axis];
    }
  }
  // The scale comes from the full size, so the ends hold as the filled area shrinks, until that
  // area is narrower than both together: borders of 40 in an area of 20 are squeezed to a half.
  // The small floor avoids a division by zero where an axis has no border.
  const Vec2 squeeze = glm::min(Vec2(scale), area.Size() / glm::max(borders, Vec2(0.001f)));
  const Vec2 stops[] = {area.Min(), area.Min() + low * squeeze, area.Max() - high * squeeze,
                        area.Max()};
  const Vec2 shares[] = {Vec2(0), low / sprite.size, 1.0f - high / sprite.size, Vec2(1)};

  std::vector<Quad> quads;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const auto cell = [row, column](const Vec2* lines) {
        return RectBetween({lines[column].x, lines[row].y},
                           {lines[column + 1].x, lines[row + 1].y});
      };
      if (const Rect piece = cell(stops); piece.width > 0 && piece.height > 0) {
        quads.push_back(MakeQuad(piece, cell(shares), color));
      }
    }
  }
  return quads;
}

// Triangles that sweep clockwise from twelve o'clock, an eighth of a turn each.
std::vector<Triangle> Fan(const Patch& patch, float amount, Color color) {
  const auto at = [&](Vec2 share) {
    return Vertex{Vec3(patch.area.Min() + patch.area.Size() * share, 0),
                  patch.uv.Min() + patch.uv.Size() * share, color};
  };
  const auto rim = [&](float turns) {
    const float angle = turns * glm::two_pi<float>();
    const Vec2 direction = {std::sin(angle), std::cos(angle)};
    // Dividing by the larger component carries the direction out to the edge of the square: an
    // eighth of a turn, about (0.71, 0.71), becomes (1, 1), the corner.
    return at(0.5f + 0.5f * direction / std::max(std::abs(direction.x), std::abs(direction.y)));
  };
  constexpr float kStep = 0.125f;
  std::vector<Triangle> triangles;
  // The square's corners lie at odd eighths, so no triangle cuts across one. An amount of 0.3 ends
  // its triangles at 0.125, 0.25 and 0.3.
  for (float from = 0; from < amount; from += kStep) {
    triangles.push_back({at(Vec2(0.5f)), rim(std::min(amount, from + kStep)), rim(from)});
  }
  return triangles;
}

// Mirrors the corners within `area`, and reverses them so that they still face the front.
void Mirror(std::span<Vertex> corners, const Rect& area, int axis) {
  for (Vertex& corner : corners) {
    corner.position[axis] = 2 * area.Center()[axis] - corner.position[axis];
  }
  std::ranges::reverse(corners);
}

}  // namespace

void Image::RequireSprite(std::string_view name) {
  sprite_ = name.empty() ? nullptr : Sprite::Load(name);
}

void Image::Foresee(bool forNextScene) const {
  if (sprite_ && sprite_->texture) {
    Compositor::Get().Foresee(sprite_->texture, forNextScene, PixelsShown());
    // Before its first frame, too.
    if (round) {
      sprite_->Reach();
    }
  }
}

Vec2 Image::Measure() const {
  const Vec2 given = GivenSize();
  if (sprite_ && IsSliced(*sprite_)) {
    // The middle of a sliced sprite stretches, so a missing side takes the sprite's own length
    // instead of a proportion: 40 by 20 with a width of 100 measures 100 by 20, not 100 by 50.
    return {given.x < 0 ? sprite_->size.x : given.x, given.y < 0 ? sprite_->size.y : given.y};
  }
  return CompleteSize(given, sprite_ ? sprite_->size : Vec2(0));
}

void Image::Paint(Canvas& canvas) {
  // An overlay changes the picture only; Measure still goes by sprite_.
  const Sprite* sprite = overlay_ ? overlay_.get() : sprite_.get();
  const float amount = Clamp01(fillAmount);
  if (!sprite || amount == 0 || canvas.area.width <= 0 || canvas.area.height <= 0) {
    return;
  }
  canvas.brush.texture = sprite->texture.get();
  const Color color = Tint() * canvas.shade;
  const Patch patch = Fitted({canvas.area, kWholePicture}, sprite->size, fit);
  // Mirrors about the whole fitted area, not the filled part: with flipX, a quarter filled from
  // the left shows at the right.
  const auto flip = [&](std::span<Vertex> corners) {
    if (flipX) {
      Mirror(corners, patch.area, 0);
    }
    if (flipY) {
      Mirror(corners, patch.area, 1);
    }
  };

  if (fillMode == FillMode::Clockwise) {
    std::vector<Triangle> fan = Fan(patch, amount, color);
    std::ranges::for_each(fan, flip);
    canvas.list.AddTriangles(canvas.brush, canvas.localToWorld, fan);
    return;
  }
  const Rect share = FilledShare(fillMode, amount);
  const Rect area = PartOf(patch.area, share);
  // The quad here carries the whole picture, so a partial fill, a Cover that crops or a sliced
  // sprite takes the quads below instead.
  if (round && amount == 1 && patch.uv == kWholePicture && !IsSliced(*sprite)) {
    Quad quad = MakeQuad(area, kWholePicture, color);
    flip(quad);
    canvas.list.AddRounds(canvas.brush, canvas.localToWorld, {&quad, 1}, sprite->Reach());
    return;
  }
  std::vector<Quad> quads = IsSliced(*sprite)
                                ? Slices(*sprite, patch.area.Size(), area, color)
                                : std::vector{MakeQuad(area, PartOf(patch.uv, share), color)};
  std::ranges::for_each(quads, flip);
  canvas.list.AddQuads(canvas.brush, canvas.localToWorld, quads);
}

void Picture::Foresee(bool forNextScene) const {
  if (texture) {
    Compositor::Get().Foresee(texture, forNextScene, PixelsShown());
  }
}

Vec2 Picture::NaturalSize() const {
  return texture ? texture->Size() * glm::abs(uv.Size()) : Vec2(0);
}

Vec2 Picture::Measure() const {
  return CompleteSize(GivenSize(), NaturalSize());
}

void Picture::Paint(Canvas& canvas) {
  if (!texture) {
    return;
  }
  canvas.brush.texture = texture.get();
  const Patch patch = Fitted({canvas.area, uv}, NaturalSize(), fit);
  canvas.list.AddQuad(canvas.brush, canvas.localToWorld,
                      MakeQuad(patch.area, patch.uv, Tint() * canvas.shade));
}

void ShadeHold::OnFrame() {
  const Ref<Node> held = cover ? cover : node().Parent();
  const Ref<Widget> shade = node().Get<Widget>();
  // A node without a Widget has no alpha to test and holds while a camera sees its layer.
  if (held && Camera::Seeing(node().Layer()) && (!shade || shade->FinalAlpha() >= kFaintShade)) {
    World::Current().HoldAmbientBeneath(held, kShadeHoldSeconds);
  }
}

}  // namespace orvalen
