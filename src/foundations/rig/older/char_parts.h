#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundations/rig/rig_support.h"

namespace orvalen {

// A node's placement at rest.
struct BasePoseData {
  BasePoseData() = default;
  BasePoseData(std::string poseName, const Node& node);

  // Does nothing without a node.
  void Load(const Ref<Node>& node) const;

  // "this" for a piece's own node, or else the name of a child.
  std::string name;
  Vec3 pos{0};
  Vec3 angle{0};
  Vec3 scale{1};
};

// One sprite piece of the older rigs. Its outline and its shadow are optional.
class CharParts : public Behaviour {
 public:
  void SetSprite(SpritePtr sprite, const Color& color, std::string_view sortingLayerName);
  // A character's piece that is an effect stays one.
  void SetMaterial(std::string_view materialType, bool isCharacter);
  void Show(bool show) { mainSprite->SetActive(show); }
  bool IsShown() const { return mainSprite->node().IsActiveSelf(); }
  void ShowShadow(bool force);
  void HideShadow();
  void ShowOutline(const RigSupport::OutlineMaterial& material);
  void HideOutline();
  void SetAlpha(float alpha);
  void SetColor(const Color& col);
  void AddSortingOrder(int add);
  void LoadBasePose();

  // The slot that it fills, such as "hair.000".
  std::string partName;
  Material material_default = Material::Tint;
  Material material_effect = Material::Additive;
  Material material_eventScene = Material::Tint;
  Ref<SpriteRenderer> mainSprite;
  Ref<SpriteRenderer> outlineSprite;
  Ref<SpriteRenderer> shadowSprite;
  Color oriColor;
  std::vector<BasePoseData> basePoseData;

 private:
  void FadeShadow(float alpha);
};

}  // namespace orvalen
