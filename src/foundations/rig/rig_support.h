#pragma once

#include <functional>
#include <string_view>

#include "platform/motion/tween.h"
#include "platform/render/sprite_renderer.h"

// What both generations of the rig do alike.
namespace orvalen::RigSupport {

inline constexpr char kStand[] = "stand";
inline constexpr float kShadowOpacity = 0.5f;
// Above 1 a piece is simply opaque, so a death lingers before it fades.
inline constexpr float kDeathAlpha = 1.5f;

// The look of an outline, which all the pieces of a figure share.
struct OutlineMaterial {
  void ApplyTo(SpriteRenderer& outline) const;

  Color color;
  float spread = 0;
};

// A viewer from the scene's pool. A scene without one is given the rigs' own.
Ref<Node> TakeFromPool(std::string_view templateName);
// Does nothing for a viewer that no pool made.
void ReturnToPool(Node& viewer);
// Stands the viewer at the origin of `parent`, on its layer.
void PlaceUnder(Node& viewer, const NodeArg& parent);

// Figures that stand side by side must not breathe in step.
float RandomStandSpeed(float usualSpeed);
// Swells and shrinks an outline's spread for ever, in time with the figure's breathing.
Tween PulseOutline(Component& viewer, float standSpeed, std::function<void(float)> setSpread);

Material ChooseMaterial(std::string_view materialType, Material usual, Material effect,
                        Material eventScene);
bool IsWeapon(const Node& piece);

}  // namespace orvalen::RigSupport
