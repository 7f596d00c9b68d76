/*
 * Turns a sprite into one textured quad: Area places the rectangle about the node by the pivot,
 * and Draw maps the whole texture onto it, or adds nothing without a sprite.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(SpriteRenderer, BASE(Renderer), FIELD(sprite), FIELD(flipX), FIELD(flipY),
          FIELD(oneSided), FIELD(outlineWidth));

Rect SpriteRenderer::Area() const {
  if (!sprite) {
    return {};
  }
  const Vec2 pivot = {flipX ? 1 - sprite->pivot.x : sprite->pivot.x,
                      flipY ? 1 - sprite->pivot.y : sprite->pivot.y};
  // For a size of 100 x 40 and a pivot of (0.25, 0), corner.x is -25; flipX turns the pivot to
  // 0.75 and corner.x to -75.
  const Vec2 corner = -pivot * sprite->size;
  return {corner.x, corner.y, sprite->size.x, sprite->size.y};
}

void SpriteRenderer::Draw(DrawList& list) {
  if (!sprite) {
    return;
  }
  const Rect uv = {flipX ? 1.0f : 0, flipY ? 1.0f : 0, flipX ? -1.0f : 1, flipY ? -1.0f : 1};
  const Brush brush = {.texture = sprite->texture.get(),
                       .material = material,
                       .outlineWidth = outlineWidth,
                       .oneSided = oneSided};
  list.AddQuad(brush, node().WorldMatrix(), MakeQuad(Area(), uv, color));
}

}  // namespace orvalen
