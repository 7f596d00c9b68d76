#pragma once

#include <string>
#include <string_view>

#include "data/tables/char_parts.h"
#include "foundations/rig/char_hierarchy.h"
#include "foundations/rig/rig_support.h"

namespace orvalen {

// One sprite piece of a figure, with its outline and its shadow. Without a sprite it stays hidden
// and ignores every request.
class CharAnimationPart : public Behaviour {
 public:
  // The platform indexes every atlas once, for all parts.
  static SpritePtr GetSprite(std::string_view spriteName) { return Sprite::Find(spriteName); }
  static void LoadAllSprites();

  void Init(const CharHierarchyInfo& nodeInfo);
  void Apply(const CharPartData& data, int baseSortingOrder);
  // Shows the piece, unless it has no sprite or only a clip shows it.
  void ResetVisibility();

  void AddSortingOrder(int add);
  void SetColor(const Color& color);
  // Unlike SetColor, this sets aside the piece's own opacity.
  void SetAlpha(float alpha);
  void SetSortingLayerName(std::string_view name);
  void ShowShadow(bool show);
  void ShowOutline(bool show, const RigSupport::OutlineMaterial& mat = {});
  void SetMaterial(std::string_view materialType);

  Ref<SpriteRenderer> main;
  Ref<SpriteRenderer> outline;
  Ref<SpriteRenderer> shadow;
  Material matDefault = Material::Tint;
  Material matEffect = Material::Additive;
  Material matEventScene = Material::Tint;

  CharHierarchyInfo info;
  std::string partType;
  bool hideWhenFirst = false;
  Color oriColor;

 private:
  std::array<SpriteRenderer*, 3> Renderers() const { return {&*main, &*outline, &*shadow}; }
  bool IsSolid() const;
};

}  // namespace orvalen
