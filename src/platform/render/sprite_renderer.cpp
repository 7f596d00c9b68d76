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
  const Vec2 corner = -pivot * sprite->size;
  return {corner.x, corner.y, sprite->size.x, sprite->size.y};
}

void SpriteRenderer::Draw(DrawList& list) {
  if (!sprite) {
    return;
  }
  Rect uv = sprite->uv;
  if (flipX) {
    uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
  }
  if (flipY) {
    uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
  }
  const Brush brush = {.texture = sprite->texture.get(),
                       .material = material,
                       .outlineWidth = outlineWidth,
                       .oneSided = oneSided};
  list.AddQuad(brush, node().WorldMatrix(), MakeQuad(Area(), uv, color));
}

}  // namespace orvalen
