#pragma once

#include "platform/core/color.h"
#include "platform/scene/node.h"

// What fades, tints and resizes work on: the given component if it has that property, or else its
// node's panel, widget or renderer, in this order. They throw when there is none.
namespace orvalen::Appearance {

float Alpha(Entity& target);
void SetAlpha(Entity& target, float alpha);
Color GetColor(Entity& target);
void SetColor(Entity& target, const Color& color);
Vec2 Size(Entity& target);
void SetWidth(Entity& target, float width);
void SetHeight(Entity& target, float height);

}  // namespace orvalen::Appearance
