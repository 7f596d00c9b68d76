/*
 * Shows one piece of a character rig as a main picture with an outline and a shadow. Init takes
 * over the piece's fixed settings and clears what was shown before; Apply then needs them to find
 * the sprite, the order and the tint. The setters for colour, alpha, layer and material do nothing
 * while there is no sprite, so a caller can use them on every piece alike.
 */
#include "foundations/rig/char_animation_part.h"

#include <fmt/format.h>

#include "platform/core/strings.h"
#include "platform/scene/register.h"

namespace orvalen {

namespace {

// Behind every piece of the figure.
constexpr int kBackingOrder = 1;

}  // namespace

COMPONENT(CharAnimationPart, FIELD(main), FIELD(outline), FIELD(shadow), FIELD(matDefault),
          FIELD(matEffect), FIELD(matEventScene));

void CharAnimationPart::LoadAllSprites() {
  Sprite::InAtlas("CharAnimAtlas");
}

void CharAnimationPart::Init(const CharHierarchyInfo& nodeInfo) {
  info = nodeInfo;
  partType = info.partType;
  hideWhenFirst = info.hideWhenFirst;
  main->material = info.effMaterial ? matEffect : matDefault;
  main->sortingOrder = info.order;
  main->color.a = info.alpha;
  for (SpriteRenderer* renderer : Renderers()) {
    renderer->sprite = nullptr;
  }
  outline->SetActive(false);
  shadow->SetActive(false);
  main->SetActive(true);
  // The piece stays hidden until Apply has given it a sprite.
  SetActive(false);
}

void CharAnimationPart::Apply(const CharPartData& data, int baseSortingOrder) {
  const std::vector<std::string> typeAndPiece = Split(partType, '.');
  // With charType "A", name "B" and partType "Arm.Left" this asks for "A.Arm.B.Left". A partType
  // without a dot is used twice: "Head" gives "A.Head.B.Head".
  const SpritePtr sprite = GetSprite(fmt::format("{}.{}.{}.{}", data.charType, typeAndPiece.front(),
                                                 data.name, typeAndPiece.back()));
  for (SpriteRenderer* renderer : Renderers()) {
    renderer->sprite = sprite;
  }
  // Has to follow the loop, as it goes by the sprite that was just set.
  ResetVisibility();
  outline->sortingOrder = kBackingOrder;
  shadow->sortingOrder = kBackingOrder;
  // With a base of 100 and an info.order of 5, main comes to 105 and the two behind it to 101.
  // Main adds to the order it already has, so it starts from info.order only after an Init.
  AddSortingOrder(baseSortingOrder);
  if (sprite) {
    // The alpha of the data's own colour is replaced by the one from the hierarchy. White then
    // shows this tint unchanged.
    oriColor = data.color.WithAlpha(info.alpha);
    SetColor(Color::White());
    SetSortingLayerName("Default");
  }
}

void CharAnimationPart::ResetVisibility() {
  SetActive(main->sprite && !hideWhenFirst);
}

void CharAnimationPart::AddSortingOrder(int add) {
  for (SpriteRenderer* renderer : Renderers()) {
    renderer->sortingOrder += add;
  }
}

// An outline keeps the hue of its material, and only fades with the piece.
void CharAnimationPart::SetColor(const Color& color) {
  if (main->sprite) {
    // Multiplies the stored tint and not the current colour, so repeated calls do not add up.
    main->color = color * oriColor;
    outline->color.a = main->color.a;
    shadow->color.a = color.a * RigSupport::kShadowOpacity;
  }
}

void CharAnimationPart::SetAlpha(float alpha) {
  if (main->sprite) {
    // Replaces the alpha where SetColor multiplies it: on a piece with a tint alpha of 0.8, 0.5
    // gives 0.5 here and 0.4 there.
    main->color.a = alpha;
    outline->color.a = alpha;
    shadow->color.a = alpha * RigSupport::kShadowOpacity;
  }
}

void CharAnimationPart::SetSortingLayerName(std::string_view name) {
  if (main->sprite) {
    const SortingLayer layer(name);
    for (SpriteRenderer* renderer : Renderers()) {
      renderer->sortingLayer = layer;
    }
  }
}

// Glows and see-through pieces would show their own outline or shadow through themselves.
bool CharAnimationPart::IsSolid() const {
  // Goes by the tint's alpha, so a piece that is being faded by SetColor or SetAlpha still counts
  // as solid.
  return main->sprite && main->material != matEffect && oriColor.a >= 1;
}

void CharAnimationPart::ShowShadow(bool show) {
  if (IsSolid()) {
    shadow->SetActive(show);
  }
}

void CharAnimationPart::ShowOutline(bool show, const RigSupport::OutlineMaterial& mat) {
  if (IsSolid()) {
    mat.ApplyTo(*outline);
    outline->SetActive(show);
  }
}

void CharAnimationPart::SetMaterial(std::string_view materialType) {
  // A piece that has matEffect keeps it here, whatever type is asked for.
  if (main->sprite && main->material != matEffect) {
    main->material = RigSupport::ChooseMaterial(materialType, matDefault, matEffect, matEventScene);
  }
}

}  // namespace orvalen
