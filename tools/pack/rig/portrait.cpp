/*
 * Composes the layers of a resting figure into one texture. The frame is chosen first, the recipe
 * is built from it and the layers, and Paint is handed to the store as the way to make the
 * picture. Positions are in units, with the feet at y 0 and y growing downwards, until Paint turns
 * them into pixels.
 */
#include "pack/rig/portrait.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "pack/art/bitmap.h"
#include "pack/pack_context.h"

namespace orvalen {

namespace {

constexpr double kScale = 2;
constexpr double kBelowFeet = 12;

// All heroes share a frame, so that they keep their relative sizes wherever one is fitted in.
constexpr Box kHeroFrame = {-100, kBelowFeet - 200, 200, 200};

Box FrameAround(const std::vector<PortraitLayer>& layers) {
  double reach = 0;
  double top = 0;
  for (const PortraitLayer& layer : layers) {
    const Box& box = layer.picture->box;
    // x = 0 must stay in the middle, so the wider side counts for both: a box from -30 to 20 gives
    // a frame from -30 to 30.
    reach = std::max({reach, -box.x, box.x + box.width});
    top = std::min(top, box.y);
  }
  return {-reach, top, 2 * reach, kBelowFeet - top};
}

void Tint(Bitmap& bitmap, const Color& tint) {
  const auto channel = [](uint32_t pixel, int shift, float factor) {
    return static_cast<uint32_t>(float((pixel >> shift) & 0xFF) * factor) << shift;
  };
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (uint32_t& pixel : bitmap.Row(y)) {
      // Pixels are premultiplied, so factors up to 1 keep each colour within its alpha. Alpha is
      // left as it is here; Paint applies tint.a to the whole piece.
      pixel = (pixel & 0xFF000000) | channel(pixel, 16, tint.r) | channel(pixel, 8, tint.g) |
              channel(pixel, 0, tint.b);
    }
  }
  // cairo has to be told of pixels that were changed without it.
  cairo_surface_mark_dirty(bitmap.Surface());
}

std::string Paint(const std::vector<PortraitLayer>& layers, const Box& frame) {
  Bitmap portrait(static_cast<int>(frame.width * kScale), static_cast<int>(frame.height * kScale));
  for (const auto& [picture, tint, effect] : layers) {
    Bitmap piece = Bitmap::FromPng(picture->png);
    if (std::min({tint.r, tint.g, tint.b}) < 1) {
      Tint(piece, tint);
    }
    const Painter painter = portrait.Paint();
    // The offset is in portrait pixels and so comes before the scale. A piece drawn at 4 pixels
    // per unit is then shrunk by 2 / 4.
    cairo_translate(painter.get(), (picture->box.x - frame.x) * kScale,
                    (picture->box.y - frame.y) * kScale);
    cairo_scale(painter.get(), kScale / picture->drawing.scale, kScale / picture->drawing.scale);
    cairo_set_source_surface(painter.get(), piece.Surface(), 0, 0);
    cairo_set_operator(painter.get(), effect ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(painter.get(), tint.a);
  }
  return portrait.ToPng();
}

}  // namespace

std::array<double, 2> PackPortrait(const std::string& name,
                                   const std::vector<PortraitLayer>& layers, bool isMonster,
                                   PackContext& context) {
  const Box frame = isMonster ? FrameAround(layers) : kHeroFrame;
  // frame.x can be left out, because in both kinds of frame it is minus half the width.
  std::string recipe = fmt::format("portrait {} {} {}", frame.width, frame.height, frame.y);
  for (const auto& [picture, tint, effect] : layers) {
    recipe +=
        fmt::format(" {} {} {} {} {} {}", picture->hash, tint.r, tint.g, tint.b, tint.a, effect);
  }
  context.store.Bake(name + ".png", recipe, [&] { return Paint(layers, frame); });
  return {frame.width, frame.height};
}

}  // namespace orvalen
