#pragma once

#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace orvalen {

// Draws one sprite in its node's x-y plane, at the sprite's own size and with its pivot on the
// node.
class SpriteRenderer : public Renderer {
 public:
  SpritePtr sprite;
  bool flipX = false;
  bool flipY = false;
  bool oneSided = false;
  float outlineWidth = 3;  // For Material::Outline.

  // What the sprite covers, in local units.
  Rect Area() const;
  void Draw(DrawList& list) override;
};

}  // namespace orvalen
