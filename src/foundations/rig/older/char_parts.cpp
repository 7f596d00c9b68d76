/*
 * Keeps a piece's main sprite in step with its optional outline and shadow. Those two copy the
 * main sprite's look when they are shown, so SetSprite hides both and they must be shown again to
 * match. Colour changes start from oriColor, and a visible shadow follows the alpha at half
 * strength. BasePoseData holds a node's local placement, so that a rig can return to it between
 * clips.
 */
#include "foundations/rig/older/char_parts.h"

#include "platform/scene/register.h"

namespace orvalen {

SCENE_RECORD(BasePoseData, FIELD(name), FIELD(pos), FIELD(angle), FIELD(scale));
COMPONENT(CharParts, FIELD(partName), FIELD(material_default), FIELD(material_effect),
          FIELD(material_eventScene), FIELD(mainSprite), OPTIONAL(outlineSprite),
          OPTIONAL(shadowSprite), FIELD(basePoseData));

BasePoseData::BasePoseData(std::string poseName, const Node& node)
    : name(std::move(poseName)),
      pos(node.LocalPosition()),
      angle(node.LocalAngles()),
      scale(node.LocalScale()) {}

void BasePoseData::Load(const Ref<Node>& node) const {
  if (node) {
    node->SetLocalPosition(pos);
    node->SetLocalAngles(angle);
    node->SetLocalScale(scale);
  }
}

void CharParts::SetSprite(SpritePtr sprite, const Color& color, std::string_view sortingLayerName) {
  mainSprite->sprite = std::move(sprite);
  mainSprite->color = oriColor = color;
  mainSprite->sortingLayer = SortingLayer(sortingLayerName);
  // An outline left active would make ShowOutline return before it copies the new sprite.
  HideOutline();
  HideShadow();
}

void CharParts::SetMaterial(std::string_view materialType, bool isCharacter) {
  if (!isCharacter || mainSprite->material != material_effect) {
    mainSprite->material = RigSupport::ChooseMaterial(materialType, material_default,
                                                      material_effect, material_eventScene);
  }
}

void CharParts::ShowShadow(bool force) {
  // A piece that uses its effect material gets no shadow unless forced.
  if (!shadowSprite || (!force && mainSprite->material == material_effect)) {
    return;
  }
  shadowSprite->SetActive(true);
  shadowSprite->sprite = mainSprite->sprite;
  shadowSprite->sortingLayer = mainSprite->sortingLayer;
  shadowSprite->material = mainSprite->material;
  // Must follow the activation, since FadeShadow skips a hidden shadow.
  FadeShadow(mainSprite->color.a);
}

void CharParts::HideShadow() {
  if (shadowSprite) {
    shadowSprite->SetActive(false);
  }
}

void CharParts::ShowOutline(const RigSupport::OutlineMaterial& material) {
  if (!outlineSprite || outlineSprite->node().IsActiveSelf()) {
    return;
  }
  outlineSprite->SetActive(true);
  outlineSprite->sprite = mainSprite->sprite;
  outlineSprite->color = mainSprite->color;
  outlineSprite->sortingLayer = mainSprite->sortingLayer;
  // Comes after the colour is copied: ApplyTo replaces the colour but keeps the alpha it finds, so
  // a half-faded piece gets a half-faded outline.
  material.ApplyTo(*outlineSprite);
}

void CharParts::HideOutline() {
  if (outlineSprite) {
    outlineSprite->SetActive(false);
  }
}

void CharParts::SetAlpha(float alpha) {
  mainSprite->color.a = alpha;
  FadeShadow(alpha);
}

void CharParts::SetColor(const Color& col) {
  // Multiplies the colour given with the sprite, not the current one, so tinting twice by 0.5
  // still gives half and not a quarter.
  mainSprite->color = col * oriColor;
  FadeShadow(col.a);
}

void CharParts::FadeShadow(float alpha) {
  if (shadowSprite && shadowSprite->node().IsActiveSelf()) {
    shadowSprite->color.a = alpha * RigSupport::kShadowOpacity;
  }
}

void CharParts::AddSortingOrder(int add) {
  for (const Ref<SpriteRenderer>& renderer : {mainSprite, outlineSprite, shadowSprite}) {
    if (renderer) {
      // Adding keeps the renderers in the same order relative to each other; a second call adds
      // again.
      renderer->sortingOrder += add;
    }
  }
}

void CharParts::LoadBasePose() {
  for (const BasePoseData& pose : basePoseData) {
    pose.Load(pose.name == "this" ? Ref<Node>(&node()) : node().Find(pose.name));
  }
}

}  // namespace orvalen
