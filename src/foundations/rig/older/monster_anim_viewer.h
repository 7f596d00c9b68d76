#pragma once

#include <map>
#include <set>
#include <string>

#include "foundations/rig/older/anim_viewer_base.h"

namespace orvalen {

// The older monster rig: one loose piece for each sprite of the skin. A clip's first-frame event
// lists the pieces that it shows, from back to front.
class MonsterAnimViewer : public AnimViewerBase {
 public:
  using AnimViewerBase::Apply;
  bool Apply(int charID, std::string_view layerName, std::string_view material) override;
  void Release() override;
  void ShowOutline(const Color& col) override;
  void HideOutline() override;
  void Die(float fadeTime) override;
  void FirstFrameEvent(std::string param) override;

  std::string monsterName() const { return monsterInfo.substr(0, monsterInfo.find(',')); }
  std::string monsterType() const { return monsterInfo.substr(monsterInfo.find(',') + 1); }

  Ref<CharParts> pieceTemplate;
  // Where pieces wait while they are not in use.
  Ref<Node> buffer;

  std::set<std::string, std::less<>> animNames;
  // The kind and the skin, joined by a comma.
  std::string monsterInfo;
  // How many pieces a sprite makes, where that is not one.
  std::map<std::string, int> duplicateInfo;
  RigSupport::OutlineMaterial outlineMaterial;
  Tween outlineAnimTween;

 protected:
  void SetPartsData(std::string_view data, size_t& index) override;
  void Create(std::string_view layerName, std::string_view material) override;
  void ClearParts() override;
  void LoadAnimation() override;
  std::string ValidAnimName(std::string_view animName) const override;
  float GetDefaultStandAnimSpeed() const override { return 0.66f; }

 private:
  Ref<CharParts> TakePiece();
  bool IsParked(const CharParts& piece) const { return piece.node().Parent() == buffer; }
};

}  // namespace orvalen
