/*
 * Turns a laid-out text into textured quads, one pass for the outline or shadow and one for the
 * letters. Each pass walks the placed characters, fetches their pictures from the shared atlas and
 * appends the quads to the last run. The effect pass comes first, so its quads precede all the
 * letters.
 */
#include "platform/ui/text/text_mesh.h"

#include "platform/core/numeric.h"
#include "platform/scene/world.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/glyph_atlas.h"

namespace orvalen {
namespace {

constexpr int kLargestGlyph = 256;
// An outline sits a little low, which lifts the letters off the picture behind them.
constexpr float kOutlineDrop = 0.3f;

WorldLocal<GlyphAtlas> atlas;

enum class Pass { Effect, Letters };

Color ColorOf(const MarkedChar& character, Pass pass, const TextMesh::Recipe& recipe) {
  const Color ink = character.color.value_or(recipe.color);
  const Color effect = recipe.style.effectColor;
  // The effect fades with its letter: an ink alpha of 0.5 and an effect alpha of 0.8 give 0.4.
  return pass == Pass::Letters ? ink : effect.WithAlpha(effect.a * ink.a);
}

void AddPass(TextMesh& mesh, const TextLayout& layout, Pass pass) {
  const TextMesh::Recipe& recipe = mesh.recipe;
  const TextStyle& style = recipe.style;
  const TextFormat& format = layout.format;
  // Glyphs are drawn at a whole pixel size, and `unitsPerPixel` scales them back to the exact font
  // size. Size 24 at density 1.5 gives 36 pixels; size 300 at density 1 is held at 256 and
  // stretched by about 1.17.
  const int pixelSize =
      std::clamp(RoundHalfAwayToInt(format.fontSize * recipe.density), 1, kLargestGlyph);
  const float unitsPerPixel = format.fontSize / static_cast<float>(pixelSize);
  const float capHeight = format.font->CapHeight() * format.fontSize;

  float stroke = 0;
  float drop = 0;
  if (pass == Pass::Effect) {
    const bool outline = style.effect == TextEffect::Outline;
    // The stroke is part of the atlas key, so half-pixel steps keep nearly equal outlines on one
    // entry. A shadow has no stroke and shares its pictures with the letters.
    stroke = outline ? std::round(2 * style.effectSize / unitsPerPixel) / 2 : 0;
    drop = style.effectSize * (outline ? kOutlineDrop : 1);
  }

  // Capitals are centred in their line, so every font sits alike in a button.
  float baseline = recipe.topLeft.y - (format.LineHeight() + capHeight) / 2 - drop;
  for (const TextLayout::Line& line : layout.lines) {
    const float left = recipe.topLeft.x + (recipe.width - line.width) * recipe.alignment;
    for (const TextLayout::Placed& placed : line.characters) {
      // Indexes never fall from one character to the next, so nothing after this one can be within
      // the limit. An ellipsis has the index of the character before it and appears together with
      // it.
      if (placed.index >= recipe.characterLimit) {
        return;
      }
      const GlyphAtlas::Entry glyph =
          atlas->Get(*format.font, placed.character.code, pixelSize, stroke);
      if (!glyph.page) {
        continue;
      }
      const Vec2 corner = Vec2(left + placed.x, baseline) + glyph.area.Min() * unitsPerPixel;
      const Vec2 size = glyph.area.Size() * unitsPerPixel;
      Quad quad = MakeQuad({corner.x, corner.y, size.x, size.y}, glyph.uv,
                           ColorOf(placed.character, pass, recipe) * recipe.shade);
      if (pass == Pass::Letters && style.gradient && !placed.character.color) {
        for (Vertex& vertex : quad) {
          const float height = (vertex.position.y - baseline) / capHeight;
          vertex.color = vertex.color * Lerp(style.gradientBottom, style.gradientTop, height);
        }
      }
      // Only the last run is looked at, even if an earlier one has the same page, so the quads
      // keep their order.
      if (mesh.runs.empty() || mesh.runs.back().page != glyph.page) {
        mesh.runs.push_back({glyph.page, {}});
      }
      mesh.runs.back().quads.push_back(quad);
    }
    baseline -= format.LineHeight() + format.lineSpacing;
  }
}

}  // namespace

TextMesh TextMesh::Build(const TextLayout& layout, const Recipe& recipe) {
  TextMesh mesh{recipe, {}};
  if (recipe.style.effect != TextEffect::None) {
    AddPass(mesh, layout, Pass::Effect);
  }
  AddPass(mesh, layout, Pass::Letters);
  return mesh;
}

}  // namespace orvalen
